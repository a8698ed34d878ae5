#include "bureau/IconeRangix.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>
#include <array>

namespace {
struct Disque {
    double gauche, haut, diametre;
    QColor couleur;
};

// The disc, its label ring and its hole, on a 32 × 32 grid, each outlined in black.
const std::array<Disque, 3>& disques() {
    static const std::array<Disque, 3> dessin{{
        {1, 1, 30, QColor(192, 192, 192)},
        {11, 11, 10, QColor(0, 0, 128)},
        {14, 14, 4, QColor(255, 255, 255)},
    }};
    return dessin;
}

QPixmap image(int cote) {
    QPixmap image(cote, cote);
    image.fill(Qt::transparent);
    QPainter peintre(&image);
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.scale(double(cote) / IconeRangix::Cote, double(cote) / IconeRangix::Cote);
    peintre.setPen(QPen(Qt::black, 1));
    for (const Disque& d : disques()) {
        peintre.setBrush(d.couleur);
        peintre.drawEllipse(QRectF(d.gauche, d.haut, d.diametre, d.diametre));
    }
    return image;
}
} // namespace

QIcon IconeRangix::icone() {
    QIcon icone;
    icone.addPixmap(image(32));
    icone.addPixmap(image(16));
    return icone;
}

QString IconeRangix::svg() {
    QString texte =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" "
                       "viewBox=\"0 0 %1 %1\">\n")
            .arg(Cote);
    for (const Disque& d : disques()) {
        const double rayon = d.diametre / 2;
        texte += QStringLiteral("  <circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"%4\" "
                                "stroke=\"#000000\" stroke-width=\"1\"/>\n")
                     .arg(d.gauche + rayon)
                     .arg(d.haut + rayon)
                     .arg(rayon)
                     .arg(d.couleur.name());
    }
    texte += QStringLiteral("</svg>\n");
    return texte;
}
