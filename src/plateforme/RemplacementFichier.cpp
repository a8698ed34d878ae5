#include "plateforme/RemplacementFichier.h"

#include "plateforme/AppelsSysteme.h"
#include "plateforme/ErreurRangix.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The file a path names, links followed; a path that names nothing yet stays.
QByteArray cibleDe(const QString& chemin) {
    const QByteArray nom = QFile::encodeName(chemin);
    char resolu[PATH_MAX];
    if (::realpath(nom.constData(), resolu))
        return QByteArray(resolu);
    const QFileInfo info(chemin);
    if (info.isSymLink())
        return QFile::encodeName(info.symLinkTarget());
    return QFile::encodeName(info.absoluteFilePath());
}

mode_t modeDesNouveauxFichiers() {
    const mode_t masque = ::umask(0);
    ::umask(masque);
    return 0666 & ~masque;
}
} // namespace

RemplacementFichier::RemplacementFichier(const QString& chemin) : m_chemin(chemin) {
    m_cible = cibleDe(chemin);
    const qsizetype barre = m_cible.lastIndexOf('/');
    m_dossier = barre <= 0 ? QByteArray("/") : m_cible.left(barre);
    const QByteArray nom = m_cible.mid(barre + 1);

    struct stat etat {};
    if (::stat(m_cible.constData(), &etat) == 0) {
        if (!S_ISREG(etat.st_mode))
            throw ErreurRangix::pasUnFichier(m_chemin);
        m_existait = true;
        m_mode = etat.st_mode & 07777;
        m_proprietaire = etat.st_uid;
        m_groupe = etat.st_gid;
        // The rename would replace a read-only file all the same: refuse it
        // here, as opening it for writing does, whoever runs the program.
        if (::faccessat(AT_FDCWD, m_cible.constData(), W_OK, AT_EACCESS) != 0)
            echec(errno);
        if ((etat.st_mode & 0222) == 0)
            echec(EACCES);
    } else {
        m_mode = modeDesNouveauxFichiers();
    }

    // A name of its own, created only if absent: nothing else can be writing it.
    for (int essai = 0; m_fd < 0; ++essai) {
        m_temporaire = m_dossier + "/." + nom + '.' +
                       QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        m_fd = AppelsSysteme::ouvre(m_temporaire.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (m_fd < 0 && (errno != EEXIST || essai >= 100))
            echec(errno == ENOENT ? ENOTDIR : errno);
    }
}

void RemplacementFichier::retireRestes(const QString& chemin) {
    const QByteArray cible = cibleDe(chemin);
    const qsizetype barre = cible.lastIndexOf('/');
    const QString dossier = QFile::decodeName(barre <= 0 ? QByteArray("/") : cible.left(barre));
    const QString nom = QFile::decodeName(cible.mid(barre + 1));
    // The names the constructor gives, and no other.
    const QRegularExpression reste(QStringLiteral("^\\.") + QRegularExpression::escape(nom) +
                                   QStringLiteral("\\.[0-9a-z]{1,13}\\.tmp$"));
    const QDir lieu(dossier);
    for (const QString& entree : lieu.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (reste.match(entree).hasMatch())
            // One that stays is retried at the next start.
            AppelsSysteme::supprime(QFile::encodeName(lieu.filePath(entree)).constData());
    }
}

RemplacementFichier::~RemplacementFichier() {
    abandonne();
}

void RemplacementFichier::abandonne() noexcept {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporaire.isEmpty()) {
        ::unlink(m_temporaire.constData());
        m_temporaire.clear();
    }
}

void RemplacementFichier::echec(int erreur) const {
    throw ErreurRangix::depuisErrno(erreur, m_chemin);
}

void RemplacementFichier::ecrit(const char* donnees, qsizetype taille) {
    while (taille > 0) {
        const ssize_t ecrits = AppelsSysteme::ecrit(m_fd, donnees, static_cast<size_t>(taille));
        if (ecrits < 0)
            echec(errno);
        donnees += ecrits;
        taille -= ecrits;
    }
}

void RemplacementFichier::rendDurable() {
    if (m_fd < 0)
        return;
    if (AppelsSysteme::changeMode(m_fd, m_mode) != 0)
        echec(errno);
    // Only the superuser may give a file away; others keep it as theirs.
    if (m_existait && (m_proprietaire != ::geteuid() || m_groupe != ::getegid())) {
        if (::fchown(m_fd, m_proprietaire, m_groupe) != 0) {
            // Not allowed: the new file stays the writer's own.
        }
    }
    if (AppelsSysteme::synchroniseEtFerme(m_fd) != 0)
        echec(errno);
}

void RemplacementFichier::valide() {
    rendDurable();
    if (AppelsSysteme::renomme(m_temporaire.constData(), m_cible.constData()) != 0)
        echec(errno);
    m_temporaire.clear();
    // The rename lives in the folder: without this, a power cut may undo it.
    if (AppelsSysteme::synchroniseDossier(m_dossier.constData()) != 0)
        throw ErreurRangix::nonDurable(errno, m_chemin);
}
