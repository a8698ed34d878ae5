#include "archive/SessionArchive.h"
#include "bureau/ApplicationRangix.h"
#include "bureau/ApresAffichage.h"
#include "bureau/MesureDemarrage.h"
#include "fenetres/principale/FeuillePrincipale.h"
#include "fenetres/principale/InterlocuteurFenetres.h"
#include "plateforme/LigneDeCommande.h"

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
    // The archive is taken, read and copied while the window is built. When
    // it cannot be opened at all, the user has been told, and nothing opens.
    InterlocuteurFenetres interlocuteur;
    auto depart = SessionArchive::commence(arguments, interlocuteur);
    if (!depart)
        return 1;
    FeuillePrincipale feuille;
    feuille.session().prend(std::move(*depart));
    // The window is on screen at once; its lists fill just after.
    feuille.show();
    ApresAffichage::appelle(&feuille, [&] {
        if (mesure)
            MesureDemarrage::noteAffichage();
        feuille.remplit();
        // A timed start ends once the filled window is painted, leaving the
        // working copy: whoever times it deletes the copy, or not, outside
        // the time taken.
        if (mesure) {
            MesureDemarrage::arme(&feuille);
            feuille.update();
        }
    });
    return application.exec();
}
