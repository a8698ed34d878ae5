#pragma once

#include "recherche/LignesResultats.h"
#include "recherche/ReserveNoms.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The result lines of a search: each record kept as the numbers of its three
// names, each distinct rubrique and catégorie name held once. Results cut
// from another one share its names and lines, and keep only their choice.
class ResultatsRecherche : public LignesResultats {
public:
    // Every record whose three names begin with the three texts, letter case
    // aside, in the main window's order name by name. Returns nothing when
    // annule turns true first.
    static std::optional<ResultatsRecherche> filtre(const QString& archive,
                                                    const std::array<QString, 3>& debuts,
                                                    const std::atomic<bool>& annule);
    // The same, taken from the lines of an earlier result instead of the
    // file: what the file would give, if it still holds what tout was read
    // from with empty texts.
    static std::optional<ResultatsRecherche> filtre(const ResultatsRecherche& tout,
                                                    const std::array<QString, 3>& debuts,
                                                    const std::atomic<bool>& annule);

    qsizetype nombre() const override {
        return static_cast<qsizetype>(m_choix ? m_choix->size() : m_donnees->lignes.size());
    }
    // The result line: the three names, each between double quotes.
    QString ligne(qsizetype indice) const override;
    // Decodes only the beginning of each name.
    QString ligneAffichee(qsizetype indice) const override;
    std::array<QString, 3> noms(qsizetype indice) const override;
    void retire(qsizetype indice) override;

    // A reading error: the lines hold what was read before it.
    const std::optional<QString>& erreur() const { return m_erreur; }

private:
    using Ligne = std::array<std::int32_t, 3>;
    // What a reading keeps, never changed once a result shares it.
    struct Donnees {
        // Rubrique and catégorie names, each once.
        ReserveNoms noms;
        ReserveNoms contenus;
        // In the result's order.
        std::vector<Ligne> lignes;
    };

    // The number of the line shown at this place.
    std::uint32_t numero(qsizetype indice) const {
        const auto i = static_cast<std::size_t>(indice);
        if (m_choix)
            return (*m_choix)[i];
        return static_cast<std::uint32_t>(i);
    }
    // Adds the line of a record given by its seven fields.
    void ajouteLigne(const std::array<QByteArrayView, 7>& champs);
    void trie();
    void reserve(qint64 tailleArchive);

    std::shared_ptr<Donnees> m_donnees = std::make_shared<Donnees>();
    // The lines kept, by number, in order; none: every line of the data.
    std::optional<std::vector<std::uint32_t>> m_choix;
    std::optional<QString> m_erreur;
    // The name last met in the rubrique and catégorie fields: records of one
    // rubrique or catégorie often follow each other.
    std::array<std::int32_t, 2> m_derniers{-1, -1};
};
