#pragma once

#include "archive/ReserveNoms.h"
#include "plateforme/ZoneMemoire.h"
#include "recherche/LignesResultats.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

// The result lines of a search, in groups of one rubrique's catégorie: each
// distinct rubrique and catégorie name held once, a line only where its
// content's name starts. Results cut from another one share its names and
// lines, and keep only their choice.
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
        return m_choix ? static_cast<qsizetype>(m_choix->size()) : nombreLignes();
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
    // Content names as the archive's bytes, each after its length, in one
    // block that parts of a reading fill side by side. The names of one
    // catégorie lie together in pieces of the block, so that sorting them
    // reads little memory. A name is known by where it starts, counted in
    // steps that keep the number in 32 bits.
    class Contenus {
    public:
        explicit Contenus(qint64 taille = 0);
        QByteArrayView nom(std::uint32_t reference) const {
            const auto* o = static_cast<const unsigned char*>(m_zone.donnees()) +
                            (std::size_t(reference) << m_pas);
            if (*o < 255)
                return QByteArrayView(reinterpret_cast<const char*>(o) + 1, *o);
            std::uint32_t longueur = 0;
            std::memcpy(&longueur, o + 1, sizeof longueur);
            return QByteArrayView(reinterpret_cast<const char*>(o) + 5, longueur);
        }
        std::size_t taille() const { return m_zone.taille(); }
        // Gives the system back the pages wholly between the two places,
        // which nothing will write any more.
        void rend(std::size_t debut, std::size_t fin);
        // A stretch of the block that one reader fills; full, it raises
        // std::length_error, unless it may grow the block (a single reader).
        struct Plage {
            std::size_t debut;
            std::size_t fin;
            bool extensible;
        };
        // A piece of the block that holds names of one catégorie, end to
        // end; its bounds counted in steps, as references are.
        struct Morceau {
            std::uint32_t debut;
            std::uint32_t fin;
        };
        // The pieces of one catégorie, with the room left in the last.
        struct Morceaux {
            std::vector<Morceau> liste;
            std::size_t capacite = 0;
            std::size_t reste = 0;
        };
        // Adds the name to the last of the pieces, or to a new one taken
        // from the stretch.
        void ajoute(Plage& plage, Morceaux& morceaux, QByteArrayView nom);
        // Each name of the piece, in the order added, by its reference.
        template <typename Action>
        void parcourt(const Morceau& morceau, const Action& action) const {
            const std::size_t pas = std::size_t(1) << m_pas;
            const std::size_t fin = std::size_t(morceau.fin) << m_pas;
            for (std::size_t i = std::size_t(morceau.debut) << m_pas; i < fin;) {
                const QByteArrayView n = nom(static_cast<std::uint32_t>(i >> m_pas));
                action(static_cast<std::uint32_t>(i >> m_pas));
                const std::size_t apres = static_cast<std::size_t>(
                    n.data() + n.size() - static_cast<const char*>(m_zone.donnees()));
                i = (apres + pas - 1) & ~(pas - 1);
            }
        }

    private:
        ZoneMemoire m_zone;
        int m_pas = 0;
    };

    // The lines of one catégorie of one rubrique.
    struct Groupe {
        std::int32_t rubrique;
        std::int32_t categorie;
        // The number of the group's first line.
        std::uint32_t premiere;
    };
    // What a reading keeps, never changed once a result shares it.
    struct Donnees {
        // Rubrique and catégorie names, each once.
        ReserveNoms noms;
        Contenus contenus;
        // In the result's order.
        std::vector<Groupe> groupes;
        // Each line's content name, in the result's order.
        ZoneMemoire lignes;
        std::uint32_t nombre = 0;
        std::uint32_t contenu(std::uint32_t numero) const {
            return static_cast<const std::uint32_t*>(lignes.donnees())[numero];
        }
    };
    struct Collecte;

    qsizetype nombreLignes() const { return m_donnees->nombre; }
    // The number of the line shown at this place.
    std::uint32_t numero(qsizetype indice) const {
        const auto i = static_cast<std::size_t>(indice);
        if (m_choix)
            return (*m_choix)[i];
        return static_cast<std::uint32_t>(i);
    }
    // The group of a line, by its number.
    const Groupe& groupeDe(std::uint32_t numero) const;
    std::array<QByteArrayView, 3> octets(qsizetype indice) const;
    // Sorts the lines the parts collected into the groups of this result.
    void range(std::vector<Collecte>& parties);

    std::shared_ptr<Donnees> m_donnees = std::make_shared<Donnees>();
    // The lines kept, by number, in order; none: every line of the data.
    std::optional<std::vector<std::uint32_t>> m_choix;
    std::optional<QString> m_erreur;
};
