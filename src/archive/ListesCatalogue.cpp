/*
 * Gives ListesCatalogue the cascade that choosing an entry runs, and a default bulk add, both
 * built only on its abstract operations.
 */
#include "archive/ListesCatalogue.h"

#include "archive/ModuleArchive.h"
#include "plateforme/ErreurRangix.h"

ListesCatalogue::~ListesCatalogue() = default;

void ListesCatalogue::choisit(Liste liste, int indice) {
    // Valid from -1 to nombre - 1; -1 clears the choice and fills nothing below.
    if (indice < -1 || indice >= nombre(liste))
        throw ErreurRangix(ErreurRangix::ValeurNonValide,
                           QStringLiteral("Valeur de propriété non valide"));
    choisitSansCascade(liste, indice);
    if (indice < 0)
        return;
    if (liste == Rubriques)
        ModuleArchive::RemplitCategories(*this, texte(Rubriques, indice));
    else if (liste == Categories)
        ModuleArchive::RemplitContenus(*this, texte(Rubriques, choix(Rubriques)),
                                       texte(Categories, indice));
}

void ListesCatalogue::ajouteBloc(Liste liste, BlocNoms&& noms) {
    ajoute(liste, noms.liste());
}
