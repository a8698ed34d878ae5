#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// Where each of a record's seven fields comes from in a CSV table: one of its
// columns, or one text for every line. The content's name needs a column,
// and the rubrique, the catégorie and the CD's name a column or a text.
class ColonnesCsv {
public:
    // In the record's order.
    enum Champ { Rubrique, Categorie, Contenu, OuvrirAvec, NomFichier, Commentaire, NomCd };
    static constexpr int NombreChamps = 7;

    struct Source {
        // A column's index, or -1 for the text.
        int colonne = -1;
        QString texte;
    };
    std::array<Source, NombreChamps> sources;

    Source& operator[](Champ champ) { return sources[champ]; }
    const Source& operator[](Champ champ) const { return sources[champ]; }

    // Why no line can be made yet, or an empty text.
    QString manque() const;

    // The columns whose names say what they hold ("Nom", "Chemin", "Disque",
    // "Comment"…); the rubrique "Import" and the catégorie categorie when no
    // column names them.
    static ColonnesCsv devine(const QStringList& colonnes, const QString& categorie);

    // The field's name on rangix-cli's command line: "rubrique", "categorie",
    // "contenu", "ouvrir_avec", "fichier", "commentaire", "cd".
    static QString nom(Champ champ);
    static std::optional<Champ> champ(QStringView nom);
    // "le nom du CD", as a message names it.
    static QString designation(Champ champ);
};
