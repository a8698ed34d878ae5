#include "exportation/ExportFichier.h"

#include "plateforme/AppelsSysteme.h"
#include "plateforme/ErreurRangix.h"
#include "plateforme/RemplacementFichier.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
// How often a FIFO without a reader is tried again.
constexpr std::chrono::milliseconds AttenteLecteur{50};

const QString Abandon = QStringLiteral("Exportation abandonnée.");

ErreurRangix refus(const QString& texte, const QString& cible) {
    return ErreurRangix(ErreurRangix::AccesImpossible, texte.arg(cible));
}

// A write into a FIFO whose reader went away: EPIPE, rather than the SIGPIPE
// that would end the whole program, window and all.
ssize_t ecritSansSigpipe(int fd, const char* donnees, size_t taille) {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    sigset_t enAttente;
    sigpending(&enAttente);
    const bool dejaEnAttente = sigismember(&enAttente, SIGPIPE) == 1;
    sigset_t avant;
    pthread_sigmask(SIG_BLOCK, &pipe, &avant);
    const ssize_t n = AppelsSysteme::ecrit(fd, donnees, taille);
    const int erreur = errno;
    // The signal this write raised, taken before it can be let through: a
    // write cut short by the reader's going raises it too.
    sigpending(&enAttente);
    if (!dejaEnAttente && sigismember(&enAttente, SIGPIPE) == 1) {
        const timespec aucune{};
        sigtimedwait(&pipe, nullptr, &aucune);
    }
    pthread_sigmask(SIG_SETMASK, &avant, nullptr);
    errno = erreur;
    return n;
}
} // namespace

ExportFichier::ExportFichier(const QString& archive, const QString& cible)
    : m_archive(archive), m_cible(cible) {
    const QByteArray nom = QFile::encodeName(cible);
    struct stat etat {};
    if (::stat(nom.constData(), &etat) == 0) {
        // Through a link or a second name, the archive would be replaced by
        // its own export.
        struct stat deLArchive {};
        if (::stat(QFile::encodeName(archive).constData(), &deLArchive) == 0 &&
            etat.st_dev == deLArchive.st_dev && etat.st_ino == deLArchive.st_ino)
            throw ErreurRangix(ErreurRangix::AccesImpossible,
                               QStringLiteral("L'export ne peut pas s'écrire dans « %1 » : c'est "
                                              "l'archive « %2 » elle-même.")
                                   .arg(cible, archive));
        if (S_ISDIR(etat.st_mode))
            throw refus(QStringLiteral("« %1 » est un dossier : l'export s'écrit dans un fichier."),
                        cible);
        if (S_ISBLK(etat.st_mode))
            throw refus(QStringLiteral("« %1 » est un disque : l'export ne s'y écrit pas, il en "
                                       "effacerait le contenu."),
                        cible);
        if (S_ISSOCK(etat.st_mode))
            throw refus(QStringLiteral("« %1 » est une socket : l'export ne peut pas s'y écrire."),
                        cible);
        m_fifo = S_ISFIFO(etat.st_mode);
        // A FIFO without a reader yet is opened when the export starts.
        if (!S_ISREG(etat.st_mode))
            ouvreEnPlace();
    }
    if (m_fd < 0 && !m_fifo)
        m_remplacement = std::make_unique<RemplacementFichier>(cible);
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

ExportFichier::~ExportFichier() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool ExportFichier::ouvreEnPlace() {
    // Without O_NONBLOCK a FIFO without a reader would hold the open for ever.
    m_fd = AppelsSysteme::ouvre(QFile::encodeName(m_cible).constData(),
                                O_WRONLY | O_NONBLOCK | O_NOCTTY);
    if (m_fd < 0) {
        if (m_fifo && errno == ENXIO)
            return false;
        throw ErreurRangix::depuisErrno(errno, m_cible);
    }
    // Opened, the stream is written at the pace of its reader.
    const int drapeaux = ::fcntl(m_fd, F_GETFL);
    if (drapeaux < 0 || ::fcntl(m_fd, F_SETFL, drapeaux & ~O_NONBLOCK) != 0) {
        const int erreur = errno;
        ::close(m_fd);
        m_fd = -1;
        throw ErreurRangix::depuisErrno(erreur, m_cible);
    }
    return true;
}

void ExportFichier::exporte(ExportCatalogue::Format format,
                            const ExportCatalogue::Progres& progres) {
    bool abandon = false;
    const ExportCatalogue::Progres suivi = [&](qint64 fait, qint64 total) {
        abandon = progres && !progres(fait, total);
        return !abandon;
    };
    // A FIFO waits for its reader, as a shell's redirection would.
    while (!m_remplacement && m_fd < 0 && !ouvreEnPlace()) {
        if (!suivi(0, 0))
            throw ErreurRangix(ErreurRangix::Annulation, Abandon);
        std::this_thread::sleep_for(AttenteLecteur);
    }
    QString raison;
    if (ExportCatalogue::exporte(m_archive, format, *this, &raison, suivi))
        return;
    if (abandon)
        throw ErreurRangix(ErreurRangix::Annulation, raison);
    // The system's own word on the output, rather than the stream's.
    if (m_erreur != 0)
        throw ErreurRangix::depuisErrno(m_erreur, m_cible);
    throw ErreurRangix(ErreurRangix::ErreurEntreeSortie, raison);
}

void ExportFichier::valide() {
    QIODevice::close();
    if (m_remplacement) {
        m_remplacement->valide();
        return;
    }
    const int fd = m_fd;
    m_fd = -1;
    if (fd >= 0 && AppelsSysteme::ferme(fd) != 0)
        throw ErreurRangix::depuisErrno(errno, m_cible);
}

qint64 ExportFichier::readData(char*, qint64) {
    return -1;
}

qint64 ExportFichier::writeData(const char* donnees, qint64 taille) {
    const int fd = m_remplacement ? m_remplacement->descripteur() : m_fd;
    qint64 ecrits = 0;
    while (ecrits < taille) {
        const auto reste = static_cast<size_t>(taille - ecrits);
        const ssize_t n = m_fifo ? ecritSansSigpipe(fd, donnees + ecrits, reste)
                                 : AppelsSysteme::ecrit(fd, donnees + ecrits, reste);
        if (n <= 0) {
            m_erreur = n < 0 ? errno : EIO;
            setErrorString(ErreurRangix::depuisErrno(m_erreur, m_cible).description());
            // Whatever came before, the export is cut: nothing more goes.
            return -1;
        }
        ecrits += n;
    }
    return ecrits;
}
