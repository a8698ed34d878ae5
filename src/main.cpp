#include "fenetres/principale/FeuillePrincipale.h"
#include "plateforme/ApplicationRangix.h"
#include "plateforme/LigneDeCommande.h"
#include "plateforme/MesureDemarrage.h"

#include <cstdio>

int main(int argc, char** argv) {
    // Answered before any window, so that no display is needed.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (const auto reponse = LigneDeCommande::reponseImmediate(arguments)) {
        std::fputs(reponse->toLocal8Bit().constData(), stdout);
        return 0;
    }

    ApplicationRangix application(argc, argv);
    arguments = application.arguments().mid(1);
    const bool mesure = MesureDemarrage::retire(arguments);
    FeuillePrincipale feuille;
    // Another program has the archive open: it has said so, and nothing opens.
    if (!feuille.Load(arguments))
        return 1;
    if (mesure)
        MesureDemarrage::arme(&feuille);
    feuille.show();
    // A timed start ends there, leaving the working copy: whoever times it
    // deletes the copy, or not, outside the time taken.
    return application.exec();
}
