#include "plateforme/Dessin.h"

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
