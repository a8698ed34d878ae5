#include "archive/BorneLecture.h"

#include <atomic>
#include <cerrno>
#include <unistd.h>

namespace {
struct Borne {
    std::atomic<bool> active{false};
    dev_t peripherique = 0;
    ino_t noeud = 0;
    qint64 taille = 0;
};
// Set before the reading threads start, and read by them only.
Borne& borne() {
    static Borne b;
    return b;
}

bool concerne(const struct stat& fichier) {
    const Borne& b = borne();
    return b.active.load(std::memory_order_acquire) && fichier.st_dev == b.peripherique &&
           fichier.st_ino == b.noeud;
}
} // namespace

void BorneLecture::fixe(const struct stat& fichier, qint64 taille) {
    Borne& b = borne();
    b.active.store(false, std::memory_order_release);
    b.peripherique = fichier.st_dev;
    b.noeud = fichier.st_ino;
    b.taille = taille;
    b.active.store(true, std::memory_order_release);
}

void BorneLecture::leve() {
    borne().active.store(false, std::memory_order_release);
}

qint64 BorneLecture::taille(const struct stat& fichier) {
    return concerne(fichier) ? qMin<qint64>(fichier.st_size, borne().taille) : fichier.st_size;
}

ssize_t BorneLecture::lit(int fd, char* cible, qsizetype taille, qint64 position) {
    // A read that stays short of the bound needs not know which file it reads:
    // only the one that reaches past it looks.
    if (borne().active.load(std::memory_order_acquire) && position + taille > borne().taille) {
        struct stat etat {};
        if (::fstat(fd, &etat) == 0 && concerne(etat))
            taille = qBound<qint64>(0, borne().taille - position, taille);
    }
    ssize_t lus;
    do
        lus = ::pread(fd, cible, static_cast<size_t>(taille), position);
    while (lus < 0 && errno == EINTR);
    return lus;
}
