#pragma once

#include "importations/CatalogueImporte.h"

struct SuiviLecture;

// Reads the CSV export of Virtual Volumes View ("All physical volumes"): one
// line per file, "Volume", "Path", "Name", Size, "Ext", Last modified,
// "Description", separated by a tab, a pipe or a comma, with or without its
// line of headers.
class LecteurVvv {
public:
    static CatalogueImporte lit(const QString& fichier, SuiviLecture* suivi = nullptr);
};
