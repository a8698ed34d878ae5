/*
 * Walks a folder tree through folder descriptors, so each sub-folder is opened relative to its
 * parent and not by a rebuilt path. explore() opens the root and reads its entries sorted by name.
 * For each top-level folder it calls parcourt, which recurses and returns the folder's total size.
 * Regular files go into m_fichiers with their path from the root, and top-level entries go into
 * m_entrees. Unreadable folders are gathered in m_illisibles. Cancellation is checked before each
 * entry, and the progress counters are atomics that other threads read.
 */
#include "disque/ExplorateurDisque.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
// A function-local static, so one opener serves every explorer in the process; it stays empty
// until fixeOuvertureDossier sets it.
ExplorateurDisque::OuvertureDossier& ouverture() {
    static ExplorateurDisque::OuvertureDossier instance;
    return instance;
}

int ouvreDossier(int parent, const char* nom) {
    if (ouverture())
        return ouverture()(parent, nom);
    // O_NOFOLLOW makes the open fail on a symbolic link, so a link is never entered as a folder.
    return ::openat(parent, nom, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

struct Entree {
    QByteArray nom;
    bool dossier = false;
};

// The entries of an open folder, in name order so that a disc always lists
// the same way. Takes the descriptor; null when the folder cannot be read.
DIR* litEntrees(int descripteur, std::vector<Entree>& entrees) {
    // On success the DIR owns the descriptor and closedir later closes both; on failure it is
    // closed here, so the caller never closes it.
    DIR* dossier = ::fdopendir(descripteur);
    if (!dossier) {
        ::close(descripteur);
        return nullptr;
    }
    while (const dirent* e = ::readdir(dossier)) {
        const char* nom = e->d_name;
        // "." and ".." are skipped, since descending into them would loop.
        if (nom[0] == '.' && (nom[1] == 0 || (nom[1] == '.' && nom[2] == 0)))
            continue;
        bool estDossier = e->d_type == DT_DIR;
        // Some file systems report no type; fstatat then decides without following links, so a
        // link to a folder does not count as a folder.
        if (e->d_type == DT_UNKNOWN) {
            struct stat etat {};
            estDossier = ::fstatat(::dirfd(dossier), nom, &etat, AT_SYMLINK_NOFOLLOW) == 0 &&
                         S_ISDIR(etat.st_mode);
        }
        entrees.push_back({QByteArray(nom), estDossier});
    }
    // QByteArray compares bytes, so the order does not depend on the locale.
    std::sort(entrees.begin(), entrees.end(),
              [](const Entree& a, const Entree& b) { return a.nom < b.nom; });
    // Returned open so the caller can open sub-folders and stat names relative to its dirfd; the
    // caller must closedir it.
    return dossier;
}
} // namespace

ExplorateurDisque::ExplorateurDisque(const QString& racine) : m_racine(racine) {}

void ExplorateurDisque::fixeOuvertureDossier(OuvertureDossier nouvelle) {
    ouverture() = std::move(nouvelle);
}

void ExplorateurDisque::explore() {
    // The root is opened without O_NOFOLLOW and without the replaceable opener, so a root given as
    // a link is followed.
    const int descripteur =
        ::open(QFile::encodeName(m_racine).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::vector<Entree> haut;
    DIR* dossier = descripteur < 0 ? nullptr : litEntrees(descripteur, haut);
    if (!dossier) {
        // A failure to open or to list the root both end here, with every list left empty.
        m_racineIllisible = true;
        return;
    }
    const int fd = ::dirfd(dossier);
    m_total.store(static_cast<int>(haut.size()));
    for (const Entree& entree : haut) {
        if (m_annule.load())
            break;
        if (entree.dossier) {
            const int sous = ouvreDossier(fd, entree.nom.constData());
            struct stat etat {};
            // fstat on the opened sub-folder gives the date its entry carries; a failure there
            // counts the folder as unreadable.
            if (sous < 0 || ::fstat(sous, &etat) != 0) {
                if (sous >= 0)
                    ::close(sous);
                m_illisibles << QFile::decodeName(entree.nom);
            } else {
                // The relative path ends with '/', so the recursion appends names directly; -1
                // means parcourt already recorded the folder, and no entry is added.
                const qint64 total = parcourt(sous, entree.nom + '/');
                if (total >= 0)
                    m_entrees.append(
                        {QFile::decodeName(entree.nom), total, etat.st_mtim.tv_sec, true});
            }
        } else {
            struct stat etat {};
            // Flag 0 follows links, so a link to a file is listed with its target's size, while
            // devices, sockets and links to folders are dropped.
            if (::fstatat(fd, entree.nom.constData(), &etat, 0) == 0 && S_ISREG(etat.st_mode)) {
                const Element fichier{QFile::decodeName(entree.nom), etat.st_size,
                                      etat.st_mtim.tv_sec, false};
                m_fichiers.append(fichier);
                m_entrees.append(fichier);
                m_lus.fetch_add(1, std::memory_order_relaxed);
            }
        }
        // Counted for every entry kept or dropped, so faites reaches the total unless cancelled.
        const int faites = m_faites.fetch_add(1) + 1;
        if (apresEntree)
            apresEntree(faites);
    }
    ::closedir(dossier);
    // The room grown for more files is given back: the list is kept as long
    // as the window.
    m_fichiers.squeeze();
}

qint64 ExplorateurDisque::parcourt(int descripteur, const QByteArray& relatif) {
    std::vector<Entree> entrees;
    DIR* dossier = litEntrees(descripteur, entrees);
    if (!dossier) {
        // chopped(1) removes the final '/' from the recorded name.
        m_illisibles << QFile::decodeName(relatif.chopped(1));
        return -1;
    }
    const int fd = ::dirfd(dossier);
    qint64 total = 0;
    bool enPartie = false;
    for (const Entree& entree : entrees) {
        if (m_annule.load(std::memory_order_relaxed))
            break;
        if (entree.dossier) {
            const int sous = ouvreDossier(fd, entree.nom.constData());
            if (sous < 0)
                m_illisibles << QFile::decodeName(relatif + entree.nom);
            else
                total += std::max<qint64>(0, parcourt(sous, relatif + entree.nom + '/'));
            continue;
        }
        // A link to a folder is left aside: following it could loop.
        struct stat etat {};
        if (::fstatat(fd, entree.nom.constData(), &etat, 0) != 0) {
            // A folder that lists its names but hides their details.
            enPartie |= errno == EACCES;
            continue;
        }
        if (!S_ISREG(etat.st_mode))
            continue;
        m_fichiers.append(
            {QFile::decodeName(relatif + entree.nom), etat.st_size, etat.st_mtim.tv_sec, false});
        total += etat.st_size;
        m_lus.fetch_add(1, std::memory_order_relaxed);
    }
    ::closedir(dossier);
    // A partly read folder is recorded once, yet its readable files stay listed and its total is
    // still returned.
    if (enPartie)
        m_illisibles << QFile::decodeName(relatif.chopped(1));
    return total;
}
