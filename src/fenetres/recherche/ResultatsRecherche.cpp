#include "fenetres/recherche/ResultatsRecherche.h"

#include "archive/LecteurArchive.h"
#include "fenetres/recherche/OrdreRapide.h"
#include "fenetres/recherche/PliageCasse.h"
#include "plateforme/ErreurPlateforme.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <exception>
#include <thread>

namespace {
QString description(const std::exception& erreur) {
    if (const auto* e = dynamic_cast<const ErreurPlateforme*>(&erreur))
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
        if (!PliageCasse::commencePar(d.noms.nom(l[2]), (*plies)[2]))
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

ResultatsRecherche ResultatsRecherche::cherche(const QString& archive, const QString& texte,
                                               unsigned champs) {
    ResultatsRecherche resultats;
    const auto motif = PliageCasse::motif(texte);
    if (!motif || champs == 0)
        return resultats;
    try {
        LecteurArchive lecteur(archive);
        while (!lecteur.finFichier()) {
            const LecteurArchive::ChampsBruts& bruts = lecteur.litBrut();
            bool trouve = false;
            for (int i = 0; i < 7 && !trouve; ++i) {
                if (champs & (1u << i))
                    trouve = PliageCasse::contient(bruts[static_cast<std::size_t>(i)], *motif);
            }
            if (!trouve)
                continue;
            resultats.ajouteLigne(bruts);
        }
    } catch (const std::exception& erreur) {
        resultats.m_erreur = description(erreur);
    }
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
    ligne[2] = noms.ajouteSansChercher(champs[2]);
    m_donnees->lignes.push_back(ligne);
}

void ResultatsRecherche::trie() {
    Donnees& d = *m_donnees;
    const std::size_t n = d.lignes.size();
    // Every name is ranked once; the lines then sort on three numbers.
    std::vector<std::uint32_t> rang(static_cast<std::size_t>(d.noms.nombre()));
    {
        const std::vector<std::int32_t> ordre = OrdreRapide::ordonne(d.noms);
        for (std::size_t r = 0; r < ordre.size(); ++r)
            rang[static_cast<std::size_t>(ordre[r])] = static_cast<std::uint32_t>(r);
    }
    // The key holds all it compares, so that sorting reads no table at
    // random. The line's number, last, makes every key distinct: equal lines
    // keep the archive's order, whatever the sorting.
    struct Cle {
        std::uint64_t noms;  // rubrique rank, then catégorie rank
        std::uint64_t suite; // content rank, then the line's number
        bool operator<(const Cle& autre) const {
            return noms != autre.noms ? noms < autre.noms : suite < autre.suite;
        }
    };
    std::vector<Cle> cles(n);
    // Each thread makes and sorts the keys of one part of the lines; the
    // sorted parts are then merged.
    constexpr std::size_t PartsAuPlus = 4;
    const std::size_t parts =
        n < 100000 ? 1
                   : std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, PartsAuPlus);
    std::array<std::size_t, PartsAuPlus + 1> bornes{};
    for (std::size_t p = 0; p <= parts; ++p)
        bornes[p] = n * p / parts;
    const auto preparePart = [&](std::size_t p) {
        for (std::size_t i = bornes[p]; i < bornes[p + 1]; ++i) {
            const Ligne& l = d.lignes[i];
            const auto r = [&](std::size_t k) {
                return std::uint64_t(rang[static_cast<std::size_t>(l[k])]);
            };
            cles[i] = {(r(0) << 32) | r(1), (r(2) << 32) | i};
        }
        std::sort(cles.begin() + static_cast<std::ptrdiff_t>(bornes[p]),
                  cles.begin() + static_cast<std::ptrdiff_t>(bornes[p + 1]));
    };
    {
        std::vector<std::jthread> fils;
        for (std::size_t p = 1; p < parts; ++p)
            fils.emplace_back(preparePart, p);
        preparePart(0);
    }
    std::vector<std::uint32_t>().swap(rang);
    std::array<std::size_t, PartsAuPlus> tetes{};
    std::copy_n(bornes.begin(), parts, tetes.begin());
    d.ordre.reserve(n);
    for (;;) {
        std::size_t plusPetite = parts;
        for (std::size_t p = 0; p < parts; ++p) {
            if (tetes[p] < bornes[p + 1] &&
                (plusPetite == parts || cles[tetes[p]] < cles[tetes[plusPetite]]))
                plusPetite = p;
        }
        if (plusPetite == parts)
            break;
        d.ordre.push_back(static_cast<std::uint32_t>(cles[tetes[plusPetite]++].suite));
    }
}

void ResultatsRecherche::reserve(qint64 tailleArchive) {
    // A record takes at least 22 bytes (seven pairs of quotes, six commas, a
    // line end); a line keeps at most its content name's bytes.
    const auto lignes = static_cast<qsizetype>(tailleArchive / 22);
    m_donnees->lignes.reserve(static_cast<std::size_t>(lignes));
    m_donnees->noms.reserve(static_cast<qsizetype>(tailleArchive / 4), lignes);
}

std::array<QString, 3> ResultatsRecherche::noms(qsizetype indice) const {
    const Ligne& l = m_donnees->lignes[numero(indice)];
    const ReserveNoms& n = m_donnees->noms;
    return {n.texte(l[0]), n.texte(l[1]), n.texte(l[2])};
}

QString ResultatsRecherche::ligne(qsizetype indice) const {
    const std::array<QString, 3> n = noms(indice);
    const QChar g = QLatin1Char('"');
    return g + n[0] + g + g + n[1] + g + g + n[2] + g;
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
