#include "fenetres/recherche/ResultatsRecherche.h"

#include "archive/LecteurArchive.h"
#include "fenetres/recherche/OrdreRapide.h"
#include "fenetres/recherche/PliageCasse.h"
#include "plateforme/ErreurPlateforme.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace {
QString description(const std::exception& erreur) {
    if (const auto* e = dynamic_cast<const ErreurPlateforme*>(&erreur))
        return e->description();
    return QString::fromLocal8Bit(erreur.what());
}
} // namespace

std::optional<ResultatsRecherche> ResultatsRecherche::filtre(const QString& archive,
                                                             const std::array<QString, 3>& debuts,
                                                             const std::atomic<bool>& annule) {
    ResultatsRecherche resultats;
    std::array<QByteArray, 3> motifs;
    for (int i = 0; i < 3; ++i) {
        const auto plie = PliageCasse::plie(debuts[static_cast<std::size_t>(i)]);
        // A character the archive cannot hold: no record begins with it.
        if (!plie)
            return resultats;
        motifs[static_cast<std::size_t>(i)] = *plie;
    }
    try {
        LecteurArchive lecteur(archive);
        std::uint32_t compte = 0;
        while (!lecteur.finFichier()) {
            if ((++compte & 0xFFF) == 0 && annule.load(std::memory_order_relaxed))
                return std::nullopt;
            const LecteurArchive::ChampsBruts& champs = lecteur.litBrut();
            if (!PliageCasse::commencePar(champs[2], motifs[2]) ||
                !PliageCasse::commencePar(champs[0], motifs[0]) ||
                !PliageCasse::commencePar(champs[1], motifs[1]))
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
    Ligne ligne;
    for (std::size_t i = 0; i < 2; ++i) {
        std::int32_t& dernier = m_derniers[i];
        const QByteArrayView nom = champs[i];
        if (dernier < 0 || m_noms.nom(dernier) != nom)
            dernier = m_noms.ajoute(nom);
        ligne[i] = dernier;
    }
    // Content names are nearly all different: looking each up would cost
    // more than the few repeats it saves.
    ligne[2] = m_noms.ajouteSansChercher(champs[2]);
    m_lignes.push_back(ligne);
}

void ResultatsRecherche::trie() {
    const OrdreRapide ordre;
    // The few rubrique and catégorie names are ranked once; the contents,
    // nearly all different, are ordered with the lines.
    std::vector<std::int32_t> rang(static_cast<std::size_t>(m_noms.nombre()), -1);
    std::vector<std::int32_t> rangees;
    for (const Ligne& l : m_lignes) {
        for (std::size_t i = 0; i < 2; ++i) {
            std::int32_t& r = rang[static_cast<std::size_t>(l[i])];
            if (r < 0) {
                r = 0;
                rangees.push_back(l[i]);
            }
        }
    }
    std::sort(rangees.begin(), rangees.end(), [&](std::int32_t a, std::int32_t b) {
        return ordre.avant(m_noms.nom(a), m_noms.nom(b));
    });
    for (std::size_t r = 0; r < rangees.size(); ++r)
        rang[static_cast<std::size_t>(rangees[r])] = static_cast<std::int32_t>(r);

    // Forty bytes a line: the key's flag shares the padding.
    struct Tri {
        std::array<std::uint64_t, 3> rangs;
        std::int32_t rubrique;
        std::int32_t categorie;
        std::int32_t ligne;
        bool complete;
    };
    static_assert(sizeof(Tri) == 40);
    std::vector<Tri> tris;
    tris.reserve(m_lignes.size());
    for (std::size_t i = 0; i < m_lignes.size(); ++i) {
        const Ligne& l = m_lignes[i];
        const OrdreRapide::Cle c = ordre.cle(m_noms.nom(l[2]));
        tris.push_back({c.rangs, rang[static_cast<std::size_t>(l[0])],
                        rang[static_cast<std::size_t>(l[1])], static_cast<std::int32_t>(i),
                        c.complete});
    }
    std::vector<std::int32_t>().swap(rang);
    std::sort(tris.begin(), tris.end(), [&](const Tri& a, const Tri& b) {
        if (a.rubrique != b.rubrique)
            return a.rubrique < b.rubrique;
        if (a.categorie != b.categorie)
            return a.categorie < b.categorie;
        if (a.complete && b.complete && a.rangs != b.rangs)
            return a.rangs < b.rangs;
        return ordre.avant(m_noms.nom(m_lignes[static_cast<std::size_t>(a.ligne)][2]),
                           m_noms.nom(m_lignes[static_cast<std::size_t>(b.ligne)][2]));
    });
    std::vector<Ligne> triees;
    triees.reserve(m_lignes.size());
    for (const Tri& t : tris)
        triees.push_back(m_lignes[static_cast<std::size_t>(t.ligne)]);
    std::vector<Tri>().swap(tris);
    m_lignes = std::move(triees);
}

std::array<QString, 3> ResultatsRecherche::noms(qsizetype indice) const {
    const Ligne& l = m_lignes[static_cast<std::size_t>(indice)];
    return {m_noms.texte(l[0]), m_noms.texte(l[1]), m_noms.texte(l[2])};
}

QString ResultatsRecherche::ligne(qsizetype indice) const {
    const std::array<QString, 3> n = noms(indice);
    const QChar g = QLatin1Char('"');
    return g + n[0] + g + g + n[1] + g + g + n[2] + g;
}

void ResultatsRecherche::retire(qsizetype indice) {
    m_lignes.erase(m_lignes.begin() + indice);
}
