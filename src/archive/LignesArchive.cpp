#include "archive/LignesArchive.h"

#include "archive/PassageEnregistrements.h"
#include "plateforme/ErreurRangix.h"

#include <cerrno>

LignesArchive::LignesArchive(int fd, const QString& chemin)
    : m_fd(fd), m_chemin(chemin), m_tampon((1 << 16) + 1, Qt::Uninitialized) {}

qint64 LignesArchive::ligne(qint64 octet) {
    while (m_position < octet) {
        // One byte more than counted: a CR followed by LF ends no line of its own.
        const qint64 compte = qMin<qint64>(m_tampon.size() - 1, octet - m_position);
        const ssize_t lus =
            PassageEnregistrements::lit(m_fd, m_tampon.data(), compte + 1, m_position);
        if (lus < 0)
            throw ErreurRangix::depuisErrno(errno, m_chemin);
        if (lus == 0)
            break;
        const auto* p = reinterpret_cast<const unsigned char*>(m_tampon.constData());
        const qint64 n = qMin<qint64>(compte, lus);
        qint64 fins = 0;
        for (qint64 i = 0; i < n; ++i)
            fins += p[i] == '\n' || (p[i] == '\r' && (i + 1 >= lus || p[i + 1] != '\n'));
        m_finsDeLigne += fins;
        m_position += n;
    }
    return m_finsDeLigne + 1;
}
