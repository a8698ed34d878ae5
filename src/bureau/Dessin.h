#pragma once

#include <QFont>
#include <QRect>

class QWidget;

// The windows were drawn in twips (1440 to the inch) with fonts that a Linux
// desktop may lack; these turn the design into what Qt takes.
class Dessin {
public:
    static constexpr int TwipsParPouce = 1440;
    // The design's screen: 96 dots per inch, 15 twips to a pixel.
    static constexpr int TwipsParPixelDuDessin = 15;

    // At the screen's logical resolution, so that the windows scale on a
    // high-density screen; 15 twips to a pixel at 96 dots per inch.
    static qreal pointsParPouce();
    static int pixels(int twips);
    static qreal pixelsExacts(qreal twips);
    static qreal twips(qreal pixels);
    static QRect place(int gauche, int haut, int largeur, int hauteur);

    // A sans-serif font stands in when the family is missing.
    static QFont police(const QString& famille, qreal taille, bool gras = false);
    // Maps the design's fonts to metric-compatible ones and makes the design
    // platform's default font the application's. Call once the application
    // object exists, before the first window.
    static void installePolices();

    // The width a control gives its caption: a label's contents, a button's
    // face inside its margins, a check box's room beside its box.
    static int largeurPourTexte(const QWidget& controle);
    static QString texte(const QWidget& controle);
    // Shrinks the control's font by half points until its caption fits.
    static void ajustePolice(QWidget& controle, qreal tailleMinimale = 6);
    // The same for every label, button and check box of a window.
    static void ajustePolices(QWidget& fenetre);
};
