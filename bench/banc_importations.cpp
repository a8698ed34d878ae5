// Reads another program's catalogue as the import window does (read, map,
// draw the first lines) and prints the time taken and the peak memory.
#include "fenetres/importcatalogue/ModeleCatalogue.h"
#include "importations/SourceCatalogue.h"
#include "plateforme/ErreurRangix.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <sys/resource.h>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 3 || !SourceCatalogue::source(arguments.at(1))) {
        std::fprintf(stderr, "usage : banc_importations cdcat|gocatcli|vvv|wii FICHIER\n");
        return 2;
    }
    QElapsedTimer chrono;
    chrono.start();
    try {
        auto catalogue = std::make_shared<const CatalogueImporte>(
            SourceCatalogue::lit(*SourceCatalogue::source(arguments.at(1)), arguments.at(2)));
        const qint64 lu = chrono.elapsed();
        ModeleCatalogue modele;
        modele.remplit(LignesImport(catalogue, Correspondance{}));
        // What a window shows first.
        for (int ligne = 0; ligne < std::min(modele.rowCount(), 50); ++ligne)
            for (int colonne = 0; colonne < ModeleCatalogue::NombreColonnes; ++colonne)
                modele.data(modele.index(ligne, colonne));
        struct rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("%d lignes ; lu en %lld ms, proposé en %lld ms ; mémoire maximale %ld Mo\n",
                    modele.rowCount(), static_cast<long long>(lu),
                    static_cast<long long>(chrono.elapsed()), usage.ru_maxrss / 1024);
    } catch (const ErreurRangix& erreur) {
        std::fprintf(stderr, "%s\n", qPrintable(erreur.description()));
        return 1;
    }
    return 0;
}
