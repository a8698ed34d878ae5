#include "importations/FluxGzip.h"

#include "importations/SourceCatalogue.h"
#include "importations/SuiviLecture.h"
#include "plateforme/AppelsSysteme.h"
#include "plateforme/ErreurRangix.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr qsizetype Morceau = 1 << 18;

QString nomAffiche(const QString& fichier) {
    return QStringLiteral("« ") + fichier + QStringLiteral(" »");
}
} // namespace

FluxGzip::FluxGzip(const QString& fichier, SuiviLecture* suivi)
    : m_fichier(fichier), m_suivi(suivi) {
    // Looked at before opening: a FIFO or a device is never opened at all.
    if (auto refus = SourceCatalogue::pasUneSource(fichier))
        throw *refus;
    m_fd = AppelsSysteme::ouvre(QFile::encodeName(fichier).constData(), O_RDONLY | O_NONBLOCK);
    if (m_fd < 0)
        throw ErreurRangix::depuisErrno(errno, fichier);
    struct stat etat {};
    if (::fstat(m_fd, &etat) != 0) {
        const int erreur = errno;
        AppelsSysteme::ferme(m_fd);
        throw ErreurRangix::depuisErrno(erreur, fichier);
    }
    // Again on what was opened, should the name have changed meanwhile.
    if (auto refus = SourceCatalogue::pasUneSource(fichier, m_fd)) {
        AppelsSysteme::ferme(m_fd);
        m_fd = -1;
        throw *refus;
    }
    m_taille = etat.st_size;
    if (m_suivi)
        m_suivi->octetsTotal = m_taille;
    if (m_taille == 0) {
        AppelsSysteme::ferme(m_fd);
        m_fd = -1;
        throw ErreurRangix(ErreurRangix::FormatNonValide,
                           QStringLiteral("Le fichier ") + nomAffiche(fichier) +
                               QStringLiteral(" est vide (0 octet) : il n'y a rien à importer."));
    }
    remplit();
    m_compresse = m_entree.size() >= 2 && static_cast<unsigned char>(m_entree.at(0)) == 0x1F &&
                  static_cast<unsigned char>(m_entree.at(1)) == 0x8B;
    if (m_compresse && inflateInit2(&m_flux, 15 + 16) != Z_OK) {
        AppelsSysteme::ferme(m_fd);
        m_fd = -1;
        throw ErreurRangix(ErreurRangix::ErreurEntreeSortie,
                           QStringLiteral("La décompression de ") + nomAffiche(fichier) +
                               QStringLiteral(" n'a pas pu commencer."));
    }
    m_annoncee = m_taille;
    unsigned char fin[4];
    if (m_compresse && m_taille > 18 && ::pread(m_fd, fin, 4, m_taille - 4) == 4)
        m_annoncee = static_cast<qint64>(fin[0]) | static_cast<qint64>(fin[1]) << 8 |
                     static_cast<qint64>(fin[2]) << 16 | static_cast<qint64>(fin[3]) << 24;
    if (m_compresse) {
        m_flux.next_in = reinterpret_cast<Bytef*>(m_entree.data());
        m_flux.avail_in = static_cast<uInt>(m_entree.size());
    }
}

FluxGzip::~FluxGzip() {
    if (m_compresse)
        inflateEnd(&m_flux);
    if (m_fd >= 0)
        AppelsSysteme::ferme(m_fd);
}

bool FluxGzip::remplit() {
    m_entree.resize(Morceau);
    qsizetype lus = 0;
    while (lus < Morceau) {
        const ssize_t n =
            AppelsSysteme::lit(m_fd, m_entree.data() + lus, static_cast<size_t>(Morceau - lus));
        if (n < 0)
            throw ErreurRangix::depuisErrno(errno, m_fichier);
        if (n == 0) {
            m_finFichier = true;
            break;
        }
        lus += n;
    }
    m_entree.resize(lus);
    m_lus += lus;
    return lus > 0;
}

QByteArray FluxGzip::suivant() {
    if (m_suivi && m_suivi->annule)
        throw SourceCatalogue::annulation();
    QByteArray morceau = decompresse();
    if (m_suivi)
        m_suivi->octetsLus = m_lus;
    return morceau;
}

QByteArray FluxGzip::decompresse() {
    if (!m_compresse) {
        if (m_entree.isEmpty() && !m_finFichier)
            remplit();
        QByteArray morceau = std::move(m_entree);
        m_entree = QByteArray();
        m_donnes += morceau.size();
        return morceau;
    }
    QByteArray sortie;
    if (m_finFlux)
        return sortie;
    sortie.resize(Morceau);
    m_flux.next_out = reinterpret_cast<Bytef*>(sortie.data());
    m_flux.avail_out = static_cast<uInt>(sortie.size());
    while (m_flux.avail_out > 0) {
        if (m_flux.avail_in == 0) {
            if (m_finFichier || !remplit()) {
                // The member's end never came: the file was cut.
                throw ErreurRangix(ErreurRangix::FinDeFichier,
                                   QStringLiteral("Le fichier ") + nomAffiche(m_fichier) +
                                       QStringLiteral(" est tronqué : la compression gzip "
                                                      "s'arrête à l'octet %1 sans sa fin.")
                                           .arg(m_lus));
            }
            m_flux.next_in = reinterpret_cast<Bytef*>(m_entree.data());
            m_flux.avail_in = static_cast<uInt>(m_entree.size());
        }
        const int etat = inflate(&m_flux, Z_NO_FLUSH);
        if (etat == Z_STREAM_END) {
            m_finFlux = true;
            break;
        }
        if (etat != Z_OK && etat != Z_BUF_ERROR) {
            const qint64 octet = m_lus - m_flux.avail_in;
            throw ErreurRangix(ErreurRangix::FormatNonValide,
                               QStringLiteral("Le fichier ") + nomAffiche(m_fichier) +
                                   QStringLiteral(" est abîmé : la décompression gzip échoue "
                                                  "vers l'octet %1.")
                                       .arg(octet));
        }
    }
    sortie.resize(sortie.size() - m_flux.avail_out);
    m_donnes += sortie.size();
    return sortie;
}

QByteArray FluxGzip::tout(const QString& fichier, SuiviLecture* suivi) {
    QByteArray texte;
    FluxGzip flux(fichier, suivi);
    // Grown as read, the text would briefly take twice its size; the size the
    // file announces is bounded by what deflate can do with its bytes.
    texte.reserve(std::min(flux.tailleAnnoncee(), flux.taille() * 1032));
    for (QByteArray morceau = flux.suivant(); !morceau.isEmpty(); morceau = flux.suivant())
        texte.append(morceau);
    return texte;
}
