#include "plateforme/AppelsSysteme.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
struct Panne {
    int etape = 0;
    int erreur = 0;
    int appels = 0;
    bool survenue = false;
    // A short write was made; the next write fails.
    bool ecritureEnAttente = false;
    bool arret = false;
};
Panne panne;

// Counts the call; true when it is the one to fail, errno then set.
bool echoue() {
    if (panne.etape <= 0)
        return false;
    if (++panne.appels != panne.etape)
        return false;
    if (panne.arret)
        ::kill(::getpid(), SIGKILL);
    panne.survenue = true;
    errno = panne.erreur;
    return true;
}

// Same for a call that writes: a full disk takes half first.
bool echoueEcriture(size_t& taille) {
    if (panne.ecritureEnAttente) {
        panne.ecritureEnAttente = false;
        errno = panne.erreur;
        return true;
    }
    if (!echoue())
        return false;
    if (panne.erreur == ENOSPC && taille > 1) {
        taille /= 2;
        panne.ecritureEnAttente = true;
        return false;
    }
    return true;
}
} // namespace

int AppelsSysteme::ouvre(const char* chemin, int drapeaux, mode_t mode) {
    if (echoue())
        return -1;
    int fd;
    do
        fd = ::open(chemin, drapeaux | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

ssize_t AppelsSysteme::lit(int fd, void* tampon, size_t taille) {
    if (echoue())
        return -1;
    ssize_t lus;
    do
        lus = ::read(fd, tampon, taille);
    while (lus < 0 && errno == EINTR);
    return lus;
}

ssize_t AppelsSysteme::ecrit(int fd, const void* donnees, size_t taille) {
    if (echoueEcriture(taille))
        return -1;
    ssize_t ecrits;
    do
        ecrits = ::write(fd, donnees, taille);
    while (ecrits < 0 && errno == EINTR);
    return ecrits;
}

ssize_t AppelsSysteme::ecritA(int fd, const void* donnees, size_t taille, off_t position) {
    if (echoueEcriture(taille))
        return -1;
    ssize_t ecrits;
    do
        ecrits = ::pwrite(fd, donnees, taille, position);
    while (ecrits < 0 && errno == EINTR);
    return ecrits;
}

int AppelsSysteme::ecritToutA(int fd, const char* donnees, qsizetype taille, off_t position) {
    while (taille > 0) {
        const ssize_t n = ecritA(fd, donnees, static_cast<size_t>(taille), position);
        if (n < 0)
            return errno;
        donnees += n;
        taille -= n;
        position += n;
    }
    return 0;
}

ssize_t AppelsSysteme::copieEntre(int source, int cible, size_t taille) {
    if (echoueEcriture(taille))
        return -1;
    ssize_t copies;
    do
        copies = ::copy_file_range(source, nullptr, cible, nullptr, taille, 0);
    while (copies < 0 && errno == EINTR);
    // Nothing was left to copy: the full disk shows at once.
    if (copies == 0 && panne.ecritureEnAttente) {
        panne.ecritureEnAttente = false;
        errno = panne.erreur;
        return -1;
    }
    return copies;
}

int AppelsSysteme::synchronise(int fd) {
    if (echoue())
        return -1;
    return ::fsync(fd);
}

int AppelsSysteme::tronque(int fd, off_t taille) {
    if (echoue())
        return -1;
    int resultat;
    do
        resultat = ::ftruncate(fd, taille);
    while (resultat < 0 && errno == EINTR);
    return resultat;
}

int AppelsSysteme::changeMode(int fd, mode_t mode) {
    if (echoue())
        return -1;
    return ::fchmod(fd, mode);
}

int AppelsSysteme::renomme(const char* ancien, const char* nouveau) {
    if (echoue())
        return -1;
    return ::rename(ancien, nouveau);
}

int AppelsSysteme::supprime(const char* chemin) {
    if (echoue())
        return -1;
    return ::unlink(chemin);
}

int AppelsSysteme::ferme(int fd) {
    if (echoue()) {
        // The descriptor is released all the same, as close does on error.
        ::close(fd);
        errno = panne.erreur;
        return -1;
    }
    return ::close(fd);
}

int AppelsSysteme::synchroniseEtFerme(int& fd) {
    const int descripteur = fd;
    fd = -1;
    if (synchronise(descripteur) != 0) {
        const int erreur = errno;
        ::close(descripteur);
        errno = erreur;
        return -1;
    }
    return ferme(descripteur);
}

int AppelsSysteme::synchroniseDossier(const char* dossier) {
    const int fd = ouvre(dossier, O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return -1;
    const int resultat = synchronise(fd);
    const int erreur = errno;
    ::close(fd);
    errno = erreur;
    return resultat;
}

void AppelsSysteme::arme(int etape, int erreur) {
    panne = Panne{etape, erreur, 0, false, false};
}

void AppelsSysteme::armeArret(int etape) {
    panne = Panne{etape, 0, 0, false, false, true};
}

void AppelsSysteme::desarme() {
    panne = Panne{};
}

bool AppelsSysteme::panneSurvenue() {
    return panne.survenue;
}
