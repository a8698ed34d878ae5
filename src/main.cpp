#include "fenetres/principale/FeuillePrincipale.h"
#include "plateforme/ApplicationRangix.h"
#include "plateforme/MesureDemarrage.h"

int main(int argc, char** argv) {
    ApplicationRangix application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    const bool mesure = MesureDemarrage::retire(arguments);
    FeuillePrincipale feuille;
    feuille.Load(arguments);
    if (mesure)
        MesureDemarrage::arme(&feuille);
    feuille.show();
    // A timed start ends there, leaving the working copy: whoever times it
    // deletes the copy, or not, outside the time taken.
    return application.exec();
}
