#pragma once

#include <QString>

// How the entries of another catalogue become contents: in which rubrique
// and catégorie, and whether each file or each entry at a disc's root.
struct Correspondance {
    enum class Categorie {
        // One catégorie for each disc, named as the disc.
        NomDuDisque,
        // The source's own category of the entry, of its folders or of its
        // disc, in that order; the disc's name when none has one.
        CategorieSource,
        // The folder at the disc's root that holds the entry; the disc's
        // name for an entry at the root.
        PremierDossier,
        // The same catégorie for all: categorieFixe.
        Fixe,
    };

    QString rubrique = QStringLiteral("Import");
    Categorie categorie = Categorie::NomDuDisque;
    QString categorieFixe;
    bool parFichier = true;
};
