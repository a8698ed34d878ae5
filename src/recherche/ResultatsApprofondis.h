#pragma once

#include "archive/LecteurArchive.h"
#include "plateforme/IdentiteFichier.h"
#include "recherche/LignesResultats.h"
#include "recherche/PliageCasse.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// The lines a deep search found: of each record found only the file offset,
// with the archive kept open so that a line is read again, and its names
// decoded, only when it is shown. A writer that puts a new file in the
// archive's place leaves this one readable as it was; one that writes into
// the file itself moves the records under the offsets kept.
class ResultatsApprofondis : public LignesResultats {
public:
    // The fields the search may look in, by their place in the record.
    enum Champ : unsigned {
        ChampRubrique = 1u << 0,
        ChampCategorie = 1u << 1,
        ChampContenu = 1u << 2,
        ChampNomFichier = 1u << 4,
        ChampCommentaire = 1u << 5,
        ChampNomCd = 1u << 6,
    };

    ResultatsApprofondis() = default;
    ~ResultatsApprofondis() override;
    ResultatsApprofondis(ResultatsApprofondis&& autre) noexcept;
    ResultatsApprofondis& operator=(ResultatsApprofondis&& autre) noexcept;
    ResultatsApprofondis(const ResultatsApprofondis&) = delete;
    ResultatsApprofondis& operator=(const ResultatsApprofondis&) = delete;

    // Every record holding the text, letter case aside, inside one of the
    // fields, in archive order.
    static ResultatsApprofondis cherche(const QString& archive, const QString& texte,
                                        unsigned champs);

    qsizetype nombre() const override { return static_cast<qsizetype>(m_positions.size()); }
    // The result line: the three names, each between double quotes; empty
    // when the record can no longer be read, or no longer holds the text.
    QString ligne(qsizetype indice) const override;
    QString ligneAffichee(qsizetype indice) const override;
    // Three empty names when the line is empty.
    std::array<QString, 3> noms(qsizetype indice) const override;
    // Every line that is not empty, in order, as its record's fields: lines
    // close together are read in one pass rather than one read each.
    void parcourt(const std::function<void(const LecteurArchive::ChampsBruts&)>& prend) const;
    void retire(qsizetype indice) override;

    // A reading error: the lines hold what was read before it.
    const std::optional<QString>& erreur() const { return m_erreur; }

    // What was searched, and where.
    const QString& archive() const { return m_archive; }
    const QString& texte() const { return m_texte; }
    unsigned champs() const { return m_champs; }
    // Whether the file searched has been written since: its records may no
    // longer stand at the offsets kept.
    bool perimes() const;

private:
    // Reads the line's record again and hands its fields to prend; false when
    // the line is empty.
    bool relit(qsizetype indice,
               const std::function<void(const LecteurArchive::ChampsBruts&)>& prend) const;
    std::optional<std::array<QString, 3>> lit(qsizetype indice) const;

    QString m_archive;
    QString m_texte;
    unsigned m_champs = 0;
    std::optional<PliageCasse::Motif> m_motif;
    int m_fd = -1;
    // The file as it was when the search began.
    std::optional<IdentiteFichier> m_identite;
    std::vector<qint64> m_positions;
    std::optional<QString> m_erreur;
};
