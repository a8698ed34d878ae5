#pragma once

#include <QFont>
#include <QRect>

// The windows were drawn in twips (15 to a pixel here) with fonts that a Linux
// desktop may lack; these turn the design into what Qt takes.
class Dessin {
public:
    static constexpr int TwipsParPixel = 15;

    static int pixels(int twips) { return twips / TwipsParPixel; }
    static QRect place(int gauche, int haut, int largeur, int hauteur);
    // A sans-serif font stands in when the family is missing.
    static QFont police(const QString& famille, qreal taille, bool gras = false);
};
