#include "plateforme/IdentiteFichier.h"

#include <QFile>

#include <sys/stat.h>

std::optional<IdentiteFichier> IdentiteFichier::de(const QString& chemin) {
    struct stat etat {};
    if (::stat(QFile::encodeName(chemin).constData(), &etat) != 0)
        return std::nullopt;
    return depuis(etat);
}

std::optional<IdentiteFichier> IdentiteFichier::deDescripteur(int fd) {
    struct stat etat {};
    if (::fstat(fd, &etat) != 0)
        return std::nullopt;
    return depuis(etat);
}

IdentiteFichier IdentiteFichier::depuis(const struct stat& etat) {
    const auto ns = [](const timespec& t) {
        return std::int64_t(t.tv_sec) * 1000000000 + std::int64_t(t.tv_nsec);
    };
    IdentiteFichier identite;
    identite.m_peripherique = etat.st_dev;
    identite.m_inode = etat.st_ino;
    identite.m_taille = etat.st_size;
    identite.m_modification = ns(etat.st_mtim);
    identite.m_changement = ns(etat.st_ctim);
    return identite;
}
