#pragma once

#include <QFont>
#include <QList>
#include <QPalette>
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
    // A caption as the control shows it: the '&' marking its mnemonic left out.
    static QString sansMnemonique(const QString& legende);

    // The design's light grey with the dark text drawn on it, in every role a
    // control paints with, so that a dark desktop puts no light text on it.
    static QPalette paletteGrise();
    // Fills the control, and what it holds, with the design's grey.
    static void peintEnGris(QWidget& controle);
    // A dark desktop's palette (Fusion's dark colours), to look at the windows
    // as such a desktop shows them.
    static QPalette paletteSombre();
    // A ring around whichever of these controls has the focus: some styles
    // show none on a list or a combo box.
    static void montreFocus(QWidget& fenetre, const QList<QWidget*>& controles);
};
