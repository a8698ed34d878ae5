#include "archive/ListesCatalogue.h"

ListesCatalogue::~ListesCatalogue() = default;

void ListesCatalogue::ajouteBloc(Liste liste, BlocNoms&& noms) {
    ajoute(liste, noms.liste());
}
