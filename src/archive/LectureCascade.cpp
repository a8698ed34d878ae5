#include "archive/LectureCascade.h"

#include "archive/BorneLecture.h"
#include "archive/CodageArchive.h"
#include "archive/LecteurArchive.h"
#include "archive/LectureEnParties.h"
#include "archive/OrdreNoms.h"
#include "archive/Parallele.h"
#include "archive/ReserveNoms.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
// The shortest content record: three one-letter names, four empty fields,
// their quotes and commas, and the line end.
constexpr qint64 TailleMinimaleContenu = 25;
// Beyond this, the list of contents grows as it goes.
constexpr qint64 ContenusPrevusAuPlus = qint64(1) << 22;

bool egal(QByteArrayView brut, QByteArrayView nom) {
    return brut.size() == nom.size() && std::memcmp(brut.data(), nom.data(), nom.size()) == 0;
}

// One level of the cascade read in a pass: the distinct names of a list, and
// the one of them that the list, once sorted, puts first.
struct Niveau {
    ReserveNoms distincts;
    QStringList noms;
    QByteArray premier;
    QString premierTexte;
};
} // namespace

// One pass's state. Each name new to a list is compared with the first so
// far; a new first starts the levels below over, which loses nothing, since
// a name's first record is also the first record of everything below it.
struct LectureCascade::Passe {
    int haut;
    const std::optional<QByteArray>& rubrique;
    const Ordre& avant;
    std::array<Niveau, 2> niveaux;
    BlocNoms contenus;
    // The contents weighed and sorted on the reading's thread, once read: a
    // long list is in order before the window asks for it.
    OrdreNoms::Lot lot;

    void lit(const LecteurArchive::ChampsBruts& champs) {
        if (rubrique && !egal(champs[0], *rubrique))
            return;
        bool dansLePremier = true;
        for (int champ = haut; champ <= ListesCatalogue::Categories && dansLePremier; ++champ) {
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
                    for (int dessous = champ + 1; dessous <= ListesCatalogue::Categories; ++dessous)
                        niveaux[dessous] = Niveau();
                    contenus.vide();
                }
            }
            dansLePremier = egal(nom, niveau.premier);
        }
        if (dansLePremier && !champs[ListesCatalogue::Contenus].isEmpty())
            contenus.ajouteOctets(champs[ListesCatalogue::Contenus]);
    }

    // The contents that so many bytes can hold at most, within reason.
    void prevoit(qint64 octets) {
        contenus.prevoit(
            static_cast<qsizetype>(std::min(octets / TailleMinimaleContenu, ContenusPrevusAuPlus)),
            static_cast<qsizetype>(octets));
    }

    void trie() {
        lot.prevoit(contenus.nombre());
        for (qsizetype i = 0; i < contenus.nombre(); ++i)
            lot.ajouteOctets(contenus.octets(i));
        lot.trie([this](qsizetype i) { return CodageArchive::decode(contenus.octets(i)); });
    }
};

LectureCascade::LectureCascade(int haut) : m_haut(haut) {}

LectureCascade::LectureCascade(const QString& archive, const std::optional<QByteArray>& rubrique,
                               const Ordre& avant)
    : m_haut(rubrique ? ListesCatalogue::Categories : ListesCatalogue::Rubriques) {
    Passe passe{m_haut, rubrique, avant, {}, {}, {}};
    try {
        LecteurArchive lecteur(archive);
        while (!lecteur.finFichier())
            passe.lit(lecteur.litBrut());
    } catch (...) {
        m_erreur = std::current_exception();
    }
    for (size_t champ = 0; champ < passe.niveaux.size(); ++champ) {
        m_noms[champ] = std::move(passe.niveaux[champ].noms);
        m_premiers[champ] = std::move(passe.niveaux[champ].premierTexte);
    }
    // The contents of a reading cut short never reach the lists.
    if (m_erreur)
        return;
    passe.trie();
    m_contenus = std::move(passe.contenus);
    m_contenus.fixeOrdre(OrdreNoms::fusionne(
        {&passe.lot}, [this](qsizetype i) { return CodageArchive::decode(m_contenus.octets(i)); }));
}

std::optional<LectureCascade> LectureCascade::enParties(const QString& archive, const Ordre& avant,
                                                        int parties) {
    const int fd =
        ::open(QFile::encodeName(archive).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct Fermeture {
        int fd;
        ~Fermeture() { ::close(fd); }
    } fermeture{fd};
    struct stat etat {};
    if (::fstat(fd, &etat) != 0 || !S_ISREG(etat.st_mode))
        return std::nullopt;
    const qint64 taille = BorneLecture::taille(etat);
    const std::vector<qint64> debuts = LectureEnParties::debuts(fd, taille, parties);
    const std::optional<QByteArray> toutes;
    std::vector<std::unique_ptr<Passe>> passes(debuts.size());
    for (size_t k = 0; k < passes.size(); ++k) {
        passes[k].reset(new Passe{ListesCatalogue::Rubriques, toutes, avant, {}, {}, {}});
        passes[k]->prevoit((k + 1 < debuts.size() ? debuts[k + 1] : taille) - debuts[k]);
    }
    if (LectureEnParties::lit(
            fd, archive, debuts,
            [&](int k, const LecteurArchive::ChampsBruts& champs, const LecteurArchive&) {
                passes[static_cast<size_t>(k)]->lit(champs);
            }) == 0)
        return std::nullopt;
    try {
        // Each part sorts its own contents on a thread of its own.
        Parallele::execute(static_cast<int>(passes.size()),
                           [&](int k) { passes[static_cast<size_t>(k)]->trie(); });
    } catch (...) {
        return std::nullopt;
    }

    // The first rubrique is the first of the parts' firsts; only the parts
    // that hold it know its catégories, and only those whose first catégorie
    // is its first hold its contents.
    LectureCascade lecture(ListesCatalogue::Rubriques);
    for (int champ = 0; champ <= ListesCatalogue::Categories; ++champ) {
        const auto niveau = static_cast<size_t>(champ);
        QSet<QString> vus;
        for (const auto& passe : passes) {
            Niveau& n = passe->niveaux[niveau];
            if (champ > 0 && passe->niveaux[0].premierTexte != lecture.m_premiers[0])
                continue;
            for (QString& nom : n.noms) {
                if (!vus.contains(nom)) {
                    vus.insert(nom);
                    lecture.m_noms[niveau] << std::move(nom);
                }
            }
            if (!n.premierTexte.isNull() && (lecture.m_premiers[niveau].isNull() ||
                                             avant(n.premierTexte, lecture.m_premiers[niveau])))
                lecture.m_premiers[niveau] = n.premierTexte;
        }
    }
    // Each part sorted its own contents on its thread: they merge.
    std::vector<const OrdreNoms::Lot*> lots;
    for (const auto& passe : passes) {
        const auto& niveaux = passe->niveaux;
        if (!lecture.m_premiers[1].isNull() && niveaux[0].premierTexte == lecture.m_premiers[0] &&
            niveaux[1].premierTexte == lecture.m_premiers[1]) {
            lecture.m_contenus.ajoute(std::move(passe->contenus));
            lots.push_back(&passe->lot);
        }
    }
    const BlocNoms& contenus = lecture.m_contenus;
    lecture.m_contenus.fixeOrdre(OrdreNoms::fusionne(
        lots, [&](qsizetype i) { return CodageArchive::decode(contenus.octets(i)); }));
    return lecture;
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
