#include "bureau/Dessin.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFocusFrame>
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
        return sansMnemonique(bouton->text());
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

QString Dessin::sansMnemonique(const QString& legende) {
    QString visible;
    visible.reserve(legende.size());
    for (qsizetype i = 0; i < legende.size(); ++i) {
        // "&&" shows one '&'.
        if (legende[i] == QLatin1Char('&') && ++i == legende.size())
            break;
        visible += legende[i];
    }
    return visible;
}

QPalette Dessin::paletteGrise() {
    const QColor gris(192, 192, 192);
    const QColor noir(Qt::black);
    const QColor blanc(Qt::white);
    // Computed from the grey, then every role a control reads set whatever
    // the desktop's palette holds.
    QPalette p(gris);
    const auto fixe = [&p](QPalette::ColorRole role, const QColor& couleur) {
        p.setColor(role, couleur);
    };
    fixe(QPalette::Window, gris);
    fixe(QPalette::WindowText, noir);
    fixe(QPalette::Base, blanc);
    fixe(QPalette::AlternateBase, QColor(232, 232, 232));
    fixe(QPalette::Text, noir);
    fixe(QPalette::Button, gris);
    fixe(QPalette::ButtonText, noir);
    fixe(QPalette::BrightText, blanc);
    fixe(QPalette::Light, blanc);
    fixe(QPalette::Midlight, QColor(223, 223, 223));
    fixe(QPalette::Mid, QColor(160, 160, 160));
    fixe(QPalette::Dark, QColor(128, 128, 128));
    fixe(QPalette::Shadow, noir);
    fixe(QPalette::Highlight, QColor(0, 0, 128));
    fixe(QPalette::HighlightedText, blanc);
    fixe(QPalette::ToolTipBase, QColor(255, 255, 225));
    fixe(QPalette::ToolTipText, noir);
    fixe(QPalette::PlaceholderText, QColor(96, 96, 96));
    fixe(QPalette::Link, QColor(0, 0, 192));
    fixe(QPalette::LinkVisited, QColor(128, 0, 128));
    // Greyed out as the design's system drew it.
    const QColor eteint(128, 128, 128);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::PlaceholderText})
        p.setColor(QPalette::Disabled, role, eteint);
    p.setColor(QPalette::Disabled, QPalette::Base, gris);
    p.setColor(QPalette::Disabled, QPalette::Highlight, eteint);
    return p;
}

void Dessin::peintEnGris(QWidget& controle) {
    controle.setAutoFillBackground(true);
    controle.setPalette(paletteGrise());
}

QPalette Dessin::paletteSombre() {
    const QColor fond(0x35, 0x35, 0x35);
    const QColor eteint(0x7f, 0x7f, 0x7f);
    QPalette p(fond);
    p.setColor(QPalette::Window, fond);
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
    p.setColor(QPalette::AlternateBase, QColor(0x42, 0x42, 0x42));
    p.setColor(QPalette::ToolTipBase, Qt::white);
    p.setColor(QPalette::ToolTipText, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, fond);
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Light, QColor(0x5a, 0x5a, 0x5a));
    p.setColor(QPalette::Midlight, QColor(0x48, 0x48, 0x48));
    p.setColor(QPalette::Mid, QColor(0x28, 0x28, 0x28));
    p.setColor(QPalette::Dark, QColor(0x23, 0x23, 0x23));
    p.setColor(QPalette::Shadow, QColor(0x14, 0x14, 0x14));
    p.setColor(QPalette::Link, QColor(0x2a, 0x82, 0xda));
    p.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::PlaceholderText, eteint);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText})
        p.setColor(QPalette::Disabled, role, eteint);
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x50, 0x50, 0x50));
    return p;
}

void Dessin::montreFocus(QWidget& fenetre, const QList<QWidget*>& controles) {
    auto* anneau = new QFocusFrame(&fenetre);
    anneau->setObjectName(QStringLiteral("anneauFocus"));
    QObject::connect(qApp, &QApplication::focusChanged, anneau,
                     [anneau, controles](QWidget*, QWidget* focus) {
                         anneau->setWidget(controles.contains(focus) ? focus : nullptr);
                     });
}
