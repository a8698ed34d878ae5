#include "archive/LectureAnticipee.h"
#include "bureau/ApplicationRangix.h"
#include "bureau/ApresAffichage.h"
#include "bureau/MesureDemarrage.h"
#include "fenetres/principale/FeuillePrincipale.h"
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
    // The archive is read, and its working copy made, while the window is built.
    auto anticipee = FeuillePrincipale::anticipe(arguments);
    // Another program has the archive open: it has said so, and nothing opens.
    // Else the working copy begins before the window is built.
    auto verrous = FeuillePrincipale::reserveArchive(arguments);
    if (!verrous)
        return 1;
    // Read-only, the archive gets no working copy.
    if (verrous->lectureSeule.isEmpty())
        anticipee->commenceCopie();
    FeuillePrincipale feuille;
    feuille.prendArchive(arguments, std::move(*verrous));
    // The window is on screen at once; its lists fill just after.
    feuille.show();
    ApresAffichage::appelle(&feuille, [&] {
        if (mesure)
            MesureDemarrage::noteAffichage();
        feuille.remplit(anticipee.get());
        anticipee.reset();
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
