#include "importations/LectureParMorceaux.h"

#include <cstring>

LectureParMorceaux::LectureParMorceaux(const QString& fichier, SuiviLecture* suivi)
    : m_flux(fichier, suivi) {
    p = fin = m_tampon.constData();
    garde(m_flux.suivant());
    if (fin - p >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0)
        p += 3;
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
