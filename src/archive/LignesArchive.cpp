/*
 * Counts line ends from the file's start up to a requested offset, reading forward in 64 KB
 * chunks. The count and the position carry over between calls, so offsets asked in increasing
 * order never read a byte twice; an offset at or below the position already reached reads nothing
 * and returns the same line.
 */
#include "archive/LignesArchive.h"

#include "archive/PassageEnregistrements.h"
#include "plateforme/ErreurRangix.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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
        // End of file before the offset: the count stops with what the file holds.
        if (lus == 0)
            break;
        const char* p = m_tampon.constData();
        const qint64 n = qMin<qint64>(compte, lus);
        qint64 fins = 0;
        qint64 i = 0;
#ifdef __SSE2__
        // Every LF and every CR, less the CRs a LF follows, 16 bytes at a time.
        const __m128i retour = _mm_set1_epi8('\r');
        const __m128i saut = _mm_set1_epi8('\n');
        // The shifted load at p + i + 1 needs 17 bytes read, and the block must lie within the n
        // bytes counted.
        for (; i + 17 <= lus && i + 16 <= n; i += 16) {
            const __m128i bloc = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i suivant = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
            const auto r = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bloc, retour)));
            const auto l = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bloc, saut)));
            const auto apres =
                static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(suivant, saut)));
            fins += __builtin_popcount(l) + __builtin_popcount(r & ~apres);
        }
#endif
        for (; i < n; ++i)
            fins += p[i] == '\n' || (p[i] == '\r' && (i + 1 >= lus || p[i + 1] != '\n'));
        m_finsDeLigne += fins;
        m_position += n;
    }
    // Ends strictly before the offset decide the line, so the byte of a line's own LF still
    // belongs to that line.
    return m_finsDeLigne + 1;
}
