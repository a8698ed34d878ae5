#include "archive/EcrivainArchive.h"

#include "archive/CodageArchive.h"
#include "plateforme/ErreurPlateforme.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr qsizetype TailleTampon = 1 << 20;
}

EcrivainArchive::EcrivainArchive(const QString& chemin, Mode mode) : m_chemin(chemin) {
    const int drapeaux =
        O_WRONLY | O_CREAT | O_CLOEXEC | (mode == Mode::Ajout ? O_APPEND : O_TRUNC);
    m_fd = ::open(QFile::encodeName(chemin).constData(), drapeaux, 0666);
    if (m_fd < 0)
        throw ErreurPlateforme::depuisErrno(errno, chemin);
    m_tampon.reserve(TailleTampon + 4096);
}

EcrivainArchive::~EcrivainArchive() {
    if (m_fd >= 0)
        ::close(m_fd);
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
    m_tampon += octets;
    if (m_tampon.size() >= TailleTampon)
        vide();
}

void EcrivainArchive::vide() {
    const char* donnees = m_tampon.constData();
    qsizetype reste = m_tampon.size();
    while (reste > 0) {
        const ssize_t ecrits = ::write(m_fd, donnees, static_cast<size_t>(reste));
        if (ecrits < 0) {
            if (errno == EINTR)
                continue;
            throw ErreurPlateforme::depuisErrno(errno, m_chemin);
        }
        donnees += ecrits;
        reste -= ecrits;
    }
    m_tampon.resize(0);
}

void EcrivainArchive::ferme() {
    if (m_fd < 0)
        return;
    vide();
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        throw ErreurPlateforme::depuisErrno(errno, m_chemin);
}
