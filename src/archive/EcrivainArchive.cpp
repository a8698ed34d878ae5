#include "archive/EcrivainArchive.h"

#include "archive/CodageArchive.h"
#include "plateforme/AppelsSysteme.h"
#include "plateforme/ErreurPlateforme.h"
#include "plateforme/RemplacementFichier.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr qsizetype TailleTampon = 1 << 20;

// What the reader takes for the end of the file after the last record.
bool estEspaceFinal(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\x1a';
}

// Makes a folder's entries durable.
int synchroniseDossier(const QString& fichier) {
    const int dossier = AppelsSysteme::ouvre(
        QFile::encodeName(QFileInfo(fichier).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (dossier < 0)
        return -1;
    const int resultat = AppelsSysteme::synchronise(dossier);
    const int erreur = errno;
    ::close(dossier);
    errno = erreur;
    return resultat;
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
    throw ErreurPlateforme::depuisErrno(erreur, m_chemin);
}

void EcrivainArchive::ouvrePourAjout() {
    const QByteArray nom = QFile::encodeName(m_chemin);
    struct stat etat {};
    m_cree = ::stat(nom.constData(), &etat) != 0 && errno == ENOENT;
    m_fd = AppelsSysteme::ouvre(nom.constData(), O_RDWR | O_CREAT, 0666);
    if (m_fd < 0)
        echec(errno);
    if (::fstat(m_fd, &etat) != 0)
        echec(errno);
    // Refused whoever runs the program, as the owner's own writes are.
    if ((etat.st_mode & 0222) == 0)
        echec(EACCES);
    m_tailleAvant = etat.st_size;

    // The last record's end: what follows it (no line end, blank lines, a
    // Ctrl-Z) becomes exactly one CR LF before the new records.
    qint64 fin = m_tailleAvant;
    QByteArray bloc;
    while (fin > 0) {
        const qint64 debutBloc = qMax<qint64>(0, fin - 4096);
        bloc.resize(fin - debutBloc);
        const ssize_t lus = ::pread(m_fd, bloc.data(), static_cast<size_t>(bloc.size()), debutBloc);
        if (lus != bloc.size())
            echec(lus < 0 ? errno : EIO);
        qsizetype i = bloc.size();
        while (i > 0 && estEspaceFinal(bloc.at(i - 1)))
            --i;
        fin = debutBloc + i;
        if (i > 0)
            break;
    }
    if (fin == 0) {
        m_debut = 0;
    } else {
        QByteArray finDeLigne(2, '\0');
        const bool deja = m_tailleAvant - fin == 2 &&
                          ::pread(m_fd, finDeLigne.data(), 2, fin) == 2 && finDeLigne == "\r\n";
        m_debut = deja ? m_tailleAvant : fin;
        if (!deja)
            m_tampon += "\r\n";
    }
    m_queue.resize(m_tailleAvant - m_debut);
    if (!m_queue.isEmpty() && ::pread(m_fd, m_queue.data(), static_cast<size_t>(m_queue.size()),
                                      m_debut) != m_queue.size())
        echec(EIO);
    m_position = m_debut;
}

void EcrivainArchive::formate(const Enregistrement& enregistrement, QByteArray& sortie) {
    for (int i = 0; i < Enregistrement::NombreChamps; ++i) {
        sortie += i == 0 ? "\"" : ",\"";
        CodageArchive::encode(enregistrement.champ(i), sortie);
        sortie += '"';
    }
    sortie += "\r\n";
}

void EcrivainArchive::ecrit(const Enregistrement& enregistrement) {
    formate(enregistrement, m_tampon);
    if (m_tampon.size() >= TailleTampon)
        vide();
}

void EcrivainArchive::ecrit(const LecteurArchive::ChampsBruts& champs) {
    for (int i = 0; i < Enregistrement::NombreChamps; ++i) {
        m_tampon += i == 0 ? "\"" : ",\"";
        m_tampon += champs[i];
        m_tampon += '"';
    }
    m_tampon += "\r\n";
    if (m_tampon.size() >= TailleTampon)
        vide();
}

void EcrivainArchive::ecritTel(QByteArrayView octets) {
    m_tampon += octets;
    if (m_tampon.size() >= TailleTampon)
        vide();
}

void EcrivainArchive::vide() {
    if (m_remplacement) {
        m_remplacement->ecrit(m_tampon.constData(), m_tampon.size());
        m_tampon.resize(0);
        return;
    }
    const char* donnees = m_tampon.constData();
    qsizetype reste = m_tampon.size();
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
    m_tampon.resize(0);
}

void EcrivainArchive::termineAjout() {
    vide();
    if (m_position < m_tailleAvant) {
        m_touche = true;
        if (AppelsSysteme::tronque(m_fd, m_position) != 0)
            echec(errno);
    }
    if (AppelsSysteme::synchronise(m_fd) != 0)
        echec(errno);
    const int fd = m_fd;
    m_fd = -1;
    if (AppelsSysteme::ferme(fd) != 0)
        echec(errno);
    if (m_cree && synchroniseDossier(m_chemin) != 0)
        echec(errno);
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
    } catch (...) {
        annuleAjout();
        m_fini = true;
        throw;
    }
    m_fini = true;
}

// Puts the file back as it stood before the append: its size, and the bytes
// after the last record that the append replaced.
void EcrivainArchive::annuleAjout() noexcept {
    const QByteArray nom = QFile::encodeName(m_chemin);
    if (m_cree) {
        ::unlink(nom.constData());
        return;
    }
    if (!m_touche)
        return;
    if (m_fd < 0)
        m_fd = ::open(nom.constData(), O_WRONLY | O_CLOEXEC);
    if (m_fd < 0)
        return;
    if (::ftruncate(m_fd, m_debut) == 0 && !m_queue.isEmpty()) {
        if (::pwrite(m_fd, m_queue.constData(), static_cast<size_t>(m_queue.size()), m_debut) !=
            m_queue.size()) {
            // Nothing more can be done here; the caller reports the failure.
        }
    }
    ::fsync(m_fd);
}
