#pragma once

#include "importations/CatalogueImporte.h"

struct SuiviLecture;

// Reads a CdCat catalogue (.hcf): XML, usually gzip-compressed, in the
// encoding its declaration names (ISO-8859-2 by default in CdCat).
class LecteurCdcat {
public:
    // Raises an error naming the file and where it broke.
    static CatalogueImporte lit(const QString& fichier, SuiviLecture* suivi = nullptr);
    // CdCat's sizes: "1.10 Mb" (units of 1024: byte, Kb, Mb, Gb); -1 otherwise.
    static qint64 taille(QStringView texte);
};
