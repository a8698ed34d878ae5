#include "archive/CompteurArchive.h"

#include "archive/LecteurArchive.h"

CompteurArchive CompteurArchive::compte(const QString& archive) {
    CompteurArchive resultat;
    LecteurArchive lecteur(archive);
    // Only whether the fields are empty matters: nothing is decoded.
    while (!lecteur.finFichier()) {
        const LecteurArchive::ChampsBruts& champs = lecteur.litBrut();
        if (champs[1].isEmpty())
            ++resultat.rubriques;
        else if (champs[2].isEmpty())
            ++resultat.categories;
        else
            ++resultat.contenus;
    }
    return resultat;
}
