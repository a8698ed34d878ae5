#include "fenetres/principale/FeuillePrincipale.h"
#include "plateforme/ApplicationRangix.h"

int main(int argc, char** argv) {
    ApplicationRangix application(argc, argv);
    FeuillePrincipale feuille;
    // Another program has the archive open: it has said so, and nothing opens.
    if (!feuille.Load(application.arguments().mid(1)))
        return 1;
    feuille.show();
    return application.exec();
}
