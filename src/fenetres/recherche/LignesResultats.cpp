#include "fenetres/recherche/LignesResultats.h"

#include "archive/Texte.h"

LignesResultats::~LignesResultats() = default;

QString LignesResultats::ligneAffichee(qsizetype indice) const {
    return Texte::affiche(ligne(indice));
}
