#include "recherche/BalayageMotif.h"

#include "recherche/PliageCasse.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

BalayageMotif::BalayageMotif(const QByteArray& plie)
    : m_plie(plie), m_premier(variantes(static_cast<unsigned char>(plie.front()))),
      m_dernier(variantes(static_cast<unsigned char>(plie.back()))) {}

BalayageMotif::Variantes BalayageMotif::variantes(unsigned char plie) {
    const PliageCasse::Table& t = PliageCasse::table();
    Variantes v;
    for (int octet = 0; octet < 256; ++octet) {
        if (t[static_cast<std::size_t>(octet)] != plie)
            continue;
        if (v.nombre == 2)
            return {};
        v.octets[static_cast<std::size_t>(v.nombre++)] = static_cast<char>(octet);
    }
    return v;
}

bool BalayageMotif::ici(const unsigned char* c) const {
    const PliageCasse::Table& t = PliageCasse::table();
    const auto* m = reinterpret_cast<const unsigned char*>(m_plie.constData());
    for (qsizetype j = 0; j < m_plie.size(); ++j) {
        if (t[c[j]] != m[j])
            return false;
    }
    return true;
}

qsizetype BalayageMotif::cherche(QByteArrayView octets, qsizetype depuis) const {
    const qsizetype n = octets.size();
    const qsizetype longueur = m_plie.size();
    const auto* c = reinterpret_cast<const unsigned char*>(octets.data());
    qsizetype i = depuis;
#ifdef __SSE2__
    if (m_premier.nombre > 0 || m_dernier.nombre > 0) {
        // The bytes to compare with, set up once: an end with too many bytes
        // folding to it tests true everywhere.
        struct Bout {
            __m128i a, b, toujours;
            explicit Bout(const Variantes& v)
                : a(_mm_set1_epi8(v.octets[0])),
                  b(_mm_set1_epi8(v.octets[static_cast<std::size_t>(qMax(v.nombre - 1, 0))])),
                  toujours(_mm_set1_epi8(v.nombre == 0 ? -1 : 0)) {}
            __m128i teste(__m128i bloc) const {
                return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bloc, a), _mm_cmpeq_epi8(bloc, b)),
                                    toujours);
            }
        };
        const Bout premier(m_premier);
        const Bout dernier(m_dernier);
        // Each load stays inside the bytes given. The places are looked at
        // closely out of the loop that finds them, which stays short.
        for (;;) {
            unsigned masque = 0;
            for (; i + 15 + longueur <= n; i += 16) {
                const __m128i debut = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + i));
                const __m128i fin =
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + i + longueur - 1));
                masque = static_cast<unsigned>(
                    _mm_movemask_epi8(_mm_and_si128(premier.teste(debut), dernier.teste(fin))));
                if (masque != 0)
                    break;
            }
            if (masque == 0)
                break;
            for (; masque != 0; masque &= masque - 1) {
                const int k = __builtin_ctz(masque);
                if (ici(c + i + k))
                    return i + k;
            }
            i += 16;
        }
    }
#endif
    for (; i + longueur <= n; ++i) {
        if (ici(c + i))
            return i;
    }
    return -1;
}
