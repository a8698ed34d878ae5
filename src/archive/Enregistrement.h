#pragma once

#include <QString>

// One record of the archive: seven text fields, always all seven, in this order.
class Enregistrement {
public:
    enum class Sorte { Rubrique, Categorie, Contenu };
    static constexpr int NombreChamps = 7;

    QString Rubrique;
    QString Categorie;
    QString Contenu;
    QString OuvrirAvec;
    QString NomFichier;
    QString Commentaire;
    QString NomCd;

    // The kind follows from the first three fields alone.
    Sorte sorte() const;

    QString& champ(int indice);
    const QString& champ(int indice) const;

    bool operator==(const Enregistrement&) const = default;
};
