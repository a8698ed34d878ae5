#pragma once

#include "importations/CatalogueImporte.h"

struct SuiviLecture;

// Reads the XML report "Where Is It?" writes for "List of all cataloged
// files and folders on selected disks": a REPORT of ITEMs, each a file or a
// folder with its NAME, EXT, SIZE, DATE, TIME, DISK_NAME, PATH, CATEGORY and
// DESCRIPTION. The program's own catalogue file is closed.
class LecteurWii {
public:
    static CatalogueImporte lit(const QString& fichier, SuiviLecture* suivi = nullptr);
};
