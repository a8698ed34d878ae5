#include "fenetres/recherche/ResultatsRecherche.h"

#include "archive/LecteurArchive.h"
#include "fenetres/recherche/OrdreRapide.h"
#include "fenetres/recherche/PliageCasse.h"
#include "plateforme/ErreurPlateforme.h"

#include <QFileInfo>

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
    // With empty boxes every record is a line: room for all of them is
    // asked once, from the file's size, rather than grown and copied.
    if (motifs[0].isEmpty() && motifs[1].isEmpty() && motifs[2].isEmpty())
        resultats.reserve(QFileInfo(archive).size());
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
    // Every name is ranked once; the lines then sort on three numbers.
    std::vector<std::int32_t> rang(static_cast<std::size_t>(m_noms.nombre()));
    {
        const std::vector<std::int32_t> ordre = OrdreRapide::ordonne(m_noms);
        for (std::size_t r = 0; r < ordre.size(); ++r)
            rang[static_cast<std::size_t>(ordre[r])] = static_cast<std::int32_t>(r);
    }
    // The keys sit beside the lines, so that sorting reads no table at random.
    struct Tri {
        std::uint64_t noms; // rubrique rank, then catégorie rank
        std::uint32_t contenu;
        std::uint32_t ligne;
    };
    std::vector<Tri> tris;
    tris.reserve(m_lignes.size());
    for (std::size_t i = 0; i < m_lignes.size(); ++i) {
        const Ligne& l = m_lignes[i];
        const auto r = [&](int k) {
            return static_cast<std::uint32_t>(rang[static_cast<std::size_t>(l[k])]);
        };
        tris.push_back({(std::uint64_t(r(0)) << 32) | r(1), r(2), static_cast<std::uint32_t>(i)});
    }
    std::vector<std::int32_t>().swap(rang);
    std::sort(tris.begin(), tris.end(), [](const Tri& a, const Tri& b) {
        return a.noms != b.noms ? a.noms < b.noms : a.contenu < b.contenu;
    });
    std::vector<Ligne> triees;
    triees.reserve(m_lignes.size());
    for (const Tri& t : tris)
        triees.push_back(m_lignes[t.ligne]);
    m_lignes = std::move(triees);
}

void ResultatsRecherche::reserve(qint64 tailleArchive) {
    // A record takes at least 22 bytes (seven pairs of quotes, six commas, a
    // line end); a line keeps at most its content name's bytes.
    const auto lignes = static_cast<qsizetype>(tailleArchive / 22);
    m_lignes.reserve(static_cast<std::size_t>(lignes));
    m_noms.reserve(static_cast<qsizetype>(tailleArchive / 4), lignes);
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
