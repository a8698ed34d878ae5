#include "archive/CompteurArchive.h"

#include "archive/Enregistrement.h"
#include "archive/LecteurArchive.h"

CompteurArchive CompteurArchive::compte(const QString& archive) {
    CompteurArchive resultat;
    LecteurArchive lecteur(archive);
    Enregistrement enregistrement;
    qsizetype longueurs[Enregistrement::NombreChamps];
    // Only whether the fields are empty matters: nothing is decoded.
    while (!lecteur.finFichier()) {
        lecteur.lit(enregistrement, 0, longueurs);
        if (longueurs[1] == 0)
            ++resultat.rubriques;
        else if (longueurs[2] == 0)
            ++resultat.categories;
        else
            ++resultat.contenus;
    }
    return resultat;
}
