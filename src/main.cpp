#include "archive/SessionArchive.h"
#include "bureau/AccesEcran.h"
#include "bureau/ApplicationRangix.h"
#include "bureau/ApresAffichage.h"
#include "bureau/GardeDemarrage.h"
#include "bureau/MesureDemarrage.h"
#include "fenetres/principale/FeuillePrincipale.h"
#include "fenetres/principale/InterlocuteurFenetres.h"
#include "plateforme/DossierApplication.h"
#include "plateforme/LigneDeCommande.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <langinfo.h>
#include <optional>

namespace {
// Whether the start may begin before Qt: Qt takes its own options out of the
// arguments as it starts (with none, they name the archive already), and
// applies the user's locale, in UTF-8 (applied here first, the system's
// messages about the archive read the same).
bool devancable(QStringList& arguments) {
    MesureDemarrage::retire(arguments);
    if (std::any_of(arguments.cbegin(), arguments.cend(),
                    [](const QString& a) { return a.startsWith(QLatin1Char('-')); }))
        return false;
    std::setlocale(LC_ALL, "");
    return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}
} // namespace

int main(int argc, char** argv) {
    // Answered before any window, so that no display is needed.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (const auto reponse = LigneDeCommande::reponseImmediate(arguments)) {
        std::fputs(reponse->toLocal8Bit().constData(), stdout);
        return 0;
    }

    // Without a display, Qt would abort: said before anything is taken.
    if (const QString raison = AccesEcran::empechement(arguments); !raison.isEmpty()) {
        std::fputs(AccesEcran::ligne(raison).toLocal8Bit().constData(), stderr);
        return 1;
    }

    // The archive is taken, read and copied while Qt starts and the window
    // is built, when that can be done as Qt would see it. Should Qt find no
    // display after all, it is let go before the program ends.
    std::optional<SessionArchive::Depart> devance;
    GardeDemarrage garde([&devance] { devance.reset(); });
    if (devancable(arguments)) {
        DossierApplication::nommeApplication();
        devance = SessionArchive::prepareDepart(arguments);
    }

    ApplicationRangix application(argc, argv);
    garde.termine();
    arguments = application.arguments().mid(1);
    const bool mesure = MesureDemarrage::retire(arguments);
    // When the archive cannot be opened at all, the user has been told, and
    // nothing opens.
    InterlocuteurFenetres interlocuteur;
    auto depart = devance && devance->arguments == arguments
                      ? SessionArchive::poursuitDepart(std::move(*devance), interlocuteur)
                      : SessionArchive::commence(arguments, interlocuteur);
    devance.reset();
    if (!depart)
        return 1;
    FeuillePrincipale feuille;
    feuille.session().prend(std::move(*depart));
    // When all that was read ahead is there already, with nothing to tell,
    // the lists fill before the window shows, which paints once, complete.
    // Else the window is on screen at once, and its lists fill just after.
    const bool rempli = feuille.session().departPret();
    if (rempli)
        feuille.remplit();
    feuille.show();
    ApresAffichage::appelle(&feuille, [&feuille, mesure, rempli] {
        if (mesure)
            MesureDemarrage::noteAffichage();
        if (rempli) {
            if (mesure)
                MesureDemarrage::arrete();
            return;
        }
        feuille.remplit();
        // A timed start ends once the filled window is painted, leaving the
        // working copy: whoever times it deletes the copy, or not, outside
        // the time taken.
        if (mesure) {
            MesureDemarrage::arme(&feuille);
            feuille.update();
        }
    });
    const int code = application.exec();
    // The session has let its archive go, or does as the window goes: the long
    // list, which holds nothing left to write, goes back to the system with
    // the rest of the process, not piece by piece.
    feuille.ListeContenu->modele()->laisseAuSysteme();
    return code;
}
