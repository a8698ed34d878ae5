/*
 * Keeps characters an archive field cannot hold out of a text box by two paths: a filter on the
 * box's key presses swallows a key whose text holds a refused character, and a handler on every
 * text change compares the new text with m_admis, the text last let through, and strips refused
 * characters only from the run that changed. A tooltip under the box names the first character
 * kept out. montre goes through poseTel, which raises m_tel for the length of one setText so that
 * text passes untouched while m_admis still follows it. The filter is a direct child of its box,
 * which is how de finds it again.
 */
#include "fenetres/contenu/FiltreChamp.h"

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
    // The tooltip is placed at the bottom left corner of the box, in screen coordinates.
    QToolTip::showText(boite->mapToGlobal(QPoint(0, boite->height())), avis(caractere), boite);
}

bool FiltreChamp::eventFilter(QObject* objet, QEvent* evenement) {
    if (evenement->type() == QEvent::KeyPress) {
        const QString refuse = Texte::premierRefuse(static_cast<QKeyEvent*>(evenement)->text());
        if (!refuse.isEmpty()) {
            signale(static_cast<QWidget*>(objet), refuse);
            // Returning true swallows the key, so the box never sees it and the text does not
            // change.
            return true;
        }
    }
    return QObject::eventFilter(objet, evenement);
}

FiltreChamp* FiltreChamp::de(QObject* boite) {
    return boite->findChild<FiltreChamp*>(QString(), Qt::FindDirectChildrenOnly);
}

// Takes the longest common prefix, then the longest common suffix of what is left, so that the two
// never overlap. For example, with m_admis "abc" and texte "abXc", debut stops at 2, fin counts
// one matching 'c', becomes 4 - 1 = 3, and the run is {2, 1}, the "X".
Texte::Plage FiltreChamp::apport(const QString& texte) const {
    const qsizetype commun = qMin(m_admis.size(), texte.size());
    qsizetype debut = 0;
    while (debut < commun && m_admis.at(debut) == texte.at(debut))
        ++debut;
    qsizetype fin = 0;
    // The bound commun - debut keeps the suffix from reaching back into the prefix already
    // matched, as it would when a character is doubled.
    while (fin < commun - debut &&
           m_admis.at(m_admis.size() - 1 - fin) == texte.at(texte.size() - 1 - fin))
        ++fin;
    fin = texte.size() - fin;
    // A character in two units is looked at whole.
    if (debut > 0 && texte.at(debut - 1).isHighSurrogate())
        --debut;
    if (fin < texte.size() && texte.at(fin).isLowSurrogate())
        ++fin;
    return {debut, fin - debut};
}

void FiltreChamp::installe(QLineEdit* boite) {
    // Lifts the line edit's default length limit so a long text read from an archive is not cut.
    boite->setMaxLength(std::numeric_limits<int>::max());
    auto* filtre = new FiltreChamp(boite);
    boite->installEventFilter(filtre);
    QObject::connect(boite, &QLineEdit::textChanged, filtre,
                     [boite, filtre](const QString& texte) { filtre->filtre(boite, texte); });
}

void FiltreChamp::filtre(QLineEdit* boite, const QString& texte) {
    const Texte::Plage plage = apport(texte);
    const QString venu = texte.mid(plage.debut, plage.longueur);
    // While m_tel is up nothing is refused, and the text is taken whole as the new m_admis.
    const QString refuse = m_tel ? QString() : Texte::premierRefuse(venu);
    if (refuse.isEmpty()) {
        // Nothing refused: the new text becomes the reference for the next edit.
        m_admis = texte;
        return;
    }
    qsizetype position = boite->cursorPosition();
    // dedans is the caret's offset inside the new run, clamped to it; sansRefuses moves it along
    // with what it removes.
    qsizetype dedans = qBound(qsizetype(0), position - plage.debut, plage.longueur);
    const QString garde = Texte::sansRefuses(venu, &dedans);
    // A caret after the run moves back by the count of characters removed: typing a lone refused
    // character at the end of "abc", with the caret at 3, leaves garde empty and brings the caret
    // back to 2.
    if (position >= plage.debut + plage.longueur)
        position -= venu.size() - garde.size();
    else if (position > plage.debut)
        position = plage.debut + dedans;
    // m_admis is set before setText, so the textChanged that setText raises finds no difference
    // from m_admis and lets the text through unchanged.
    m_admis = texte.left(plage.debut) + garde + texte.mid(plage.debut + plage.longueur);
    boite->setText(m_admis);
    boite->setCursorPosition(static_cast<int>(position));
    signale(boite, refuse);
}

void FiltreChamp::montre(QLineEdit* boite, const QString& texte) {
    poseTel(boite, [&] { boite->setText(texte); });
}

void FiltreChamp::poseTel(QObject* boite, const std::function<void()>& pose) {
    FiltreChamp* filtre = de(boite);
    if (filtre)
        filtre->m_tel = true;
    // The box's change lets the text through as it is.
    pose();
    if (filtre)
        filtre->m_tel = false;
}

QString FiltreChamp::texte(const QPlainTextEdit* boite) {
    // toRawText keeps no-break spaces as they are; the paragraph and line separators of the
    // document are then turned into '\n'.
    QString texte = boite->document()->toRawText();
    for (QChar& c : texte) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = QLatin1Char('\n');
    }
    return texte;
}

void FiltreChamp::installe(QPlainTextEdit* boite) {
    auto* filtre = new FiltreChamp(boite);
    boite->installEventFilter(filtre);
    QObject::connect(boite, &QPlainTextEdit::textChanged, filtre,
                     [boite, filtre] { filtre->filtre(boite); });
}

void FiltreChamp::filtre(QPlainTextEdit* boite) {
    const QString texte = FiltreChamp::texte(boite);
    const Texte::Plage plage = apport(texte);
    const QList<Texte::Plage> plages =
        m_tel ? QList<Texte::Plage>() : Texte::refuses(texte.mid(plage.debut, plage.longueur));
    if (plages.isEmpty()) {
        m_admis = texte;
        return;
    }
    // Only the refused characters go: the box's own caret follows the
    // edit, and the rest of the document is left as it is.
    QTextCursor curseur(boite->document());
    // One edit block makes the removal a single undo step.
    curseur.beginEditBlock();
    // Runs are removed from the last to the first, so the positions of those still to remove stay
    // valid.
    for (qsizetype i = plages.size() - 1; i >= 0; --i) {
        const qsizetype debut = plage.debut + plages.at(i).debut;
        curseur.setPosition(static_cast<int>(debut));
        curseur.setPosition(static_cast<int>(debut + plages.at(i).longueur),
                            QTextCursor::KeepAnchor);
        curseur.removeSelectedText();
    }
    curseur.endEditBlock();
    // m_admis is read back from the document rather than rebuilt, since it must match what the box
    // now holds.
    m_admis = FiltreChamp::texte(boite);
    QTextCursor caret = boite->textCursor();
    caret.clearSelection();
    boite->setTextCursor(caret);
    // The tooltip names the first refused run, taken from the text as it was before removal.
    signale(boite, texte.mid(plage.debut + plages.first().debut, plages.first().longueur));
}

void FiltreChamp::montre(QPlainTextEdit* boite, const QString& texte) {
    poseTel(boite, [&] { boite->setPlainText(texte); });
}

void FiltreChamp::installe(QComboBox* boite) {
    // A combo box that cannot be edited has no text to filter.
    if (!boite->lineEdit())
        return;
    installe(boite->lineEdit());
    // Keys reach the combo box before its text box.
    boite->installEventFilter(new FiltreChamp(boite));
}
