#include "archive/ListesCatalogue.h"

ListesCatalogue::~ListesCatalogue() = default;
