#include "recherche/ResultatsRecherche.h"

#include "archive/BorneLecture.h"
#include "archive/CodageArchive.h"
#include "archive/LecteurArchive.h"
#include "archive/LectureEnParties.h"
#include "archive/OrdreNoms.h"
#include "archive/Parallele.h"
#include "archive/Texte.h"
#include "plateforme/ErreurRangix.h"
#include "recherche/PliageCasse.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <fcntl.h>
#include <limits>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace {
QString description(const std::exception& erreur) {
    if (const auto* e = dynamic_cast<const ErreurRangix*>(&erreur))
        return e->description();
    return QString::fromLocal8Bit(erreur.what());
}

// The three texts as folded bytes; nothing when one holds a character the
// archive cannot hold, since no record then begins with it.
std::optional<std::array<QByteArray, 3>> motifs(const std::array<QString, 3>& debuts) {
    std::array<QByteArray, 3> plies;
    for (std::size_t i = 0; i < 3; ++i) {
        auto plie = PliageCasse::plie(debuts[i]);
        if (!plie)
            return std::nullopt;
        plies[i] = std::move(*plie);
    }
    return plies;
}

// A reading stopped because a later request came.
struct Annulee {};

// Below this, a file is read in one part.
constexpr qint64 TaillePourParties = qint64(1) << 23;

// The large page of the system's memory, which a reader's first write takes
// whole.
constexpr std::size_t GrandePage = std::size_t(2) << 20;

std::size_t surGrandePage(qint64 octets) {
    return (static_cast<std::size_t>(octets) + GrandePage - 1) & ~(GrandePage - 1);
}
} // namespace

ResultatsRecherche::Contenus::Contenus(qint64 taille) {
    while ((static_cast<quint64>(taille) >> m_pas) >= (quint64(1) << 32))
        ++m_pas;
    // Most of the block stays unwritten, and is never taken from the system:
    // the parts fill the start of their stretches only.
    if (taille > 0)
        m_zone = ZoneMemoire(static_cast<std::size_t>(taille));
}

void ResultatsRecherche::Contenus::rend(std::size_t debut, std::size_t fin) {
    // Memory from the allocator is not this block's to give back.
    if (!m_zone.projetee())
        return;
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    debut = (debut + page - 1) & ~(page - 1);
    fin = std::min(fin, m_zone.taille()) & ~(page - 1);
    if (debut < fin)
        ::madvise(static_cast<char*>(m_zone.donnees()) + debut, fin - debut, MADV_DONTNEED);
}

void ResultatsRecherche::Contenus::ajoute(Plage& plage, Morceaux& morceaux, QByteArrayView nom) {
    const std::size_t pas = std::size_t(1) << m_pas;
    const auto longueur = static_cast<std::size_t>(nom.size());
    const std::size_t entete = longueur < 255 ? 1 : 5;
    // Each entry starts on a step; so does each piece.
    const std::size_t place = (entete + longueur + pas - 1) & ~(pas - 1);
    if (morceaux.liste.empty() || morceaux.reste < place) {
        // Pieces grow with their catégorie, up to a size that keeps the last
        // one's unused room small.
        const std::size_t capacite = std::max(
            place, morceaux.liste.empty() ? std::size_t(64)
                                          : std::min<std::size_t>(morceaux.capacite * 2, 1024));
        const std::size_t debut = (plage.debut + pas - 1) & ~(pas - 1);
        const std::size_t fin = debut + capacite;
        if (fin > plage.fin) {
            // Only a file that grew while it was read holds more than its size.
            if (!plage.extensible || ((fin * 2) >> m_pas) >= (std::size_t(1) << 32))
                throw std::length_error("noms des contenus");
            ZoneMemoire plus(std::max(fin * 2, std::size_t(1) << 16));
            if (plage.debut)
                std::memcpy(plus.donnees(), m_zone.donnees(), plage.debut);
            m_zone = std::move(plus);
            plage.fin = m_zone.taille();
        }
        const auto enPas = static_cast<std::uint32_t>(debut >> m_pas);
        morceaux.liste.push_back({enPas, enPas});
        morceaux.capacite = capacite;
        morceaux.reste = capacite;
        plage.debut = fin;
    }
    Morceau& morceau = morceaux.liste.back();
    auto* o = static_cast<unsigned char*>(m_zone.donnees()) + (std::size_t(morceau.fin) << m_pas);
    if (entete == 1) {
        *o = static_cast<unsigned char>(longueur);
    } else {
        *o = 255;
        const auto l = static_cast<std::uint32_t>(longueur);
        std::memcpy(o + 1, &l, sizeof l);
    }
    if (longueur)
        std::memcpy(o + entete, nom.data(), longueur);
    morceau.fin += static_cast<std::uint32_t>(place >> m_pas);
    morceaux.reste -= place;
}

// What one reader keeps of the records it reads: their names, and their
// content names by catégorie, in archive order.
struct ResultatsRecherche::Collecte {
    struct GroupeLu {
        std::int32_t rubrique;
        std::int32_t categorie;
        std::uint32_t lignes;
        Contenus::Morceaux morceaux;
    };
    Contenus::Plage plage{};
    ReserveNoms noms;
    std::vector<GroupeLu> groupes;
    std::unordered_map<std::uint64_t, std::uint32_t> indices;
    // The names and group last met: records of one rubrique or catégorie
    // often follow each other.
    std::array<std::int32_t, 2> derniers{-1, -1};
    std::uint64_t derniereCle = std::numeric_limits<std::uint64_t>::max();
    std::uint32_t dernierGroupe = 0;
    std::uint32_t compte = 0;

    void ajoute(Contenus& contenus, const LecteurArchive::ChampsBruts& champs) {
        for (std::size_t i = 0; i < 2; ++i) {
            std::int32_t& dernier = derniers[i];
            if (dernier < 0 || noms.nom(dernier) != champs[i])
                dernier = noms.ajoute(champs[i]);
        }
        const std::uint64_t cle = (std::uint64_t(static_cast<std::uint32_t>(derniers[0])) << 32) |
                                  static_cast<std::uint32_t>(derniers[1]);
        if (cle != derniereCle) {
            const auto [place, nouveau] =
                indices.try_emplace(cle, static_cast<std::uint32_t>(groupes.size()));
            if (nouveau)
                groupes.push_back({derniers[0], derniers[1], 0, {}});
            derniereCle = cle;
            dernierGroupe = place->second;
        }
        GroupeLu& groupe = groupes[dernierGroupe];
        ++groupe.lignes;
        contenus.ajoute(plage, groupe.morceaux, champs[2]);
    }
};

std::optional<ResultatsRecherche> ResultatsRecherche::filtre(const QString& archive,
                                                             const std::array<QString, 3>& debuts,
                                                             const std::atomic<bool>& annule) {
    ResultatsRecherche resultats;
    const auto plies = motifs(debuts);
    if (!plies)
        return resultats;
    const auto garde = [&](const LecteurArchive::ChampsBruts& champs) {
        return PliageCasse::commencePar(champs[2], (*plies)[2]) &&
               PliageCasse::commencePar(champs[0], (*plies)[0]) &&
               PliageCasse::commencePar(champs[1], (*plies)[1]);
    };
    qint64 taille = 0;
    {
        // A FIFO would block the open: it is left to the reader to refuse.
        const int fd =
            ::open(QFile::encodeName(archive).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        struct stat etat {};
        if (fd >= 0 && ::fstat(fd, &etat) == 0 && S_ISREG(etat.st_mode))
            taille = BorneLecture::taille(etat);
        // A large file is read in parts side by side.
        if (taille >= TaillePourParties && Parallele::parties() > 1) {
            const std::vector<qint64> departs =
                LectureEnParties::debuts(fd, taille, Parallele::parties());
            Donnees& d = *resultats.m_donnees;
            // A part's content names take no more room than its records.
            // Each part's stretch starts on a large page, a page further on
            // than the one before: a stretch starting inside a page would
            // take it whole, and so waste the room before its start.
            const std::size_t n = departs.size();
            d.contenus = Contenus(static_cast<qint64>(surGrandePage(taille) + n * GrandePage));
            std::vector<Collecte> parties(n);
            for (std::size_t k = 0; k < n; ++k)
                parties[k].plage = {surGrandePage(departs[k]) + k * GrandePage,
                                    k + 1 < n ? surGrandePage(departs[k + 1]) + (k + 1) * GrandePage
                                              : d.contenus.taille(),
                                    false};
            const int lues = LectureEnParties::lit(
                fd, archive, departs,
                [&](int partie, const LecteurArchive::ChampsBruts& champs, const LecteurArchive&) {
                    Collecte& c = parties[static_cast<std::size_t>(partie)];
                    if ((++c.compte & 0xFFF) == 0 && annule.load(std::memory_order_relaxed))
                        throw Annulee{};
                    if (garde(champs))
                        c.ajoute(d.contenus, champs);
                });
            ::close(fd);
            if (annule.load())
                return std::nullopt;
            if (lues > 0) {
                // What the large page at the end of each part's names holds
                // beyond them.
                for (const Collecte& partie : parties)
                    d.contenus.rend(partie.plage.debut, partie.plage.fin);
                resultats.range(parties);
                return resultats;
            }
            resultats = ResultatsRecherche();
        } else if (fd >= 0) {
            ::close(fd);
        }
    }
    Donnees& d = *resultats.m_donnees;
    d.contenus = Contenus(taille);
    std::vector<Collecte> seule(1);
    seule[0].plage = {0, d.contenus.taille(), true};
    try {
        LecteurArchive lecteur(archive);
        while (!lecteur.finFichier()) {
            if ((++seule[0].compte & 0xFFF) == 0 && annule.load(std::memory_order_relaxed))
                return std::nullopt;
            const LecteurArchive::ChampsBruts& champs = lecteur.litBrut();
            if (garde(champs))
                seule[0].ajoute(d.contenus, champs);
        }
    } catch (const std::exception& erreur) {
        resultats.m_erreur = description(erreur);
    }
    if (annule.load())
        return std::nullopt;
    d.contenus.rend(seule[0].plage.debut, seule[0].plage.fin);
    resultats.range(seule);
    return resultats;
}

void ResultatsRecherche::range(std::vector<Collecte>& parties) {
    Donnees& d = *m_donnees;
    // The parts' names, numbered anew once for all.
    std::vector<std::vector<std::int32_t>> numeros(parties.size());
    for (std::size_t p = 0; p < parties.size(); ++p) {
        const ReserveNoms& noms = parties[p].noms;
        for (std::int32_t i = 0; i < noms.nombre(); ++i)
            numeros[p].push_back(d.noms.ajoute(noms.nom(i)));
        parties[p].noms = ReserveNoms();
    }
    // Rubrique and catégorie names are few: ranked at once.
    std::vector<std::uint32_t> rang(static_cast<std::size_t>(d.noms.nombre()));
    {
        const std::vector<quint32> ordre = OrdreNoms::ordreOctets(
            d.noms.nombre(), [&](qsizetype i) { return d.noms.nom(static_cast<std::int32_t>(i)); });
        for (std::size_t r = 0; r < ordre.size(); ++r)
            rang[ordre[r]] = static_cast<std::uint32_t>(r);
    }
    // The catégories of every part, each once, in the lists' order; their
    // lines from part after part, in archive order.
    struct Categorie {
        std::uint64_t cle; // rubrique rank, then catégorie rank
        std::int32_t rubrique;
        std::int32_t categorie;
        std::uint32_t lignes;
        std::vector<const Collecte::GroupeLu*> lus;
    };
    std::vector<Categorie> categories;
    {
        std::unordered_map<std::uint64_t, std::size_t> indices;
        for (std::size_t p = 0; p < parties.size(); ++p) {
            for (const Collecte::GroupeLu& lu : parties[p].groupes) {
                const std::int32_t rubrique = numeros[p][static_cast<std::size_t>(lu.rubrique)];
                const std::int32_t categorie = numeros[p][static_cast<std::size_t>(lu.categorie)];
                const std::uint64_t cle =
                    (std::uint64_t(rang[static_cast<std::size_t>(rubrique)]) << 32) |
                    rang[static_cast<std::size_t>(categorie)];
                const auto [place, nouvelle] = indices.try_emplace(cle, categories.size());
                if (nouvelle)
                    categories.push_back({cle, rubrique, categorie, 0, {}});
                categories[place->second].lignes += lu.lignes;
                categories[place->second].lus.push_back(&lu);
            }
        }
    }
    std::sort(categories.begin(), categories.end(),
              [](const Categorie& a, const Categorie& b) { return a.cle < b.cle; });
    d.groupes.resize(categories.size());
    std::uint32_t premiere = 0;
    for (std::size_t g = 0; g < categories.size(); ++g) {
        const Categorie& c = categories[g];
        d.groupes[g] = {c.rubrique, c.categorie, premiere};
        premiere += c.lignes;
    }
    d.nombre = premiere;
    d.lignes = ZoneMemoire(std::size_t(d.nombre) * sizeof(std::uint32_t));
    auto* lignes = static_cast<std::uint32_t*>(d.lignes.donnees());
    // Then the contents of each catégorie by name: the catégories are shared
    // among the threads.
    std::atomic<std::size_t> suivante{0};
    Parallele::execute(Parallele::parties(), [&](int) {
        std::vector<std::uint32_t> lues;
        for (std::size_t g = suivante++; g < categories.size(); g = suivante++) {
            lues.clear();
            for (const Collecte::GroupeLu* lu : categories[g].lus) {
                for (const Contenus::Morceau& m : lu->morceaux.liste)
                    d.contenus.parcourt(
                        m, [&](std::uint32_t reference) { lues.push_back(reference); });
            }
            std::uint32_t* debut = lignes + d.groupes[g].premiere;
            if (lues.size() < 2) {
                std::copy(lues.begin(), lues.end(), debut);
                continue;
            }
            const std::vector<quint32> rangees =
                OrdreNoms::ordreOctets(static_cast<qsizetype>(lues.size()), [&](qsizetype i) {
                    return d.contenus.nom(lues[static_cast<std::size_t>(i)]);
                });
            for (std::size_t j = 0; j < rangees.size(); ++j)
                debut[j] = lues[rangees[j]];
        }
    });
}

std::optional<ResultatsRecherche> ResultatsRecherche::filtre(const ResultatsRecherche& tout,
                                                             const std::array<QString, 3>& debuts,
                                                             const std::atomic<bool>& annule) {
    ResultatsRecherche resultats;
    const auto plies = motifs(debuts);
    if (!plies)
        return resultats;
    resultats.m_donnees = tout.m_donnees;
    resultats.m_erreur = tout.m_erreur;
    auto& choix = resultats.m_choix.emplace();
    const Donnees& d = *tout.m_donnees;
    // The lines come by catégorie, in order: each catégorie's names are
    // tested once for all its lines.
    std::size_t groupe = d.groupes.size();
    bool passe = false;
    const qsizetype n = tout.nombre();
    for (qsizetype i = 0; i < n; ++i) {
        if ((i & 0xFFF) == 0 && annule.load(std::memory_order_relaxed))
            return std::nullopt;
        const std::uint32_t k = tout.numero(i);
        if (groupe == d.groupes.size() || k < d.groupes[groupe].premiere ||
            (groupe + 1 < d.groupes.size() && k >= d.groupes[groupe + 1].premiere)) {
            groupe = static_cast<std::size_t>(&tout.groupeDe(k) - d.groupes.data());
            const Groupe& g = d.groupes[groupe];
            passe = PliageCasse::commencePar(d.noms.nom(g.rubrique), (*plies)[0]) &&
                    PliageCasse::commencePar(d.noms.nom(g.categorie), (*plies)[1]);
        }
        if (!passe)
            continue;
        if ((*plies)[2].isEmpty() ||
            PliageCasse::commencePar(d.contenus.nom(d.contenu(k)), (*plies)[2]))
            choix.push_back(k);
    }
    if (annule.load())
        return std::nullopt;
    return resultats;
}

const ResultatsRecherche::Groupe& ResultatsRecherche::groupeDe(std::uint32_t numero) const {
    const std::vector<Groupe>& groupes = m_donnees->groupes;
    const auto apres =
        std::upper_bound(groupes.begin(), groupes.end(), numero,
                         [](std::uint32_t k, const Groupe& g) { return k < g.premiere; });
    return *(apres - 1);
}

std::array<QByteArrayView, 3> ResultatsRecherche::octets(qsizetype indice) const {
    const std::uint32_t k = numero(indice);
    const Groupe& g = groupeDe(k);
    const Donnees& d = *m_donnees;
    return {d.noms.nom(g.rubrique), d.noms.nom(g.categorie), d.contenus.nom(d.contenu(k))};
}

std::array<QString, 3> ResultatsRecherche::noms(qsizetype indice) const {
    const std::array<QByteArrayView, 3> o = octets(indice);
    return {CodageArchive::decode(o[0]), CodageArchive::decode(o[1]), CodageArchive::decode(o[2])};
}

QString ResultatsRecherche::ligne(qsizetype indice) const {
    const std::array<QString, 3> n = noms(indice);
    const QChar g = QLatin1Char('"');
    return g + n[0] + g + g + n[1] + g + g + n[2] + g;
}

QString ResultatsRecherche::ligneAffichee(qsizetype indice) const {
    const std::array<QByteArrayView, 3> o = octets(indice);
    return debutDeLigne({Texte::affiche(o[0]), Texte::affiche(o[1]), Texte::affiche(o[2])});
}

void ResultatsRecherche::retire(qsizetype indice) {
    // The lines may be shared: this result makes a choice of its own.
    if (!m_choix) {
        std::vector<std::uint32_t> toutes(static_cast<std::size_t>(nombre()));
        for (std::size_t i = 0; i < toutes.size(); ++i)
            toutes[i] = numero(static_cast<qsizetype>(i));
        m_choix = std::move(toutes);
    }
    m_choix->erase(m_choix->begin() + indice);
}
