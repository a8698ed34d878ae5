#include "plateforme/ServicesFichiers.h"

#include "plateforme/ErreurPlateforme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QByteArray nomSysteme(const QString& chemin) {
    return QFile::encodeName(chemin);
}

[[noreturn]] void leveErrno(const QString& chemin) {
    throw ErreurPlateforme::depuisErrno(errno, chemin);
}

void ouvreEtFerme(const QString& chemin, int mode) {
    const int fd = ::open(nomSysteme(chemin).constData(), mode | O_CLOEXEC, 0666);
    if (fd < 0)
        leveErrno(chemin);
    ::close(fd);
}
} // namespace

bool ServicesFichiers::existe(const QString& chemin) {
    struct stat etat {};
    return ::stat(nomSysteme(chemin).constData(), &etat) == 0 && S_ISREG(etat.st_mode);
}

void ServicesFichiers::creeSiAbsent(const QString& chemin) {
    ouvreEtFerme(chemin, O_WRONLY | O_CREAT | O_APPEND);
}

void ServicesFichiers::creeVide(const QString& chemin) {
    ouvreEtFerme(chemin, O_WRONLY | O_CREAT | O_TRUNC);
}

void ServicesFichiers::copie(const QString& source, const QString& destination) {
    const int fd = ::open(nomSysteme(source).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        leveErrno(source);
    struct Fermeture {
        int fd;
        ~Fermeture() { ::close(fd); }
    } fermeture{fd};

    QSaveFile cible(destination);
    // Replacing through a link or a read-only folder must not fall back on an
    // unsafe in-place write.
    cible.setDirectWriteFallback(false);
    if (!cible.open(QIODevice::WriteOnly)) {
        const int erreur = QFileInfo(destination).absoluteDir().exists() ? EACCES : ENOTDIR;
        throw ErreurPlateforme::depuisErrno(erreur, destination);
    }
    QByteArray tampon(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t lus = ::read(fd, tampon.data(), static_cast<size_t>(tampon.size()));
        if (lus < 0) {
            if (errno == EINTR)
                continue;
            const int erreur = errno;
            cible.cancelWriting();
            throw ErreurPlateforme::depuisErrno(erreur, source);
        }
        if (lus == 0)
            break;
        if (cible.write(tampon.constData(), lus) != lus) {
            cible.cancelWriting();
            throw ErreurPlateforme::depuisErrno(ENOSPC, destination);
        }
    }
    if (!cible.commit())
        throw ErreurPlateforme(
            ErreurPlateforme::ErreurEntreeSortie,
            QStringLiteral("Impossible d'écrire %1 : %2").arg(destination, cible.errorString()));
}

void ServicesFichiers::efface(const QString& chemin) {
    if (::unlink(nomSysteme(chemin).constData()) != 0)
        leveErrno(chemin);
}

void ServicesFichiers::remplace(const QString& source, const QString& destination) {
    if (::rename(nomSysteme(source).constData(), nomSysteme(destination).constData()) == 0)
        return;
    if (errno != EXDEV)
        leveErrno(destination);
    // Another file system: copy beside the destination, then swap in one step.
    copie(source, destination);
    ::unlink(nomSysteme(source).constData());
}
