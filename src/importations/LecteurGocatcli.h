#pragma once

#include "importations/CatalogueImporte.h"

struct SuiviLecture;

// Reads a gocatcli catalogue (JSON: "storages", each with its tree of
// "children") or one of catcli, the program it follows (a "top" node whose
// children are the storages).
class LecteurGocatcli {
public:
    static CatalogueImporte lit(const QString& fichier, SuiviLecture* suivi = nullptr);
};
