#include "recherche/ResultatsRecherche.h"

#include "archive/CodageArchive.h"
#include "archive/LecteurArchive.h"
#include "archive/OrdreNoms.h"
#include "archive/Parallele.h"
#include "archive/Texte.h"
#include "plateforme/ErreurRangix.h"
#include "recherche/OrdreRapide.h"
#include "recherche/PliageCasse.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <exception>
#include <functional>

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

constexpr auto PartsAuPlus = static_cast<std::size_t>(Parallele::PartiesAuPlus);

bool vides(const std::array<QByteArray, 3>& plies) {
    return plies[0].isEmpty() && plies[1].isEmpty() && plies[2].isEmpty();
}
} // namespace

std::optional<ResultatsRecherche> ResultatsRecherche::filtre(const QString& archive,
                                                             const std::array<QString, 3>& debuts,
                                                             const std::atomic<bool>& annule) {
    ResultatsRecherche resultats;
    const auto plies = motifs(debuts);
    if (!plies)
        return resultats;
    // With empty boxes every record is a line: room for all of them is
    // asked once, from the file's size, rather than grown and copied.
    if (vides(*plies))
        resultats.reserve(QFileInfo(archive).size());
    try {
        LecteurArchive lecteur(archive);
        std::uint32_t compte = 0;
        while (!lecteur.finFichier()) {
            if ((++compte & 0xFFF) == 0 && annule.load(std::memory_order_relaxed))
                return std::nullopt;
            const LecteurArchive::ChampsBruts& champs = lecteur.litBrut();
            if (!PliageCasse::commencePar(champs[2], (*plies)[2]) ||
                !PliageCasse::commencePar(champs[0], (*plies)[0]) ||
                !PliageCasse::commencePar(champs[1], (*plies)[1]))
                continue;
            resultats.ajouteLigne(champs);
        }
    } catch (const std::exception& erreur) {
        resultats.m_erreur = description(erreur);
    }
    if (annule.load())
        return std::nullopt;
    resultats.trie();
    return resultats;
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
    // The lines come in order of rubrique, then of catégorie: each of these
    // names is tested once for the run of lines that share it.
    std::array<std::int32_t, 2> derniers{-1, -1};
    std::array<bool, 2> passe{};
    const qsizetype n = tout.nombre();
    for (qsizetype i = 0; i < n; ++i) {
        if ((i & 0xFFF) == 0 && annule.load(std::memory_order_relaxed))
            return std::nullopt;
        const std::uint32_t k = tout.numero(i);
        const Ligne& l = d.lignes[k];
        if (!(*plies)[2].isEmpty() && !PliageCasse::commencePar(d.contenus.nom(l[2]), (*plies)[2]))
            continue;
        bool garde = true;
        for (std::size_t c = 0; c < 2 && garde; ++c) {
            if (l[c] != derniers[c]) {
                derniers[c] = l[c];
                passe[c] = PliageCasse::commencePar(d.noms.nom(l[c]), (*plies)[c]);
            }
            garde = passe[c];
        }
        if (garde)
            choix.push_back(k);
    }
    if (annule.load())
        return std::nullopt;
    return resultats;
}

void ResultatsRecherche::ajouteLigne(const std::array<QByteArrayView, 7>& champs) {
    ReserveNoms& noms = m_donnees->noms;
    Ligne ligne;
    for (std::size_t i = 0; i < 2; ++i) {
        std::int32_t& dernier = m_derniers[i];
        const QByteArrayView nom = champs[i];
        if (dernier < 0 || noms.nom(dernier) != nom)
            dernier = noms.ajoute(nom);
        ligne[i] = dernier;
    }
    // Content names are nearly all different: looking each up would cost
    // more than the few repeats it saves.
    ligne[2] = m_donnees->contenus.ajouteSansChercher(champs[2]);
    m_donnees->lignes.push_back(ligne);
}

void ResultatsRecherche::trie() {
    Donnees& d = *m_donnees;
    const std::size_t n = d.lignes.size();
    const std::size_t parts = n < 100000 ? 1 : static_cast<std::size_t>(Parallele::parties());
    // Rubrique and catégorie names are few: ranked at once.
    std::vector<std::uint32_t> rang(static_cast<std::size_t>(d.noms.nombre()));
    {
        const std::vector<std::int32_t> ordre = OrdreRapide::ordonne(d.noms);
        for (std::size_t r = 0; r < ordre.size(); ++r)
            rang[static_cast<std::size_t>(ordre[r])] = static_cast<std::uint32_t>(r);
    }
    // First the lines by catégorie, in archive order within each. The key
    // holds all it compares, so that sorting reads no table at random.
    struct Cle {
        std::uint64_t categorie; // rubrique rank, then catégorie rank
        std::uint32_t ligne;
        bool operator<(const Cle& autre) const {
            return categorie != autre.categorie ? categorie < autre.categorie : ligne < autre.ligne;
        }
    };
    std::vector<Cle> cles(n);
    // Each thread makes and sorts the keys of one part of the lines; the
    // sorted parts are then merged.
    std::array<std::size_t, PartsAuPlus + 1> bornes{};
    for (std::size_t p = 0; p <= parts; ++p)
        bornes[p] = n * p / parts;
    Parallele::execute(static_cast<int>(parts), [&](int partie) {
        const auto p = static_cast<std::size_t>(partie);
        for (std::size_t i = bornes[p]; i < bornes[p + 1]; ++i) {
            const Ligne& l = d.lignes[i];
            cles[i] = {(std::uint64_t(rang[static_cast<std::size_t>(l[0])]) << 32) |
                           rang[static_cast<std::size_t>(l[1])],
                       static_cast<std::uint32_t>(i)};
        }
        std::sort(cles.begin() + static_cast<std::ptrdiff_t>(bornes[p]),
                  cles.begin() + static_cast<std::ptrdiff_t>(bornes[p + 1]));
    });
    std::vector<std::uint32_t>().swap(rang);
    // Where each catégorie's lines start, and the end.
    std::vector<std::size_t> groupes;
    std::uint64_t derniere = 0;
    std::array<std::size_t, PartsAuPlus> tetes{};
    std::copy_n(bornes.begin(), parts, tetes.begin());
    // The numbers of the lines, in order.
    std::vector<std::uint32_t> rangees;
    rangees.reserve(n);
    for (;;) {
        std::size_t plusPetite = parts;
        for (std::size_t p = 0; p < parts; ++p) {
            if (tetes[p] < bornes[p + 1] &&
                (plusPetite == parts || cles[tetes[p]] < cles[tetes[plusPetite]]))
                plusPetite = p;
        }
        if (plusPetite == parts)
            break;
        const Cle& cle = cles[tetes[plusPetite]++];
        if (rangees.empty() || cle.categorie != derniere)
            groupes.push_back(rangees.size());
        derniere = cle.categorie;
        rangees.push_back(cle.ligne);
    }
    std::vector<Cle>().swap(cles);
    groupes.push_back(n);
    // Then the contents of each catégorie by name: the catégories are
    // shared among the threads, and none holds more than one's keys.
    std::atomic<std::size_t> suivant{0};
    Parallele::execute(static_cast<int>(parts), [&](int) {
        std::vector<std::uint32_t> lignes;
        // The catégorie's content names, decoded once, side by side: the
        // ordering compares them many times over.
        std::vector<char16_t> textes;
        std::vector<std::size_t> debuts;
        for (std::size_t g = suivant++; g + 1 < groupes.size(); g = suivant++) {
            const std::size_t debut = groupes[g];
            const std::size_t taille = groupes[g + 1] - debut;
            if (taille < 2)
                continue;
            lignes.assign(rangees.begin() + static_cast<std::ptrdiff_t>(debut),
                          rangees.begin() + static_cast<std::ptrdiff_t>(debut + taille));
            debuts.assign(1, 0);
            for (const std::uint32_t k : lignes)
                debuts.push_back(debuts.back() +
                                 static_cast<std::size_t>(d.contenus.nom(d.lignes[k][2]).size()));
            textes.resize(debuts.back());
            for (std::size_t i = 0; i < taille; ++i)
                CodageArchive::decode(d.contenus.nom(d.lignes[lignes[i]][2]),
                                      textes.data() + debuts[i]);
            const std::vector<quint32> ordre =
                OrdreNoms::ordre(static_cast<qsizetype>(taille), [&](qsizetype i) -> QStringView {
                    const auto k = static_cast<std::size_t>(i);
                    return QStringView(textes.data() + debuts[k],
                                       static_cast<qsizetype>(debuts[k + 1] - debuts[k]));
                });
            for (std::size_t j = 0; j < taille; ++j)
                rangees[debut + j] = lignes[ordre[j]];
        }
    });
    // The lines put in their order: a search in them then reads them one
    // after the other.
    std::vector<Ligne> triees;
    triees.reserve(n);
    for (const std::uint32_t k : rangees)
        triees.push_back(d.lignes[k]);
    d.lignes = std::move(triees);
}

void ResultatsRecherche::reserve(qint64 tailleArchive) {
    // A record takes at least 22 bytes (seven pairs of quotes, six commas, a
    // line end); a line keeps at most its content name's bytes.
    const auto lignes = static_cast<qsizetype>(tailleArchive / 22);
    m_donnees->lignes.reserve(static_cast<std::size_t>(lignes));
    m_donnees->contenus.reserve(static_cast<qsizetype>(tailleArchive / 4), lignes);
}

std::array<QString, 3> ResultatsRecherche::noms(qsizetype indice) const {
    const Ligne& l = m_donnees->lignes[numero(indice)];
    const ReserveNoms& n = m_donnees->noms;
    return {n.texte(l[0]), n.texte(l[1]), m_donnees->contenus.texte(l[2])};
}

QString ResultatsRecherche::ligne(qsizetype indice) const {
    const std::array<QString, 3> n = noms(indice);
    const QChar g = QLatin1Char('"');
    return g + n[0] + g + g + n[1] + g + g + n[2] + g;
}

QString ResultatsRecherche::ligneAffichee(qsizetype indice) const {
    const Ligne& l = m_donnees->lignes[numero(indice)];
    const ReserveNoms& n = m_donnees->noms;
    return debutDeLigne({Texte::affiche(n.nom(l[0])), Texte::affiche(n.nom(l[1])),
                         Texte::affiche(m_donnees->contenus.nom(l[2]))});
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
