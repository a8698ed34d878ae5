#include "archive/LectureCascade.h"

#include "archive/CodageArchive.h"
#include "archive/LecteurArchive.h"
#include "archive/OrdreNoms.h"
#include "archive/Parallele.h"

#include <QFile>
#include <QSet>

#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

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
    const qint64 taille = etat.st_size;
    // Each part starts where a record most likely starts: after a quote and a
    // line end, at a quote (a comment's own line ends hold no quote). A part
    // reads the records that start before the next part's start, and the one
    // after, whose start must be where the next part began: else the guess
    // was wrong and the parts are of no use.
    constexpr qint64 Fin = std::numeric_limits<qint64>::max();
    std::vector<qint64> debuts{0};
    QByteArray bloc(1 << 16, Qt::Uninitialized);
    for (int k = 1; k < parties; ++k) {
        const qint64 depuis = taille * k / parties;
        const ssize_t lus = ::pread(fd, bloc.data(), static_cast<size_t>(bloc.size()), depuis);
        const char* o = bloc.constData();
        for (ssize_t i = 1; i + 1 < lus; ++i) {
            if (o[i] != '\n' || o[i + 1] != '"')
                continue;
            const ssize_t precedent = o[i - 1] == '\r' ? i - 2 : i - 1;
            if (precedent >= 0 && o[precedent] == '"') {
                if (depuis + i + 1 > debuts.back())
                    debuts.push_back(depuis + i + 1);
                break;
            }
        }
    }
    const std::optional<QByteArray> toutes;
    struct Partie {
        std::unique_ptr<Passe> passe;
        qint64 premier = Fin;
        qint64 suivant = Fin;
        bool erreur = false;
    };
    std::vector<Partie> resultats(debuts.size());
    const auto litPartie = [&](size_t k) {
        Partie& partie = resultats[k];
        partie.passe.reset(new Passe{ListesCatalogue::Rubriques, toutes, avant, {}, {}, {}});
        const qint64 fin = k + 1 < debuts.size() ? debuts[k + 1] : Fin;
        try {
            // Parts read side by side: smaller buffers keep the peak down.
            LecteurArchive lecteur(fd, archive, debuts[k], 1 << 18);
            while (!lecteur.finFichier()) {
                const LecteurArchive::ChampsBruts& champs = lecteur.litBrut();
                const qint64 debut = lecteur.debutEnregistrement();
                if (debut >= fin) {
                    partie.suivant = debut;
                    break;
                }
                if (partie.premier == Fin)
                    partie.premier = debut;
                partie.passe->lit(champs);
            }
            partie.passe->trie();
        } catch (...) {
            partie.erreur = true;
        }
    };
    Parallele::execute(static_cast<int>(debuts.size()),
                       [&](int k) { litPartie(static_cast<size_t>(k)); });
    for (size_t k = 0; k < resultats.size(); ++k) {
        if (resultats[k].erreur ||
            (k + 1 < resultats.size() && resultats[k].suivant != resultats[k + 1].premier))
            return std::nullopt;
    }

    // The first rubrique is the first of the parts' firsts; only the parts
    // that hold it know its catégories, and only those whose first catégorie
    // is its first hold its contents.
    LectureCascade lecture(ListesCatalogue::Rubriques);
    for (int champ = 0; champ <= ListesCatalogue::Categories; ++champ) {
        const auto niveau = static_cast<size_t>(champ);
        QSet<QString> vus;
        for (Partie& partie : resultats) {
            Niveau& n = partie.passe->niveaux[niveau];
            if (champ > 0 && partie.passe->niveaux[0].premierTexte != lecture.m_premiers[0])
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
    for (Partie& partie : resultats) {
        const auto& niveaux = partie.passe->niveaux;
        if (!lecture.m_premiers[1].isNull() && niveaux[0].premierTexte == lecture.m_premiers[0] &&
            niveaux[1].premierTexte == lecture.m_premiers[1]) {
            lecture.m_contenus.ajoute(std::move(partie.passe->contenus));
            lots.push_back(&partie.passe->lot);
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
