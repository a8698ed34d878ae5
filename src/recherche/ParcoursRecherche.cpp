#include "recherche/ParcoursRecherche.h"

#include "archive/PassageEnregistrements.h"
#include "plateforme/ErreurRangix.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <unistd.h>

namespace {
using Passage = PassageEnregistrements;
constexpr qsizetype Marge = Passage::Marge;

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
    debut = Passage::premierEnregistrement(fd, debut);
    if (octets.size() < qMax<qsizetype>(tampon, 64) + Marge)
        octets.resize(qMax<qsizetype>(tampon, 64) + Marge);
    const qsizetype longueur = m_balayage ? m_balayage->longueur() : 0;
    // The buffer holds the file's bytes from base, n of them; the record
    // being read starts at r; no place before vu holds the text.
    qint64 base = debut;
    qsizetype n = 0;
    qsizetype r = 0;
    qsizetype vu = 0;
    bool finAtteinte = false;
    LecteurArchive::ChampsBruts champs;
    for (;;) {
        const char* o = octets.constData();
        // Records that end before limite hold no place where the text stands.
        qsizetype limite = r;
        if (m_balayage) {
            const qsizetype k = m_balayage->cherche(QByteArrayView(o, n), qMax(vu, r));
            vu = k < 0 ? qMax(vu, n - longueur + 1) : k;
            limite = k < 0 ? n + 1 : k + longueur;
        }
        const Passage::Arret arret = Passage::passe(o, n, r, limite, fin - base);
        if (bornes.premier == Fin && (arret.r > r || arret.fin >= 0))
            bornes.premier = base + r;
        r = arret.r;
        if (arret.fin >= 0) {
            Passage::ecrit(o, n, r, champs);
            if (tient(champs, m_champs, m_motif))
                trouvees.push_back(base + r);
            vu = qMax(vu, r) + 1;
            r = arret.fin;
            continue;
        }
        if (arret.fin == Passage::Borne) {
            // A record starts there, unless only white space is left: one
            // more look, field by field, decides.
            if (r < n && o[r] == '"')
                bornes.suivant = base + r;
            else
                litChampParChamp(fd, archive, base + r, fin, trouvees, tampon, bornes);
            return bornes;
        }
        if (r >= n && finAtteinte)
            return bornes;
        if (arret.fin == Passage::Autre || finAtteinte) {
            litChampParChamp(fd, archive, base + r, fin, trouvees, tampon, bornes);
            return bornes;
        }
        // The record goes on past the buffer: what is left of it moves to
        // the front, and the buffer grows if it was already there.
        if (r > 0) {
            std::memmove(octets.data(), o + r, static_cast<size_t>(n - r));
            n -= r;
            base += r;
            vu = qMax<qsizetype>(vu - r, 0);
            r = 0;
        }
        if (n == octets.size() - Marge)
            octets.resize((octets.size() - Marge) * 2 + Marge);
        const ssize_t lus =
            Passage::lit(fd, octets.data() + n, octets.size() - Marge - n, base + n);
        if (lus < 0)
            throw ErreurRangix::depuisErrno(errno, archive);
        if (lus == 0)
            finAtteinte = true;
        n += lus;
    }
}

void ParcoursRecherche::litChampParChamp(int fd, const QString& archive, qint64 position,
                                         qint64 fin, std::vector<qint64>& trouvees,
                                         qsizetype tampon, Bornes& bornes) const {
    const Examen examen(m_motif, m_champs, m_balayage);
    Examen::Etat etat;
    LecteurArchive lecteur(fd, archive, position, tampon);
    while (!lecteur.finFichier()) {
        const LecteurArchive::ChampsBruts& champs = lecteur.litBrut();
        const qint64 debut = lecteur.debutEnregistrement();
        if (debut >= fin) {
            bornes.suivant = debut;
            return;
        }
        if (bornes.premier == Fin)
            bornes.premier = debut;
        if (examen.tient(etat, champs, lecteur))
            trouvees.push_back(debut);
    }
}
