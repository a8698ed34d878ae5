#include "archive/EcrivainArchive.h"

#include "archive/CodageArchive.h"
#include "archive/JournalAjout.h"
#include "plateforme/AppelsSysteme.h"
#include "plateforme/ErreurRangix.h"
#include "plateforme/RemplacementFichier.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr qsizetype TailleTampon = 1 << 20;
// How much an append writes before the disc is asked to start on it.
constexpr qint64 PasEcritureDisque = qint64(8) << 20;

// What the reader takes for the end of the file after the last record.
bool estEspaceFinal(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\x1a';
}

// Whether a field written without its quotes reads back the same: the
// reader takes a bare field up to the next separator, its outer blanks off.
bool relitNu(QByteArrayView champ) {
    const auto blanc = [](char c) { return c == ' ' || c == '\t'; };
    return !champ.isEmpty() && champ.front() != '"' && !blanc(champ.front()) &&
           !blanc(champ.back()) && !champ.contains(',') && !champ.contains('\r') &&
           !champ.contains('\n');
}

} // namespace

EcrivainArchive::EcrivainArchive(const QString& chemin, Mode mode)
    : m_chemin(chemin), m_mode(mode) {
    m_tampon.reserve(TailleTampon + 4096);
    if (mode == Mode::DepuisVide)
        m_remplacement = std::make_unique<RemplacementFichier>(chemin);
    else {
        try {
            ouvrePourAjout();
        } catch (...) {
            annuleAjout();
            if (m_fd >= 0)
                ::close(m_fd);
            throw;
        }
    }
}

EcrivainArchive::~EcrivainArchive() {
    if (m_mode == Mode::Ajout && !m_fini)
        annuleAjout();
    if (m_fd >= 0)
        ::close(m_fd);
}

void EcrivainArchive::echec(int erreur) const {
    throw ErreurRangix::depuisErrno(erreur, m_chemin);
}

void EcrivainArchive::ouvrePourAjout() {
    // A journal left behind holds what the new one would overwrite.
    JournalAjout::repare(m_chemin);
    const QByteArray nom = QFile::encodeName(m_chemin);
    struct stat etat {};
    m_cree = ::stat(nom.constData(), &etat) != 0 && errno == ENOENT;
    // Not blocked by a FIFO before it can be refused.
    m_fd = AppelsSysteme::ouvre(nom.constData(), O_RDWR | O_CREAT | O_NONBLOCK, 0666);
    if (m_fd < 0)
        echec(errno);
    if (::fstat(m_fd, &etat) != 0)
        echec(errno);
    if (!S_ISREG(etat.st_mode))
        throw ErreurRangix::pasUnFichier(m_chemin);
    // Refused whoever runs the program, as the owner's own writes are.
    if ((etat.st_mode & 0222) == 0)
        echec(EACCES);
    m_tailleAvant = etat.st_size;

    // The new records go right after the last one, which then ends in exactly
    // one CR LF: not glued to a last line without one, nor after blank lines
    // or a Ctrl-Z, which would make the file invalid or start a record.
    char fin[3] = {};
    const bool forme = m_tailleAvant >= 3 && ::pread(m_fd, fin, 3, m_tailleAvant - 3) == 3 &&
                       fin[1] == '\r' && fin[2] == '\n' && !estEspaceFinal(fin[0]) && fin[0] != ',';
    if (forme || m_tailleAvant == 0) {
        // As the program writes it: the last record's line end ends the file.
        m_debut = m_tailleAvant;
    } else {
        // Any other end: the reader tells where the last record stops.
        qint64 derniere = 0;
        {
            LecteurArchive lecteur(m_chemin);
            while (!lecteur.finFichier())
                lecteur.litBrut();
            derniere = lecteur.position();
        }
        QByteArray avant(qMin<qint64>(derniere, 2), Qt::Uninitialized);
        if (!avant.isEmpty() && ::pread(m_fd, avant.data(), static_cast<size_t>(avant.size()),
                                        derniere - avant.size()) != avant.size())
            echec(EIO);
        m_debut = derniere;
        if (derniere > 0 && !avant.endsWith("\r\n")) {
            // A lone line end, or the comma after the last field, gives way to
            // the CR LF.
            const char c = avant.back();
            if (c == '\r' || c == '\n' || c == ',')
                --m_debut;
            m_tampon += "\r\n";
        }
    }
    m_queue.resize(m_tailleAvant - m_debut);
    if (!m_queue.isEmpty() && ::pread(m_fd, m_queue.data(), static_cast<size_t>(m_queue.size()),
                                      m_debut) != m_queue.size())
        echec(EIO);
    m_position = m_debut;
    m_nonLance = m_debut;
    m_journal = std::make_unique<JournalAjout>(m_chemin, m_debut, m_tailleAvant, m_queue);
}

void EcrivainArchive::formate(const Enregistrement& enregistrement, QByteArray& sortie) {
    for (int i = 0; i < Enregistrement::NombreChamps; ++i) {
        sortie += i == 0 ? "\"" : ",\"";
        const qsizetype debut = sortie.size();
        CodageArchive::encode(enregistrement.champ(i), sortie);
        // A double quote comes only with a field read bare from another
        // program's archive: it goes back bare, as it was read. One that
        // would not read back the same is refused before anything is written.
        if (std::memchr(sortie.constData() + debut, '"', size_t(sortie.size() - debut))) {
            const QByteArray champ = sortie.mid(debut);
            if (!relitNu(champ))
                throw ErreurRangix(
                    ErreurRangix::AppelIncorrect,
                    QStringLiteral("Un guillemet ne peut pas être écrit dans ce champ : « %1 »")
                        .arg(enregistrement.champ(i)));
            sortie.truncate(debut - 1);
            sortie += champ;
            continue;
        }
        sortie += '"';
    }
    sortie += "\r\n";
}

void EcrivainArchive::ecrit(const Enregistrement& enregistrement) {
    // Formed aside: a field refused leaves the buffer as it was.
    const qsizetype avant = m_tampon.size();
    try {
        formate(enregistrement, m_tampon);
    } catch (...) {
        m_tampon.truncate(avant);
        throw;
    }
    if (m_tampon.size() >= TailleTampon)
        vide();
}

void EcrivainArchive::ecrit(const LecteurArchive::ChampsBruts& champs) {
    for (int i = 0; i < Enregistrement::NombreChamps; ++i) {
        if (i > 0)
            m_tampon += ',';
        // Only a bare field holds a double quote, and it neither starts with
        // one nor holds a separator: bare again, it reads back the same.
        if (champs[i].contains('"')) {
            m_tampon += champs[i];
            continue;
        }
        m_tampon += '"';
        m_tampon += champs[i];
        m_tampon += '"';
    }
    m_tampon += "\r\n";
    if (m_tampon.size() >= TailleTampon)
        vide();
}

void EcrivainArchive::ecritTel(QByteArrayView octets) {
    // Bytes that fill a good share of the buffer go as they stand: copying
    // them first would cost more than the write they save.
    if (m_tampon.size() + octets.size() < TailleTampon && octets.size() < TailleTampon / 16) {
        m_tampon += octets;
        return;
    }
    // Long enough to go as it stands, rather than through the buffer.
    vide();
    envoie(octets.data(), octets.size());
}

void EcrivainArchive::vide() {
    envoie(m_tampon.constData(), m_tampon.size());
    m_tampon.resize(0);
}

void EcrivainArchive::envoie(const char* donnees, qsizetype reste) {
    if (m_remplacement) {
        m_remplacement->ecrit(donnees, reste);
        return;
    }
    while (reste > 0) {
        m_touche = true;
        const ssize_t ecrits =
            AppelsSysteme::ecritA(m_fd, donnees, static_cast<size_t>(reste), m_position);
        if (ecrits < 0)
            echec(errno);
        donnees += ecrits;
        reste -= ecrits;
        m_position += ecrits;
    }
    // A long append has the disc write what it has so far while the rest is
    // made: the sync at the end then waits for little. Only advice: the
    // sync alone tells whether it all reached the disc.
    if (m_position - m_nonLance >= PasEcritureDisque) {
        ::sync_file_range(m_fd, m_nonLance, m_position - m_nonLance, SYNC_FILE_RANGE_WRITE);
        m_nonLance = m_position;
    }
}

void EcrivainArchive::termineAjout() {
    vide();
    if (m_position < m_tailleAvant) {
        m_touche = true;
        if (AppelsSysteme::tronque(m_fd, m_position) != 0)
            echec(errno);
    }
    if (AppelsSysteme::synchroniseEtFerme(m_fd) != 0)
        echec(errno);
    if (m_cree && AppelsSysteme::synchroniseDossier(
                      QFile::encodeName(QFileInfo(m_chemin).absolutePath()).constData()) != 0)
        echec(errno);
    m_journal->retire();
}

void EcrivainArchive::ferme() {
    if (m_fini)
        return;
    if (m_remplacement) {
        vide();
        m_remplacement->valide();
        m_fini = true;
        return;
    }
    try {
        termineAjout();
    } catch (const ErreurRangix& erreur) {
        m_fini = true;
        // Done, only its durability in doubt: undoing it would lose it.
        if (!erreur.ecritureFaite())
            annuleAjout();
        throw;
    } catch (...) {
        m_fini = true;
        annuleAjout();
        throw;
    }
    m_fini = true;
}

// Puts the file back as it stood before the append: its size, and the bytes
// after the last record that the append replaced. Once it is, the journal
// has nothing left to undo.
bool EcrivainArchive::annuleAjout() noexcept {
    const QByteArray nom = QFile::encodeName(m_chemin);
    bool remis = true;
    if (m_cree) {
        remis = ::unlink(nom.constData()) == 0 || errno == ENOENT;
    } else if (m_touche) {
        if (m_fd < 0)
            m_fd = ::open(nom.constData(), O_WRONLY | O_CLOEXEC);
        remis = m_fd >= 0 && ::ftruncate(m_fd, m_debut) == 0 &&
                (m_queue.isEmpty() ||
                 ::pwrite(m_fd, m_queue.constData(), static_cast<size_t>(m_queue.size()),
                          m_debut) == m_queue.size()) &&
                ::fsync(m_fd) == 0;
    }
    if (remis && m_journal)
        m_journal->abandonne();
    return remis;
}
