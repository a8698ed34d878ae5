#include "bureau/Dessin.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>

qreal Dessin::pointsParPouce() {
    const QScreen* ecran = qApp ? QGuiApplication::primaryScreen() : nullptr;
    return ecran ? ecran->logicalDotsPerInch()
                 : static_cast<qreal>(TwipsParPouce) / TwipsParPixelDuDessin;
}

int Dessin::pixels(int twips) {
    return static_cast<int>(pixelsExacts(twips));
}

qreal Dessin::pixelsExacts(qreal twips) {
    return twips * pointsParPouce() / TwipsParPouce;
}

qreal Dessin::twips(qreal pixels) {
    return pixels * TwipsParPouce / pointsParPouce();
}

QRect Dessin::place(int gauche, int haut, int largeur, int hauteur) {
    return {pixels(gauche), pixels(haut), pixels(largeur), pixels(hauteur)};
}

QFont Dessin::police(const QString& famille, qreal taille, bool gras) {
    QFont f(famille);
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(taille);
    f.setBold(gras);
    return f;
}

void Dessin::installePolices() {
    // Liberation Sans has Arial's widths and Liberation Serif those of Times
    // New Roman; the bitmap MS Sans Serif comes nearest to Arial.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                              QStringLiteral("Liberation Serif"));
    QApplication::setFont(police(QStringLiteral("MS Sans Serif"), 8));
}

int Dessin::largeurPourTexte(const QWidget& controle) {
    if (const auto* caseACocher = qobject_cast<const QCheckBox*>(&controle)) {
        QStyleOptionButton option;
        option.initFrom(caseACocher);
        option.text = caseACocher->text();
        return controle.style()
            ->subElementRect(QStyle::SE_CheckBoxContents, &option, &controle)
            .width();
    }
    if (qobject_cast<const QAbstractButton*>(&controle)) {
        // What a push button adds around its text when it asks for its size.
        const QStyle* style = controle.style();
        return controle.width() - style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &controle) -
               2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &controle);
    }
    if (const auto* etiquette = qobject_cast<const QLabel*>(&controle))
        return etiquette->contentsRect().width() - 2 * etiquette->margin();
    return controle.width();
}

QString Dessin::texte(const QWidget& controle) {
    if (const auto* bouton = qobject_cast<const QAbstractButton*>(&controle))
        return bouton->text();
    if (const auto* etiquette = qobject_cast<const QLabel*>(&controle))
        return etiquette->text();
    return {};
}

void Dessin::ajustePolice(QWidget& controle, qreal tailleMinimale) {
    const QString legende = texte(controle);
    const int largeur = largeurPourTexte(controle);
    QFont f = controle.font();
    while (QFontMetrics(f).horizontalAdvance(legende) > largeur &&
           f.pointSizeF() - 0.5 >= tailleMinimale) {
        f.setPointSizeF(f.pointSizeF() - 0.5);
        controle.setFont(f);
    }
}

void Dessin::ajustePolices(QWidget& fenetre) {
    for (QWidget* controle : fenetre.findChildren<QWidget*>()) {
        if (qobject_cast<QLabel*>(controle) || qobject_cast<QAbstractButton*>(controle)) {
            const auto* etiquette = qobject_cast<QLabel*>(controle);
            // A word-wrapped label takes as many lines as it needs.
            if (!etiquette || !etiquette->wordWrap())
                ajustePolice(*controle);
        }
    }
}
