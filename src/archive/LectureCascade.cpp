#include "archive/LectureCascade.h"

#include "archive/CodageArchive.h"
#include "archive/LecteurArchive.h"

#include <cstring>
#include <string_view>
#include <unordered_set>

namespace {
bool egal(QByteArrayView brut, QByteArrayView nom) {
    return brut.size() == nom.size() && std::memcmp(brut.data(), nom.data(), nom.size()) == 0;
}

// The distinct names met in a pass, each kept once as a copy of its bytes.
class NomsDistincts {
public:
    // Whether the name is met for the first time.
    bool nouveau(QByteArrayView nom) {
        const std::string_view cle(nom.data(), static_cast<size_t>(nom.size()));
        // Records of one name mostly follow each other.
        if (cle == m_precedent)
            return false;
        const auto connu = m_vus.find(cle);
        if (connu != m_vus.end()) {
            m_precedent = *connu;
            return false;
        }
        // The set holds views of the kept copies, whose bytes stay put while
        // the list grows.
        m_copies.append(nom.toByteArray());
        m_precedent =
            *m_vus.insert(std::string_view(m_copies.constLast().constData(), cle.size())).first;
        return true;
    }

private:
    QList<QByteArray> m_copies;
    std::unordered_set<std::string_view> m_vus;
    std::string_view m_precedent;
};

// One level of the cascade read in a pass: the distinct names of a list, and
// the one of them that the list, once sorted, puts first.
struct Niveau {
    NomsDistincts distincts;
    QStringList noms;
    QByteArray premier;
    QString premierTexte;
};
} // namespace

// Each name new to a list is compared with the first so far; a new first
// starts the levels below over, which loses nothing, since a name's first
// record is also the first record of everything below it.
LectureCascade::LectureCascade(const QString& archive, const std::optional<QByteArray>& rubrique,
                               const Ordre& avant)
    : m_haut(rubrique ? ListesCatalogue::Categories : ListesCatalogue::Rubriques) {
    std::array<Niveau, 2> niveaux;
    try {
        LecteurArchive lecteur(archive);
        while (!lecteur.finFichier()) {
            const LecteurArchive::ChampsBruts& champs = lecteur.litBrut();
            if (rubrique && !egal(champs[0], *rubrique))
                continue;
            bool dansLePremier = true;
            for (int champ = m_haut; champ <= ListesCatalogue::Categories && dansLePremier;
                 ++champ) {
                const QByteArrayView nom = champs[champ];
                Niveau& niveau = niveaux[champ];
                if (nom.isEmpty()) {
                    dansLePremier = false;
                    break;
                }
                if (niveau.distincts.nouveau(nom)) {
                    niveau.noms << CodageArchive::decode(nom);
                    if (niveau.premierTexte.isNull() ||
                        avant(niveau.noms.constLast(), niveau.premierTexte)) {
                        niveau.premier = nom.toByteArray();
                        niveau.premierTexte = niveau.noms.constLast();
                        for (int dessous = champ + 1; dessous <= ListesCatalogue::Categories;
                             ++dessous)
                            niveaux[dessous] = Niveau();
                        m_contenus.vide();
                    }
                }
                dansLePremier = egal(nom, niveau.premier);
            }
            if (dansLePremier && !champs[ListesCatalogue::Contenus].isEmpty())
                m_contenus.ajouteOctets(champs[ListesCatalogue::Contenus]);
        }
    } catch (...) {
        m_erreur = std::current_exception();
    }
    for (size_t champ = 0; champ < niveaux.size(); ++champ) {
        m_noms[champ] = std::move(niveaux[champ].noms);
        m_premiers[champ] = std::move(niveaux[champ].premierTexte);
    }
}

// When the lists agree on which entry is first, it is chosen without the
// cascade reading the archive again.
void LectureCascade::remplit(ListesCatalogue& listes) {
    listes.ajoute(static_cast<ListesCatalogue::Liste>(m_haut), m_noms[static_cast<size_t>(m_haut)]);
    if (m_erreur)
        std::rethrow_exception(m_erreur);
    for (int champ = m_haut; champ <= ListesCatalogue::Categories; ++champ) {
        const auto liste = static_cast<ListesCatalogue::Liste>(champ);
        if (listes.nombre(liste) == 0)
            return;
        if (listes.texte(liste, 0) != m_premiers[static_cast<size_t>(champ)]) {
            listes.choisit(liste, 0);
            return;
        }
        listes.choisitSansCascade(liste, 0);
        if (champ + 1 <= ListesCatalogue::Categories)
            listes.ajoute(static_cast<ListesCatalogue::Liste>(champ + 1),
                          m_noms[static_cast<size_t>(champ + 1)]);
        else
            listes.ajouteBloc(ListesCatalogue::Contenus, std::move(m_contenus));
    }
}
