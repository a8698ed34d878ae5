#include "recherche/ParcoursRecherche.h"

#include "archive/PassageEnregistrements.h"

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <unistd.h>

namespace {
using Passage = PassageEnregistrements;

// Whether the record just read holds the text in one of the fields asked for.
// A record can hold it only where its bytes do: one scan of the bytes as read
// passes over most records without a look at their fields.
class Examen {
public:
    // Where one reading stands: every place from the record being read up to
    // vu has been looked at; trouve is the first of them where the text
    // stands, or Aucun.
    struct Etat {
        qint64 trouve = Aucun;
        qint64 vu = 0;
    };

    Examen(const PliageCasse::Motif& motif, unsigned champs,
           const std::optional<BalayageMotif>& balayage)
        : m_motif(motif), m_champs(champs), m_balayage(balayage) {}

    bool tient(Etat& etat, const LecteurArchive::ChampsBruts& champs,
               const LecteurArchive& lecteur) const {
        if (m_balayage) {
            const qint64 debut = lecteur.debutEnregistrement();
            // The last place where the text would still end inside the record.
            const qint64 dernier = lecteur.position() - m_balayage->longueur();
            if (etat.trouve == Aucun ? etat.vu <= dernier : etat.trouve < debut) {
                const QByteArrayView octets = lecteur.depuisEnregistrement();
                const qsizetype k = m_balayage->cherche(octets, qMax(etat.vu, debut) - debut);
                etat.trouve = k < 0 ? Aucun : debut + k;
                etat.vu =
                    k < 0 ? debut + octets.size() - m_balayage->longueur() + 1 : etat.trouve + 1;
            }
            if (etat.trouve > dernier)
                return false;
        }
        return ParcoursRecherche::tient(champs, m_champs, m_motif);
    }

private:
    static constexpr qint64 Aucun = std::numeric_limits<qint64>::max();
    const PliageCasse::Motif& m_motif;
    unsigned m_champs;
    const std::optional<BalayageMotif>& m_balayage;
};

} // namespace

ParcoursRecherche::ParcoursRecherche(const PliageCasse::Motif& motif, unsigned champs)
    : m_motif(motif), m_champs(champs),
      m_balayage(motif.plie.isEmpty() ? std::nullopt : std::optional<BalayageMotif>(motif.plie)) {}

bool ParcoursRecherche::tient(const LecteurArchive::ChampsBruts& champs, unsigned quels,
                              const PliageCasse::Motif& motif) {
    for (std::size_t i = 0; i < champs.size(); ++i) {
        if ((quels & (1u << i)) && PliageCasse::contient(champs[i], motif))
            return true;
    }
    return false;
}

ParcoursRecherche::Bornes ParcoursRecherche::parcourt(int fd, const QString& archive, qint64 debut,
                                                      qint64 fin, std::vector<qint64>& trouvees,
                                                      QByteArray& octets, qsizetype tampon) const {
    Bornes bornes;
    Passage::Tampon t(fd, octets, debut, tampon);
    const qsizetype longueur = m_balayage ? m_balayage->longueur() : 0;
    // No place before vu holds the text.
    qsizetype vu = 0;
    LecteurArchive::ChampsBruts champs;
    for (;;) {
        const char* o = t.donnees();
        // Records that end before limite hold no place where the text stands.
        qsizetype limite = t.r;
        if (m_balayage) {
            const qsizetype k = m_balayage->cherche(QByteArrayView(o, t.n), qMax(vu, t.r));
            vu = k < 0 ? qMax(vu, t.n - longueur + 1) : k;
            limite = k < 0 ? t.n + 1 : k + longueur;
        }
        const Passage::Arret arret = Passage::passe(o, t.n, t.r, limite, fin - t.base);
        if (bornes.premier == Fin && (arret.r > t.r || arret.fin >= 0))
            bornes.premier = t.base + t.r;
        t.r = arret.r;
        if (arret.fin >= 0) {
            Passage::ecrit(o, t.n, t.r, champs);
            if (tient(champs, m_champs, m_motif))
                trouvees.push_back(t.base + t.r);
            vu = qMax(vu, t.r) + 1;
            t.r = arret.fin;
            continue;
        }
        switch (t.apres(arret.fin)) {
        case Passage::Tampon::Suite::Suivant:
            bornes.suivant = t.base + t.r;
            return bornes;
        case Passage::Tampon::Suite::Termine:
            return bornes;
        case Passage::Tampon::Suite::ChampParChamp:
            litChampParChamp(t, fd, archive, fin, trouvees, tampon, bornes);
            return bornes;
        case Passage::Tampon::Suite::Lire:
            vu = qMax<qsizetype>(vu - t.avance(fd, archive), 0);
            break;
        }
    }
}

void ParcoursRecherche::litChampParChamp(const PassageEnregistrements::Tampon& t, int fd,
                                         const QString& archive, qint64 fin,
                                         std::vector<qint64>& trouvees, qsizetype tampon,
                                         Bornes& bornes) const {
    const Examen examen(m_motif, m_champs, m_balayage);
    Examen::Etat etat;
    t.litChampParChamp(
        fd, archive, fin, tampon, bornes,
        [&](const LecteurArchive::ChampsBruts& champs, const LecteurArchive& lecteur) {
            if (examen.tient(etat, champs, lecteur))
                trouvees.push_back(lecteur.debutEnregistrement());
        });
}
