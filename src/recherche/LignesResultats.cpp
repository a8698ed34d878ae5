#include "recherche/LignesResultats.h"

#include "archive/Texte.h"

LignesResultats::~LignesResultats() = default;

QString LignesResultats::debutDeLigne(const std::array<QString, 3>& noms) {
    const QChar g = QLatin1Char('"');
    return Texte::affiche(g + Texte::affiche(noms[0]) + g + g + Texte::affiche(noms[1]) + g + g +
                          Texte::affiche(noms[2]) + g);
}
