#include "archive/VerrouArchive.h"

#include "plateforme/AppelsSysteme.h"
#include "plateforme/ErreurRangix.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A write lock older than any write takes, written on a machine whose
// programs this one cannot see, was left by a program that stopped.
constexpr qint64 EcritureAbandonneeApresMs = 10 * 60 * 1000;
constexpr int AttenteEcritureMs = 20 * 1000;

QMutex verrousDuProcessus;
// The lock files this process holds now, on any of its threads.
QSet<QString>& tenusIci() {
    static QSet<QString> tenus;
    return tenus;
}

const QString ProgrammeLigne = QStringLiteral("rangix-cli");

QString& programmeNomme() {
    static QString nom;
    return nom;
}

QString programmeCourant() {
    if (!programmeNomme().isEmpty())
        return programmeNomme();
    const QString application = QCoreApplication::applicationName();
    return application.isEmpty() ? QStringLiteral("rangix") : application;
}

VerrouArchive::Attente& attente() {
    static VerrouArchive::Attente a;
    return a;
}

struct Descripteur {
    int fd = -1;
    ~Descripteur() {
        if (fd >= 0)
            ::close(fd);
    }
    int lache() {
        const int f = fd;
        fd = -1;
        return f;
    }
};

// Where a system lock cannot be had on this file system, a holder on this
// machine is known by its process alone.
bool sansVerrouSysteme(int erreur) {
    return erreur == ENOLCK || erreur == EOPNOTSUPP || erreur == ENOSYS || erreur == EINVAL;
}

bool processusVivant(qint64 pid) {
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// The lines other lock files of this kind carry: process, program, machine.
VerrouArchive::Detenteur litDetenteur(int fd) {
    VerrouArchive::Detenteur d;
    char tampon[512];
    const ssize_t lus = ::pread(fd, tampon, sizeof tampon - 1, 0);
    const QList<QByteArray> lignes =
        QByteArray(tampon, lus > 0 ? static_cast<qsizetype>(lus) : 0).split('\n');
    d.processus = lignes.value(0).trimmed().toLongLong();
    d.programme = QString::fromUtf8(lignes.value(1).trimmed());
    d.machine = QString::fromUtf8(lignes.value(2).trimmed());
    d.ici = d.machine.isEmpty() || d.machine == VerrouArchive::machine();
    struct stat etat {};
    if (::fstat(fd, &etat) == 0)
        d.depuis = QDateTime::fromSecsSinceEpoch(etat.st_mtim.tv_sec);
    return d;
}

// 0, or the errno of the failed call.
int ecritDetenteur(int fd) {
    const QByteArray programme = programmeCourant().toUtf8();
    const QByteArray texte = QByteArray::number(::getpid()) + '\n' + programme + '\n' +
                             VerrouArchive::machine().toUtf8() + '\n';
    // A file just made is empty already: truncated all the same, ext4 would
    // write it out to the disk as it is closed, which a lock need not wait for.
    struct stat etat {};
    if ((::fstat(fd, &etat) != 0 || etat.st_size > 0) && AppelsSysteme::tronque(fd, 0) != 0)
        return errno;
    return AppelsSysteme::ecritToutA(fd, texte.constData(), texte.size(), 0);
}

bool surFilPrincipal() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}
} // namespace

VerrouArchive::VerrouArchive(const QString& nom, int fd) : m_nom(nom), m_fd(fd) {}

VerrouArchive::~VerrouArchive() {
    {
        const QMutexLocker garde(&verrousDuProcessus);
        tenusIci().remove(m_nom);
    }
    // Removed while still held, so that nobody takes a file on its way out.
    // Should the removal fail, the file names this process, which knows it
    // holds it no more and takes it over at its next write.
    AppelsSysteme::supprime(QFile::encodeName(m_nom).constData());
    ::close(m_fd);
}

QString VerrouArchive::machine() {
    static const QString nom = QSysInfo::machineHostName();
    return nom;
}

bool VerrouArchive::fenetre(const Detenteur& detenteur) {
    return detenteur.programme != ProgrammeLigne;
}

void VerrouArchive::nommeProgramme(const QString& programme) {
    programmeNomme() = programme;
}

void VerrouArchive::fixeAttente(Attente a) {
    attente() = std::move(a);
}

QString VerrouArchive::nomVerrou(const QString& fichier, const QString& suffixe) {
    const QFileInfo info(fichier);
    const QString canonique = info.canonicalFilePath();
    const QFileInfo reel(canonique.isEmpty() ? info.absoluteFilePath() : canonique);
    const QString dossier = QFileInfo(reel.absolutePath()).canonicalFilePath();
    return QDir(dossier.isEmpty() ? reel.absolutePath() : dossier)
        .filePath(QLatin1Char('.') + reel.fileName() + suffixe);
}

VerrouArchive::Prise VerrouArchive::essaie(const QString& nom, bool reprend, bool ecriture) {
    Prise prise;
    prise.fichier = nom;
    const QByteArray systeme = QFile::encodeName(nom);
    const auto impossible = [&](int erreur) {
        prise.etat = Etat::Impossible;
        prise.erreur = erreur;
        return std::move(prise);
    };
    const auto pris = [&](int fd) {
        const QMutexLocker garde(&verrousDuProcessus);
        tenusIci().insert(nom);
        prise.etat = Etat::Pris;
        prise.verrou.reset(new VerrouArchive(nom, fd));
        return std::move(prise);
    };
    {
        const QMutexLocker garde(&verrousDuProcessus);
        if (tenusIci().contains(nom)) {
            prise.etat = Etat::Tenu;
            prise.detenteur.processus = ::getpid();
            prise.detenteur.programme = programmeCourant();
            prise.detenteur.machine = machine();
            return prise;
        }
    }
    // A holder that lets go between two steps is tried again.
    for (int essai = 0; essai < 20; ++essai) {
        Descripteur existant{::open(systeme.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW)};
        if (existant.fd < 0 && (errno == EACCES || errno == EROFS)) {
            existant.fd = ::open(systeme.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
            // Gone between the two looks: its holder let go, the next round makes one.
            if (existant.fd < 0 && errno == ENOENT)
                continue;
        }
        if (existant.fd < 0) {
            if (errno != ENOENT)
                return impossible(errno);
            // Made whole beside its place, held and naming its holder, then
            // linked into place only if nobody's lock is there: nobody ever
            // sees it half made.
            const QByteArray nouveau = systeme + '.' + QByteArray::number(::getpid()) + ".nouveau";
            Descripteur cree{AppelsSysteme::ouvre(nouveau.constData(),
                                                  O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW, 0644)};
            if (cree.fd < 0)
                return impossible(errno);
            if (::flock(cree.fd, LOCK_EX | LOCK_NB) != 0 && !sansVerrouSysteme(errno)) {
                ::unlink(nouveau.constData());
                return impossible(errno);
            }
            if (const int erreur = ecritDetenteur(cree.fd)) {
                ::unlink(nouveau.constData());
                return impossible(erreur);
            }
            const int lie = ::link(nouveau.constData(), systeme.constData());
            const int erreurLien = errno;
            ::unlink(nouveau.constData());
            if (lie == 0)
                return pris(cree.lache());
            if (erreurLien != EEXIST) {
                // A file system without links (FAT): created in place, it is
                // empty for a moment, which others take for a lock being made.
                if (erreurLien != EPERM && erreurLien != EOPNOTSUPP && erreurLien != ENOSYS)
                    return impossible(erreurLien);
                ::close(cree.lache());
                cree.fd = AppelsSysteme::ouvre(systeme.constData(),
                                               O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
                if (cree.fd >= 0) {
                    if (::flock(cree.fd, LOCK_EX | LOCK_NB) != 0 && !sansVerrouSysteme(errno))
                        continue; // Another program is looking at it: it is its own now.
                    if (const int erreur = ecritDetenteur(cree.fd)) {
                        ::unlink(systeme.constData());
                        return impossible(erreur);
                    }
                    return pris(cree.lache());
                }
                if (errno != EEXIST)
                    return impossible(errno);
            }
            // Somebody's lock came in meanwhile: it is looked at next time round.
            continue;
        }
        bool vivant = false;
        bool verrouSysteme = false;
        if (::flock(existant.fd, LOCK_EX | LOCK_NB) == 0)
            verrouSysteme = true;
        else if (errno == EWOULDBLOCK)
            vivant = true;
        else if (!sansVerrouSysteme(errno))
            return impossible(errno);
        prise.detenteur = litDetenteur(existant.fd);
        struct stat etat {};
        if (!vivant && ::fstat(existant.fd, &etat) == 0 && etat.st_nlink == 0)
            continue; // Its holder has just removed it.
        // A file that names nobody yet is being made by its holder, which
        // takes the system lock and then writes its name: a moment later it
        // is held. Only one left so for long was abandoned half made.
        if (!vivant && prise.detenteur.processus == 0 && prise.detenteur.depuis.isValid() &&
            prise.detenteur.depuis.secsTo(QDateTime::currentDateTime()) < 10) {
            prise.etat = Etat::Tenu;
            return prise;
        }
        // With a system lock, a free lock means its holder is gone; without
        // one, only the process tells, on this machine.
        if (!verrouSysteme && !vivant && prise.detenteur.ici)
            vivant = prise.detenteur.processus != ::getpid() &&
                     processusVivant(prise.detenteur.processus);
        if (vivant) {
            prise.etat = Etat::Tenu;
            return prise;
        }
        if (!prise.detenteur.ici && !reprend) {
            const bool ancien = ecriture && prise.detenteur.depuis.isValid() &&
                                prise.detenteur.depuis.msecsTo(QDateTime::currentDateTime()) >
                                    EcritureAbandonneeApresMs;
            if (!ancien) {
                prise.etat = Etat::TenuAilleurs;
                return prise;
            }
        }
        // Taken over: the file becomes this program's.
        if (const int erreur = ecritDetenteur(existant.fd))
            return impossible(erreur == EBADF ? EACCES : erreur);
        return pris(existant.lache());
    }
    return impossible(EBUSY);
}

namespace {
// A lock made beside its place by a program killed before it was linked in:
// nobody holds it, and nobody will.
void retireLocksNaissants(const QString& nom) {
    const QFileInfo info(nom);
    const QRegularExpression forme(QStringLiteral("^") +
                                   QRegularExpression::escape(info.fileName()) +
                                   QStringLiteral("\\.[0-9]+\\.nouveau$"));
    const QDir dossier = info.dir();
    for (const QString& entree : dossier.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!forme.match(entree).hasMatch())
            continue;
        const QByteArray chemin = QFile::encodeName(dossier.filePath(entree));
        Descripteur reste{::open(chemin.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)};
        if (reste.fd >= 0 && ::flock(reste.fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(chemin.constData());
    }
}
} // namespace

VerrouArchive::Prise VerrouArchive::pendantLaSeance(const QString& fichier, bool reprend) {
    const QString nom = nomVerrou(fichier, QStringLiteral(".verrou"));
    retireLocksNaissants(nom);
    retireLocksNaissants(nomVerrou(fichier, QStringLiteral(".ecriture")));
    return essaie(nom, reprend, false);
}

VerrouArchive::Prise VerrouArchive::essaieEcriture(const QString& fichier) {
    return essaie(nomVerrou(fichier, QStringLiteral(".ecriture")), false, true);
}

std::unique_ptr<VerrouArchive> VerrouArchive::pendantLEcriture(const QString& fichier) {
    const QString nom = nomVerrou(fichier, QStringLiteral(".ecriture"));
    Prise prise = essaie(nom, false, true);
    const auto attendu = [&] {
        prise = essaie(nom, false, true);
        return prise.etat == Etat::Pris || prise.etat == Etat::Impossible;
    };
    if (prise.etat == Etat::Tenu || prise.etat == Etat::TenuAilleurs) {
        bool fini = false;
        // Other threads never read the hook the window sets.
        if (surFilPrincipal() && attente()) {
            fini = attente()(QStringLiteral("Un autre programme écrit dans %1 : Rangix attend "
                                            "qu'il ait fini.")
                                 .arg(QDir::toNativeSeparators(fichier)),
                             attendu);
        } else {
            QElapsedTimer montre;
            montre.start();
            while (!(fini = attendu()) && montre.elapsed() < AttenteEcritureMs)
                QThread::msleep(20);
        }
        if (!fini)
            throw ErreurRangix(ErreurRangix::AccesImpossible,
                               QStringLiteral("Un autre programme écrit dans %1 : réessayez.")
                                   .arg(QDir::toNativeSeparators(fichier)));
    }
    // Named after the file the user knows, not its lock.
    if (prise.etat == Etat::Impossible)
        throw ErreurRangix::depuisErrno(prise.erreur, fichier);
    return std::move(prise.verrou);
}
