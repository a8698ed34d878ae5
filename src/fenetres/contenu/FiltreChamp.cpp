#include "fenetres/contenu/FiltreChamp.h"

#include "archive/Texte.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolTip>

#include <limits>

FiltreChamp::FiltreChamp(QObject* parent) : QObject(parent) {}

QString FiltreChamp::avis(const QString& caractere) {
    return QStringLiteral("Caractère refusé : ") + caractere;
}

void FiltreChamp::signale(QWidget* boite, const QString& caractere) {
    // Texts the window puts in before it is shown need no word.
    if (!boite->isVisible())
        return;
    QToolTip::showText(boite->mapToGlobal(QPoint(0, boite->height())), avis(caractere), boite);
}

bool FiltreChamp::eventFilter(QObject* objet, QEvent* evenement) {
    if (evenement->type() == QEvent::KeyPress) {
        const QString refuse = Texte::premierRefuse(static_cast<QKeyEvent*>(evenement)->text());
        if (!refuse.isEmpty()) {
            signale(static_cast<QWidget*>(objet), refuse);
            return true;
        }
    }
    return QObject::eventFilter(objet, evenement);
}

void FiltreChamp::installe(QLineEdit* boite) {
    boite->setMaxLength(std::numeric_limits<int>::max());
    boite->installEventFilter(new FiltreChamp(boite));
    QObject::connect(boite, &QLineEdit::textChanged, boite, [boite](const QString& texte) {
        const QString refuse = Texte::premierRefuse(texte);
        if (refuse.isEmpty())
            return;
        qsizetype position = boite->cursorPosition();
        boite->setText(Texte::sansRefuses(texte, &position));
        boite->setCursorPosition(static_cast<int>(position));
        signale(boite, refuse);
    });
}

QString FiltreChamp::texte(const QPlainTextEdit* boite) {
    QString texte = boite->document()->toRawText();
    for (QChar& c : texte) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = QLatin1Char('\n');
    }
    return texte;
}

void FiltreChamp::installe(QPlainTextEdit* boite) {
    boite->installEventFilter(new FiltreChamp(boite));
    QObject::connect(boite, &QPlainTextEdit::textChanged, boite, [boite] {
        const QString texte = FiltreChamp::texte(boite);
        const QList<Texte::Plage> plages = Texte::refuses(texte);
        if (plages.isEmpty())
            return;
        // Only the refused characters go: the box's own caret follows the
        // edit, and the rest of the document is left as it is.
        QTextCursor curseur(boite->document());
        curseur.beginEditBlock();
        for (qsizetype i = plages.size() - 1; i >= 0; --i) {
            curseur.setPosition(static_cast<int>(plages.at(i).debut));
            curseur.setPosition(static_cast<int>(plages.at(i).debut + plages.at(i).longueur),
                                QTextCursor::KeepAnchor);
            curseur.removeSelectedText();
        }
        curseur.endEditBlock();
        QTextCursor caret = boite->textCursor();
        caret.clearSelection();
        boite->setTextCursor(caret);
        signale(boite, texte.mid(plages.first().debut, plages.first().longueur));
    });
}

void FiltreChamp::installe(QComboBox* boite) {
    if (!boite->lineEdit())
        return;
    installe(boite->lineEdit());
    // Keys reach the combo box before its text box.
    boite->installEventFilter(new FiltreChamp(boite));
}
