#include "archive/CompteurArchive.h"

#include "archive/LecteurArchive.h"
#include "archive/LectureEnParties.h"
#include "archive/PassageEnregistrements.h"
#include "plateforme/ErreurRangix.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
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

// The rest of the stretch, from position on, read field by field.
void compteChampParChamp(int fd, const QString& archive, qint64 position, qint64 fin,
                         qsizetype tampon, CompteurArchive& compteur, Passage::Bornes& bornes) {
    LecteurArchive lecteur(fd, archive, position, tampon);
    while (!lecteur.finFichier()) {
        const LecteurArchive::ChampsBruts& champs = lecteur.litBrut();
        const qint64 debut = lecteur.debutEnregistrement();
        if (debut >= fin) {
            bornes.suivant = debut;
            return;
        }
        if (bornes.premier == Passage::Fin)
            bornes.premier = debut;
        ajoute(compteur, champs);
    }
}

// Counts the records that start from debut, itself a record's start, and
// before fin: those as the program writes them on their quotes alone, the
// rest field by field from the first of another form on. The buffer is kept
// by the caller across stretches, so that its pages are touched once.
Passage::Bornes compteTroncon(int fd, const QString& archive, qint64 debut, qint64 fin,
                              qsizetype tampon, CompteurArchive& compteur, QByteArray& octets) {
    Passage::Bornes bornes;
    debut = Passage::premierEnregistrement(fd, debut);
    tampon = std::max<qsizetype>(tampon, 64);
    if (octets.size() < tampon + Passage::Marge)
        octets.resize(tampon + Passage::Marge);
    // The buffer holds the file's bytes from base, n of them; the record
    // being counted starts at r.
    qint64 base = debut;
    qsizetype n = 0;
    qsizetype r = 0;
    bool finAtteinte = false;
    for (;;) {
        const char* o = octets.constData();
        const Passage::Arret arret = Passage::compte(o, n, r, fin - base, compteur);
        if (bornes.premier == Passage::Fin && arret.r > r)
            bornes.premier = base + r;
        r = arret.r;
        if (arret.fin == Passage::Borne) {
            // A record starts there, unless only white space is left: one
            // more look, field by field, decides.
            if (r < n && o[r] == '"')
                bornes.suivant = base + r;
            else
                compteChampParChamp(fd, archive, base + r, fin, tampon, compteur, bornes);
            return bornes;
        }
        if (r >= n && finAtteinte)
            return bornes;
        if (arret.fin == Passage::Autre || finAtteinte) {
            compteChampParChamp(fd, archive, base + r, fin, tampon, compteur, bornes);
            return bornes;
        }
        // The record goes on past the buffer: what is left of it moves to
        // the front, and the buffer grows if it was already there.
        if (r > 0) {
            std::memmove(octets.data(), o + r, static_cast<size_t>(n - r));
            n -= r;
            base += r;
            r = 0;
        }
        if (n == octets.size() - Passage::Marge)
            octets.resize((octets.size() - Passage::Marge) * 2 + Passage::Marge);
        const ssize_t lus =
            Passage::lit(fd, octets.data() + n, octets.size() - Passage::Marge - n, base + n);
        if (lus < 0)
            throw ErreurRangix::depuisErrno(errno, archive);
        if (lus == 0)
            finAtteinte = true;
        n += lus;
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
    const qint64 taille = etat.st_size;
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
