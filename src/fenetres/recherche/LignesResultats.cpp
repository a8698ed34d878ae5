#include "fenetres/recherche/LignesResultats.h"

LignesResultats::~LignesResultats() = default;
