#include "fenetres/principale/FeuillePrincipale.h"
#include "plateforme/ApplicationRangix.h"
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
    FeuillePrincipale feuille;
    feuille.Load(application.arguments().mid(1));
    feuille.show();
    return application.exec();
}
