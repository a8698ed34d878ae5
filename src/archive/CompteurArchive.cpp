#include "archive/CompteurArchive.h"

#include "archive/BorneLecture.h"
#include "archive/LecteurArchive.h"
#include "archive/LectureEnParties.h"
#include "archive/PassageEnregistrements.h"
#include "plateforme/ErreurRangix.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
using Passage = PassageEnregistrements;

// Only whether the fields are empty matters: nothing is decoded.
void ajoute(CompteurArchive& compteur, const LecteurArchive::ChampsBruts& champs) {
    if (champs[1].isEmpty())
        ++compteur.rubriques;
    else if (champs[2].isEmpty())
        ++compteur.categories;
    else
        ++compteur.contenus;
}

// Closes the descriptor however the count ends.
struct Descripteur {
    int fd;
    ~Descripteur() {
        if (fd >= 0)
            ::close(fd);
    }
};

// Counts the records that start from debut, itself a record's start, and
// before fin: those as the program writes them on their quotes alone, the
// rest field by field from the first of another form on. The buffer is kept
// by the caller across stretches, so that its pages are touched once.
Passage::Bornes compteTroncon(int fd, const QString& archive, qint64 debut, qint64 fin,
                              qsizetype tampon, CompteurArchive& compteur, QByteArray& octets) {
    Passage::Bornes bornes;
    Passage::Tampon t(fd, octets, debut, tampon);
    for (;;) {
        const Passage::Arret arret = Passage::compte(t.donnees(), t.n, t.r, fin - t.base, compteur);
        if (bornes.premier == Passage::Fin && arret.r > t.r)
            bornes.premier = t.base + t.r;
        t.r = arret.r;
        switch (t.apres(arret.fin)) {
        case Passage::Tampon::Suite::Suivant:
            bornes.suivant = t.base + t.r;
            return bornes;
        case Passage::Tampon::Suite::Termine:
            return bornes;
        case Passage::Tampon::Suite::ChampParChamp:
            t.litChampParChamp(fd, archive, fin, std::max<qsizetype>(tampon, 64), bornes,
                               [&](const LecteurArchive::ChampsBruts& champs,
                                   const LecteurArchive&) { ajoute(compteur, champs); });
            return bornes;
        case Passage::Tampon::Suite::Lire:
            t.avance(fd, archive);
            break;
        }
    }
}
} // namespace

CompteurArchive CompteurArchive::compte(const QString& archive, qsizetype tampon) {
    // A FIFO would block the open, a device never end: neither is read.
    const Descripteur fichier{
        ::open(QFile::encodeName(archive).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (fichier.fd < 0)
        throw ErreurRangix::depuisErrno(errno, archive);
    struct stat etat {};
    if (::fstat(fichier.fd, &etat) != 0 || !S_ISREG(etat.st_mode))
        throw ErreurRangix::pasUnFichier(archive);
    const qint64 taille = BorneLecture::taille(etat);
    // A large file is counted in parts side by side, as the deep search reads it.
    const int fils = LectureEnParties::filsPour(taille);
    if (fils > 1) {
        // Each part's own, alone on its cache line: the parts count side by side.
        struct alignas(64) Partie {
            CompteurArchive compte;
            Passage::Bornes bornes;
            bool erreur = false;
        };
        const std::vector<qint64> debuts =
            LectureEnParties::debuts(fichier.fd, taille, fils * LectureEnParties::TronconsParFil);
        std::vector<Partie> lues(debuts.size());
        LectureEnParties::litTroncons(
            debuts, Passage::Fin, fils,
            [&](std::size_t p, qint64 debut, qint64 fin, QByteArray& octets) {
                try {
                    lues[p].bornes = compteTroncon(fichier.fd, archive, debut, fin, tampon,
                                                   lues[p].compte, octets);
                } catch (...) {
                    lues[p].erreur = true;
                }
            });
        // The parts serve only when each ends where the next begins.
        bool jointes = true;
        CompteurArchive resultat;
        for (std::size_t p = 0; p < lues.size(); ++p) {
            jointes =
                jointes && !lues[p].erreur &&
                (p + 1 == lues.size() || lues[p].bornes.suivant == lues[p + 1].bornes.premier);
            resultat.rubriques += lues[p].compte.rubriques;
            resultat.categories += lues[p].compte.categories;
            resultat.contenus += lues[p].compte.contenus;
        }
        if (jointes)
            return resultat;
    }
    CompteurArchive resultat;
    QByteArray octets;
    compteTroncon(fichier.fd, archive, 0, Passage::Fin, tampon, resultat, octets);
    return resultat;
}
