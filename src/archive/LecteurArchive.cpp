#include "archive/LecteurArchive.h"

#include "archive/CodageArchive.h"
#include "plateforme/ErreurPlateforme.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
bool estEspaceFinal(char c) {
    // 0x1A closes many files written under DOS.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\x1a';
}
} // namespace

LecteurArchive::LecteurArchive(const QString& chemin, qsizetype tailleTampon)
    : m_chemin(chemin), m_tampon(qMax<qsizetype>(tailleTampon, 16), Qt::Uninitialized) {
    m_fd = ::open(QFile::encodeName(chemin).constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        throw ErreurPlateforme::depuisErrno(errno, chemin);
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
}

LecteurArchive::~LecteurArchive() {
    if (m_fd >= 0)
        ::close(m_fd);
}

// Moves what is left to the front, grows the buffer when it is full, and reads
// more. Offsets taken from m_position stay valid.
bool LecteurArchive::remplit() {
    if (m_finAtteinte)
        return false;
    const qsizetype reste = m_fin - m_position;
    if (m_position > 0) {
        if (reste > 0)
            std::memmove(m_tampon.data(), m_tampon.constData() + m_position,
                         static_cast<size_t>(reste));
        m_position = 0;
        m_fin = reste;
    }
    if (m_fin == m_tampon.size())
        m_tampon.resize(m_tampon.size() * 2);
    for (;;) {
        const ssize_t lus =
            ::read(m_fd, m_tampon.data() + m_fin, static_cast<size_t>(m_tampon.size() - m_fin));
        if (lus < 0) {
            if (errno == EINTR)
                continue;
            throw ErreurPlateforme::depuisErrno(errno, m_chemin);
        }
        if (lus == 0) {
            m_finAtteinte = true;
            return false;
        }
        m_fin += lus;
        return true;
    }
}

// True when the byte at m_position + decalage is in the buffer.
bool LecteurArchive::disponible(qsizetype decalage) {
    while (m_position + decalage >= m_fin) {
        if (!remplit())
            return false;
    }
    return true;
}

bool LecteurArchive::finFichier() {
    for (qsizetype i = 0;; ++i) {
        if (!disponible(i))
            return true;
        if (!estEspaceFinal(m_tampon.at(m_position + i)))
            return false;
    }
}

void LecteurArchive::finPrematuree() const {
    throw ErreurPlateforme(ErreurPlateforme::FinDeFichier,
                           QStringLiteral("Fin de fichier inattendue dans %1").arg(m_chemin));
}

// A line end (CR LF, CR or LF) separates fields as a comma does.
void LecteurArchive::passeFinDeLigne() {
    const char c = m_tampon.at(m_position++);
    if (c == '\r' && disponible(0) && m_tampon.at(m_position) == '\n')
        ++m_position;
}

qsizetype LecteurArchive::litChamp(QString* destination) {
    for (;;) {
        if (!disponible(0))
            finPrematuree();
        const char c = m_tampon.at(m_position);
        if (c != ' ' && c != '\t')
            break;
        ++m_position;
    }

    if (m_tampon.at(m_position) == '"') {
        ++m_position;
        qsizetype longueur = 0;
        for (;;) {
            if (!disponible(longueur))
                finPrematuree();
            const char* debut = m_tampon.constData() + m_position;
            const void* guillemet = std::memchr(debut + longueur, '"',
                                                static_cast<size_t>(m_fin - m_position - longueur));
            if (guillemet) {
                longueur = static_cast<const char*>(guillemet) - debut;
                break;
            }
            longueur = m_fin - m_position;
        }
        if (destination)
            *destination = CodageArchive::decode(m_tampon.constData() + m_position, longueur);
        m_position += longueur + 1;
        // Whatever stands between the closing quote and the separator is dropped.
        while (disponible(0)) {
            const char c = m_tampon.at(m_position);
            if (c == ',') {
                ++m_position;
                break;
            }
            if (c == '\r' || c == '\n') {
                passeFinDeLigne();
                break;
            }
            ++m_position;
        }
        return longueur;
    }

    // A bare field runs to the next comma or line end, its outer spaces removed.
    qsizetype longueur = 0;
    while (disponible(longueur)) {
        const char c = m_tampon.at(m_position + longueur);
        if (c == ',' || c == '\r' || c == '\n')
            break;
        ++longueur;
    }
    const char* debut = m_tampon.constData() + m_position;
    qsizetype gauche = 0;
    qsizetype droite = longueur;
    while (gauche < droite && (debut[gauche] == ' ' || debut[gauche] == '\t'))
        ++gauche;
    while (droite > gauche && (debut[droite - 1] == ' ' || debut[droite - 1] == '\t'))
        --droite;
    if (destination)
        *destination = CodageArchive::decode(debut + gauche, droite - gauche);
    m_position += longueur;
    if (disponible(0)) {
        if (m_tampon.at(m_position) == ',')
            ++m_position;
        else
            passeFinDeLigne();
    }
    return droite - gauche;
}

void LecteurArchive::lit(Enregistrement& enregistrement, unsigned champs, qsizetype* longueurs) {
    for (int i = 0; i < Enregistrement::NombreChamps; ++i) {
        QString& champ = enregistrement.champ(i);
        qsizetype longueur;
        if (champs & (1u << i)) {
            longueur = litChamp(&champ);
        } else {
            champ.clear();
            longueur = litChamp(nullptr);
        }
        if (longueurs)
            longueurs[i] = longueur;
    }
}
