#include "plateforme/ServicesFichiers.h"

#include "plateforme/AppelsSysteme.h"
#include "plateforme/ErreurRangix.h"
#include "plateforme/RemplacementFichier.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QByteArray nomSysteme(const QString& chemin) {
    return QFile::encodeName(chemin);
}

[[noreturn]] void leveErrno(const QString& chemin) {
    throw ErreurRangix::depuisErrno(errno, chemin);
}

struct Descripteur {
    int fd;
    ~Descripteur() {
        if (fd >= 0)
            ::close(fd);
    }
};

// Large enough that a copy takes few calls, small enough that the disk
// starts writing early.
constexpr size_t MorceauCopie = size_t(8) << 20;

// copy_file_range cannot join these two files: the bytes go through memory.
bool copieParLaMemoire(int erreur) {
    return erreur == EXDEV || erreur == ENOSYS || erreur == EINVAL || erreur == EOPNOTSUPP ||
           erreur == EBADF;
}
} // namespace

bool ServicesFichiers::existe(const QString& chemin) {
    struct stat etat {};
    return ::stat(nomSysteme(chemin).constData(), &etat) == 0 && S_ISREG(etat.st_mode);
}

void ServicesFichiers::creeSiAbsent(const QString& chemin) {
    const int fd = AppelsSysteme::ouvre(nomSysteme(chemin).constData(),
                                        O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK, 0666);
    if (fd < 0) {
        // A FIFO with nobody reading it.
        if (errno == ENXIO)
            throw ErreurRangix::pasUnFichier(chemin);
        leveErrno(chemin);
    }
    struct stat etat {};
    const bool ordinaire = ::fstat(fd, &etat) == 0 && S_ISREG(etat.st_mode);
    if (AppelsSysteme::ferme(fd) != 0)
        leveErrno(chemin);
    if (!ordinaire)
        throw ErreurRangix::pasUnFichier(chemin);
}

bool ServicesFichiers::autreQuUnFichier(const QString& chemin) {
    struct stat etat {};
    return ::stat(nomSysteme(chemin).constData(), &etat) == 0 && !S_ISREG(etat.st_mode);
}

void ServicesFichiers::copie(const QString& source, const QString& destination) {
    prepareCopie(source, destination)->valide();
}

std::unique_ptr<RemplacementFichier> ServicesFichiers::prepareCopie(const QString& source,
                                                                    const QString& destination) {
    const Descripteur lecture{
        AppelsSysteme::ouvre(nomSysteme(source).constData(), O_RDONLY | O_NONBLOCK)};
    if (lecture.fd < 0)
        leveErrno(source);
    struct stat etat {};
    if (::fstat(lecture.fd, &etat) != 0 || !S_ISREG(etat.st_mode))
        throw ErreurRangix::pasUnFichier(source);
    auto preparee = std::make_unique<RemplacementFichier>(destination);
    RemplacementFichier& cible = *preparee;

    // The kernel copies without the bytes coming through the program, and
    // shares the blocks where the file system can. A long file goes by
    // pieces, each sent on to the disk once copied: the disk writes while
    // the next one is copied, and the flush that makes the copy durable has
    // less left to wait for.
    bool parLaMemoire = false;
    off_t copies = 0;
    for (;;) {
        const ssize_t morceau =
            AppelsSysteme::copieEntre(lecture.fd, cible.descripteur(), MorceauCopie);
        if (morceau == 0)
            break;
        if (morceau < 0) {
            if (copies == 0 && copieParLaMemoire(errno)) {
                parLaMemoire = true;
                break;
            }
            cible.echec(errno);
        }
        // Only begun here: the flush tells of any failure.
        ::sync_file_range(cible.descripteur(), copies, morceau, SYNC_FILE_RANGE_WRITE);
        copies += morceau;
    }
    if (parLaMemoire) {
        QByteArray tampon(1 << 20, Qt::Uninitialized);
        for (;;) {
            const ssize_t lus =
                AppelsSysteme::lit(lecture.fd, tampon.data(), static_cast<size_t>(tampon.size()));
            if (lus < 0)
                leveErrno(source);
            if (lus == 0)
                break;
            cible.ecrit(tampon.constData(), lus);
        }
    }
    cible.rendDurable();
    return preparee;
}

void ServicesFichiers::efface(const QString& chemin) {
    if (AppelsSysteme::supprime(nomSysteme(chemin).constData()) != 0)
        leveErrno(chemin);
}

bool ServicesFichiers::memeFichier(const QString& premier, const QString& second) {
    if (QFileInfo(premier).absoluteFilePath() == QFileInfo(second).absoluteFilePath())
        return true;
    struct stat a {};
    struct stat b {};
    return ::stat(nomSysteme(premier).constData(), &a) == 0 &&
           ::stat(nomSysteme(second).constData(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}
