#include "fenetres/contenu/FiltreGuillemets.h"

#include "archive/Texte.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {
// Where the caret goes once the quotes before it are gone.
int positionSansGuillemets(const QString& texte, int position) {
    return position - static_cast<int>(texte.left(position).count(QLatin1Char('"')));
}
} // namespace

FiltreGuillemets::FiltreGuillemets(QObject* parent) : QObject(parent) {}

bool FiltreGuillemets::eventFilter(QObject* objet, QEvent* evenement) {
    if (evenement->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evenement)->text() == QLatin1String("\""))
        return true;
    return QObject::eventFilter(objet, evenement);
}

void FiltreGuillemets::installe(QLineEdit* boite) {
    boite->installEventFilter(new FiltreGuillemets(boite));
    QObject::connect(boite, &QLineEdit::textChanged, boite, [boite](const QString& texte) {
        if (!texte.contains(QLatin1Char('"')))
            return;
        const int position = positionSansGuillemets(texte, boite->cursorPosition());
        boite->setText(Texte::sansGuillemets(texte));
        boite->setCursorPosition(position);
    });
}

void FiltreGuillemets::installe(QPlainTextEdit* boite) {
    boite->installEventFilter(new FiltreGuillemets(boite));
    QObject::connect(boite, &QPlainTextEdit::textChanged, boite, [boite] {
        const QString texte = boite->toPlainText();
        if (!texte.contains(QLatin1Char('"')))
            return;
        const int position = positionSansGuillemets(texte, boite->textCursor().position());
        boite->setPlainText(Texte::sansGuillemets(texte));
        QTextCursor curseur = boite->textCursor();
        curseur.setPosition(position);
        boite->setTextCursor(curseur);
    });
}

void FiltreGuillemets::installe(QComboBox* boite) {
    if (boite->lineEdit())
        installe(boite->lineEdit());
}
