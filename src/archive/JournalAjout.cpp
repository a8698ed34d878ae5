/*
 * Makes an append atomic through a journal file beside the archive. The constructor writes the
 * append's start offset, the archive's size and the bytes from that offset on, then flushes the
 * file and its folder before the caller changes the archive. A finished append calls retire(), and
 * one the caller undid calls abandonne(). When neither runs, repare() later finds the journal,
 * puts the archive's bytes from that offset back as saved and deletes the journal, while enCours()
 * only reads it. A journal counts only if it decodes whole, up to its closing "fin" line.
 */
#include "archive/JournalAjout.h"

#include "archive/VerrouArchive.h"
#include "plateforme/AppelsSysteme.h"
#include "plateforme/ErreurRangix.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The layout: this line, then debut, taille and the queue's length each on its own line, the
// queue's raw bytes, and Fin as the last line.
const QByteArray Entete("rangix-journal 1\n");
const QByteArray Fin("fin\n");

// Closes the descriptor on leaving scope, on a throw as well.
struct Descripteur {
    int fd = -1;
    ~Descripteur() {
        if (fd >= 0)
            ::close(fd);
    }
};

// The folder to flush after the journal is created or removed; "/x.journal" gives "/".
QByteArray dossierDe(const QByteArray& nom) {
    const qsizetype barre = nom.lastIndexOf('/');
    return barre <= 0 ? QByteArray("/") : nom.left(barre);
}

// Records written by an append, whole or cut: each ends at a line end outside
// quotes; a lone line end that joined the last record is none.
int compteEnregistrements(QByteArrayView octets) {
    int nombre = 0;
    bool dansGuillemets = false;
    bool contenu = false;
    // Quotes toggle the state, so a line end inside a field splits nothing; CR never sets content,
    // so "\r\n" alone counts for nothing.
    for (const char c : octets) {
        if (c == '"')
            dansGuillemets = !dansGuillemets;
        if (!dansGuillemets && c == '\n') {
            nombre += contenu;
            contenu = false;
        } else if (c != '\r') {
            contenu = true;
        }
    }
    // A last record without its line end still counts: "x"\r\n"y gives 2, and "x"\r\n\n gives 1.
    return nombre + contenu;
}

struct Contenu {
    qint64 debut = 0;
    qint64 taille = 0;
    QByteArray queue;
};

// A journal cut short was never made durable: the append had not begun.
std::optional<Contenu> decode(const QByteArray& octets) {
    // Checking both ends first rejects a journal cut mid-write, whose Fin line never got written.
    if (!octets.startsWith(Entete) || !octets.endsWith(Fin))
        return std::nullopt;
    const qsizetype finLigne1 = octets.indexOf('\n', Entete.size());
    const qsizetype finLigne2 = octets.indexOf('\n', finLigne1 + 1);
    const qsizetype finLigne3 = octets.indexOf('\n', finLigne2 + 1);
    if (finLigne1 < 0 || finLigne2 < 0 || finLigne3 < 0)
        return std::nullopt;
    bool ok1 = false, ok2 = false, ok3 = false;
    Contenu c;
    c.debut = octets.mid(Entete.size(), finLigne1 - Entete.size()).toLongLong(&ok1);
    c.taille = octets.mid(finLigne1 + 1, finLigne2 - finLigne1 - 1).toLongLong(&ok2);
    const qint64 longueur = octets.mid(finLigne2 + 1, finLigne3 - finLigne2 - 1).toLongLong(&ok3);
    // Each number must parse and agree: the queue's length equals taille - debut, and the file
    // ends right after the queue and Fin. For debut 100 and taille 130 that is 17 + 4 + 4 + 3 + 30
    // + 4 = 62 bytes exactly.
    if (!ok1 || !ok2 || !ok3 || c.debut < 0 || c.taille < c.debut ||
        longueur != c.taille - c.debut || finLigne3 + 1 + longueur + Fin.size() != octets.size())
        return std::nullopt;
    c.queue = octets.mid(finLigne3 + 1, longueur);
    return c;
}
} // namespace

QString JournalAjout::nom(const QString& archive) {
    return VerrouArchive::nomVerrou(archive, QStringLiteral(".journal"));
}

JournalAjout::JournalAjout(const QString& archive, qint64 debut, qint64 taille,
                           const QByteArray& queue)
    : m_archive(archive), m_nom(QFile::encodeName(nom(archive))) {
    m_dossier = dossierDe(m_nom);
    // Its failures are the append's: they name the archive.
    const QString& nomJournal = archive;
    // O_TRUNC drops any earlier content at that path; O_NOFOLLOW makes the open fail on a symbolic
    // link there.
    Descripteur journal{
        AppelsSysteme::ouvre(m_nom.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0644)};
    if (journal.fd < 0)
        throw ErreurRangix::depuisErrno(errno, nomJournal);
    // Set as soon as the file exists, so the abandonne() in the catch below removes a partly
    // written journal.
    m_present = true;
    try {
        const QByteArray contenu = Entete + QByteArray::number(debut) + '\n' +
                                   QByteArray::number(taille) + '\n' +
                                   QByteArray::number(queue.size()) + '\n' + queue + Fin;
        // The whole content goes in one call, at offset 0.
        if (const int erreur =
                AppelsSysteme::ecritToutA(journal.fd, contenu.constData(), contenu.size(), 0))
            throw ErreurRangix::depuisErrno(erreur, nomJournal);
        if (AppelsSysteme::synchroniseEtFerme(journal.fd) != 0)
            throw ErreurRangix::depuisErrno(errno, nomJournal);
        // Its name too must survive a power cut before the archive changes.
        if (AppelsSysteme::synchroniseDossier(m_dossier.constData()) != 0)
            throw ErreurRangix::depuisErrno(errno, nomJournal);
    } catch (...) {
        // Any failure removes the journal before rethrowing the same error.
        abandonne();
        throw;
    }
}

JournalAjout::~JournalAjout() = default;

// Called from the constructor's catch, it cannot throw: a failing unlink is ignored, and m_present
// is cleared all the same.
void JournalAjout::abandonne() noexcept {
    if (m_present)
        ::unlink(m_nom.constData());
    m_present = false;
}

void JournalAjout::retire() {
    // A second call does nothing.
    if (!m_present)
        return;
    if (AppelsSysteme::supprime(m_nom.constData()) != 0)
        throw ErreurRangix::depuisErrno(errno, QFile::decodeName(m_nom));
    // Cleared as soon as the file is gone, so a failing folder flush leaves nothing to remove;
    // that error names the archive through nonDurable.
    m_present = false;
    if (AppelsSysteme::synchroniseDossier(m_dossier.constData()) != 0)
        throw ErreurRangix::nonDurable(errno, m_archive);
}

namespace {
// The journal's bytes; nothing when there is none.
std::optional<QByteArray> litJournal(const QByteArray& nomJournal) {
    const QString nomLisible = QFile::decodeName(nomJournal);
    QByteArray octets;
    {
        Descripteur journal{
            AppelsSysteme::ouvre(nomJournal.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK)};
        if (journal.fd < 0) {
            if (errno == ENOENT)
                return std::nullopt;
            throw ErreurRangix::depuisErrno(errno, nomLisible);
        }
        struct stat etat {};
        if (::fstat(journal.fd, &etat) != 0 || !S_ISREG(etat.st_mode))
            throw ErreurRangix::pasUnFichier(nomLisible);
        // Sized from the stat; if the file shrinks meanwhile the loop stops early, and truncate
        // keeps only what was read.
        octets.resize(etat.st_size);
        qsizetype lus = 0;
        while (lus < octets.size()) {
            const ssize_t n = AppelsSysteme::lit(journal.fd, octets.data() + lus,
                                                 static_cast<size_t>(octets.size() - lus));
            if (n < 0)
                throw ErreurRangix::depuisErrno(errno, nomLisible);
            if (n == 0)
                break;
            lus += n;
        }
        octets.truncate(lus);
    }
    return octets;
}
} // namespace

// present follows the file's existence alone; debut is set only when the whole journal decodes.
JournalAjout::EnCours JournalAjout::enCours(const QString& archive) {
    const std::optional<QByteArray> octets = litJournal(QFile::encodeName(nom(archive)));
    EnCours etat;
    etat.present = octets.has_value();
    if (octets) {
        if (const std::optional<Contenu> avant = decode(*octets))
            etat.debut = avant->debut;
    }
    return etat;
}

std::optional<int> JournalAjout::repare(const QString& archive) {
    const QByteArray nomJournal = QFile::encodeName(nom(archive));
    const QString nomLisible = QFile::decodeName(nomJournal);
    const std::optional<QByteArray> octets = litJournal(nomJournal);
    if (!octets)
        return std::nullopt;
    std::optional<int> retires;
    // A journal that does not decode is removed without touching the archive, and the result stays
    // empty.
    if (const std::optional<Contenu> avant = decode(*octets)) {
        const QByteArray nomArchive = QFile::encodeName(archive);
        Descripteur fichier{AppelsSysteme::ouvre(nomArchive.constData(), O_RDWR | O_NONBLOCK)};
        // A missing archive is no error: only the journal is removed.
        if (fichier.fd < 0 && errno != ENOENT)
            throw ErreurRangix::depuisErrno(errno, archive);
        struct stat etat {};
        if (fichier.fd >= 0 && ::fstat(fichier.fd, &etat) != 0)
            throw ErreurRangix::depuisErrno(errno, archive);
        // Shorter than before the append, the archive was changed by another
        // hand since: it is left as it is.
        if (fichier.fd >= 0 && etat.st_size >= avant->debut) {
            // apres holds the archive from debut to its current end, what the append may have left
            // there.
            QByteArray apres(etat.st_size - avant->debut, Qt::Uninitialized);
            if (!apres.isEmpty() &&
                ::pread(fichier.fd, apres.data(), static_cast<size_t>(apres.size()),
                        avant->debut) != apres.size())
                throw ErreurRangix::depuisErrno(errno ? errno : EIO, archive);
            // Equal bytes mean the archive already stands as before and nothing is rewritten.
            // Otherwise the records in those bytes are counted, then the archive is cut back to
            // debut and the saved bytes are written back.
            if (apres != avant->queue) {
                retires = compteEnregistrements(apres);
                if (AppelsSysteme::tronque(fichier.fd, avant->debut) != 0)
                    throw ErreurRangix::depuisErrno(errno, archive);
                if (const int erreur = AppelsSysteme::ecritToutA(
                        fichier.fd, avant->queue.constData(), avant->queue.size(), avant->debut))
                    throw ErreurRangix::depuisErrno(erreur, archive);
                // The archive is flushed before the journal goes, so a crash in between leaves a
                // journal that repare() can run again; the second run finds equal bytes and only
                // removes it.
                if (AppelsSysteme::synchronise(fichier.fd) != 0)
                    throw ErreurRangix::depuisErrno(errno, archive);
            }
        }
    }
    if (AppelsSysteme::supprime(nomJournal.constData()) != 0)
        throw ErreurRangix::depuisErrno(errno, nomLisible);
    // The folder is flushed so that the journal's removal survives a power cut.
    if (AppelsSysteme::synchroniseDossier(dossierDe(nomJournal).constData()) != 0)
        throw ErreurRangix::depuisErrno(errno, nomLisible);
    return retires;
}
