/*
 * Derives a record's kind from which of its first fields are empty, and maps field indices 0 to 6
 * onto the seven fields, for reading or writing.
 */
#include "archive/Enregistrement.h"

Enregistrement::Sorte Enregistrement::sorte() const {
    if (Categorie.isEmpty())
        return Sorte::Rubrique;
    if (Contenu.isEmpty())
        return Sorte::Categorie;
    return Sorte::Contenu;
}

// Reuses the const overload; casting the constness away is valid because *this is not const here.
QString& Enregistrement::champ(int indice) {
    return const_cast<QString&>(std::as_const(*this).champ(indice));
}

const QString& Enregistrement::champ(int indice) const {
    switch (indice) {
    case 0:
        return Rubrique;
    case 1:
        return Categorie;
    case 2:
        return Contenu;
    case 3:
        return OuvrirAvec;
    case 4:
        return NomFichier;
    case 5:
        return Commentaire;
    // Every other index, negative ones too, lands on NomCd.
    default:
        return NomCd;
    }
}
