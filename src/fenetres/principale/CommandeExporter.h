#pragma once

#include "exportation/ExportCatalogue.h"

#include <QString>

// "Fichier › Exporter…": the whole catalogue written to a file of the user's
// choice, in the format its name or the dialog's filter says.
class CommandeExporter {
public:
    // The file dialog's filter: its pairs follow the formats' order.
    static const QString Filtre;

    struct Cible {
        QString chemin;
        ExportCatalogue::Format format;
    };
    // A name ending in a format's extension says the format; any other name
    // takes the chosen filter's format and its extension.
    static Cible cible(const QString& nom, int filtre);

    // Asks for the file and exports into it as ExportFichier does: a file is
    // put in place once whole, and a failure or an abandon leaves it as it was.
    static void exporte(const QString& nomArchive);
};
