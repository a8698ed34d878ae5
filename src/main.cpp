#include "fenetres/principale/FeuillePrincipale.h"
#include "plateforme/ApplicationRangix.h"

int main(int argc, char** argv) {
    ApplicationRangix application(argc, argv);
    FeuillePrincipale feuille;
    feuille.Load(application.arguments().mid(1));
    feuille.show();
    return application.exec();
}
