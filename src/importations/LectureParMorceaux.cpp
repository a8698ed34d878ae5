#include "importations/LectureParMorceaux.h"

#include "importations/SourceCatalogue.h"
#include "importations/SuiviLecture.h"
#include "plateforme/ErreurRangix.h"

#include <cstring>

LectureParMorceaux::LectureParMorceaux(const QString& fichier, SuiviLecture* suivi)
    : m_fichier(fichier), m_suivi(suivi), m_flux(fichier) {
    p = fin = m_tampon.constData();
    if (m_suivi)
        m_suivi->octetsTotal = m_flux.taille();
    garde(suivant());
    if (fin - p >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0)
        p += 3;
}

QByteArray LectureParMorceaux::suivant() {
    if (m_fini)
        return QByteArray();
    if (m_suivi) {
        if (m_suivi->annule)
            throw SourceCatalogue::annulation();
        m_suivi->octetsLus = m_flux.octetsLus();
    }
    QByteArray morceau = m_flux.suivant();
    m_fini = morceau.isEmpty();
    return morceau;
}

void LectureParMorceaux::garde(QByteArray morceau) {
    m_base += p - debut();
    if (p == fin) {
        m_tampon = std::move(morceau);
    } else {
        QByteArray reste;
        reste.reserve((fin - p) + morceau.size());
        reste.append(p, fin - p).append(morceau);
        m_tampon = std::move(reste);
    }
    p = m_tampon.constData();
    fin = p + m_tampon.size();
}
