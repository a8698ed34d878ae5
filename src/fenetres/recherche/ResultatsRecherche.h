#pragma once

#include "fenetres/recherche/ReserveNoms.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

// The result lines of a search: each record kept as the numbers of its three
// names, each distinct rubrique and catégorie name held once.
class ResultatsRecherche {
public:
    // The fields the deep search may look in, by their place in the record.
    enum Champ : unsigned {
        ChampRubrique = 1u << 0,
        ChampCategorie = 1u << 1,
        ChampContenu = 1u << 2,
        ChampNomFichier = 1u << 4,
        ChampCommentaire = 1u << 5,
        ChampNomCd = 1u << 6,
    };

    // Every record whose three names begin with the three texts, letter case
    // aside, in the main window's order name by name. Returns nothing when
    // annule turns true first.
    static std::optional<ResultatsRecherche> filtre(const QString& archive,
                                                    const std::array<QString, 3>& debuts,
                                                    const std::atomic<bool>& annule);
    // Every record holding the text, letter case aside, in one of the fields,
    // in archive order.
    static ResultatsRecherche cherche(const QString& archive, const QString& texte,
                                      unsigned champs);

    qsizetype nombre() const { return static_cast<qsizetype>(m_lignes.size()); }
    // The result line: the three names, each between double quotes.
    QString ligne(qsizetype indice) const;
    std::array<QString, 3> noms(qsizetype indice) const;
    void retire(qsizetype indice);

    // A reading error: the lines hold what was read before it.
    const std::optional<QString>& erreur() const { return m_erreur; }

private:
    using Ligne = std::array<std::int32_t, 3>;
    // Adds the line of a record given by its seven fields.
    void ajouteLigne(const std::array<QByteArrayView, 7>& champs);
    void trie();
    void reserve(qint64 tailleArchive);

    ReserveNoms m_noms;
    std::vector<Ligne> m_lignes;
    std::optional<QString> m_erreur;
    // The name last met in the rubrique and catégorie fields: records of one
    // rubrique or catégorie often follow each other.
    std::array<std::int32_t, 2> m_derniers{-1, -1};
};
