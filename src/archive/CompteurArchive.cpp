#include "archive/CompteurArchive.h"

#include "archive/LecteurArchive.h"
#include "archive/LectureEnParties.h"
#include "archive/Parallele.h"
#include "plateforme/ErreurRangix.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
// Only whether the fields are empty matters: nothing is decoded.
void ajoute(CompteurArchive& compteur, const LecteurArchive::ChampsBruts& champs) {
    if (champs[1].isEmpty())
        ++compteur.rubriques;
    else if (champs[2].isEmpty())
        ++compteur.categories;
    else
        ++compteur.contenus;
}

// One part's counts, alone on its cache line: the parts add to theirs at every
// record, side by side.
struct alignas(64) ComptePartie {
    CompteurArchive compte;
};

// Closes the descriptor however the count ends.
struct Descripteur {
    int fd;
    ~Descripteur() {
        if (fd >= 0)
            ::close(fd);
    }
};
} // namespace

CompteurArchive CompteurArchive::compte(const QString& archive) {
    // A FIFO would block the open, a device never end: neither is read.
    const Descripteur fichier{
        ::open(QFile::encodeName(archive).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (fichier.fd < 0)
        throw ErreurRangix::depuisErrno(errno, archive);
    struct stat etat {};
    if (::fstat(fichier.fd, &etat) != 0 || !S_ISREG(etat.st_mode))
        throw ErreurRangix::pasUnFichier(archive);
    const qint64 taille = etat.st_size;
    // A large file is counted in parts side by side, as the searches read it.
    const int parties = taille >= (qint64(1) << 23) ? Parallele::parties() : 1;
    if (parties > 1) {
        std::vector<ComptePartie> comptes(static_cast<std::size_t>(parties));
        const int lues = LectureEnParties::lit(
            fichier.fd, archive, LectureEnParties::debuts(fichier.fd, taille, parties),
            [&](int partie, const LecteurArchive::ChampsBruts& champs, const LecteurArchive&) {
                ajoute(comptes[static_cast<std::size_t>(partie)].compte, champs);
            },
            LectureEnParties::TamponCourt);
        if (lues > 0) {
            CompteurArchive resultat;
            for (const auto& [c] : comptes) {
                resultat.rubriques += c.rubriques;
                resultat.categories += c.categories;
                resultat.contenus += c.contenus;
            }
            return resultat;
        }
    }
    CompteurArchive resultat;
    LecteurArchive lecteur(fichier.fd, archive, 0, LectureEnParties::TamponCourt);
    while (!lecteur.finFichier())
        ajoute(resultat, lecteur.litBrut());
    return resultat;
}
