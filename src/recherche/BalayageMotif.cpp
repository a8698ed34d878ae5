#include "recherche/BalayageMotif.h"

#include "recherche/PliageCasse.h"

#include <cstdlib>

#ifdef __SSE2__
#include <immintrin.h>
#endif

namespace {
// How common a folded byte is in a catalogue's texts, most common first:
// the separators of the records, then letters and digits roughly as French
// and English names and paths use them. A byte not listed is rare.
constexpr char Courants[] = "\", EASINTRULODCMP\\.0123456789\xC9_-VGFBHQ:XYJZKW'()\xC8";

int frequence(unsigned char plie) {
    for (int rang = 0; Courants[rang] != '\0'; ++rang) {
        if (static_cast<unsigned char>(Courants[rang]) == plie)
            return static_cast<int>(sizeof Courants) - rang;
    }
    return 0;
}

// Where the test of a run of places stopped: at the first run holding a
// place to look at closely (masque, one bit per place), or past the last.
struct Arret {
    qsizetype i;
    unsigned masque;
};

#ifdef __SSE2__
// Both tests, written once for 16 and for 32 places at a time, each compiled
// for its own instructions. Deux says whether a tested byte has two variants
// (a letter); otherwise one compare.
#define RANGIX_FILTRE(ATTRIBUTS, NOM)                                                              \
    template <typename Vecteur, bool Deux, typename Ops>                                           \
    ATTRIBUTS Arret NOM(const unsigned char* c, qsizetype i, qsizetype dernier,                    \
                        const BalayageMotif::Repere& r, const BalayageMotif::Repere& a) {          \
        constexpr qsizetype Pas = sizeof(Vecteur);                                                 \
        const Vecteur r0 = Ops::un(r.variantes.octets[0]);                                         \
        const Vecteur r1 = Ops::un(second(r.variantes));                                           \
        const Vecteur a0 = Ops::un(a.variantes.octets[0]);                                         \
        const Vecteur a1 = Ops::un(second(a.variantes));                                           \
        for (; i <= dernier; i += Pas) {                                                           \
            const Vecteur x = Ops::lit(c + i + r.decalage);                                        \
            const Vecteur y = Ops::lit(c + i + a.decalage);                                        \
            Vecteur tx = Ops::egal(x, r0);                                                         \
            Vecteur ty = Ops::egal(y, a0);                                                         \
            if constexpr (Deux) {                                                                  \
                tx = Ops::ou(tx, Ops::egal(x, r1));                                                \
                ty = Ops::ou(ty, Ops::egal(y, a1));                                                \
            }                                                                                      \
            const unsigned masque = Ops::masque(Ops::et(tx, ty));                                  \
            if (masque != 0)                                                                       \
                return {i, masque};                                                                \
        }                                                                                          \
        return {i, 0};                                                                             \
    }

char second(const BalayageMotif::Variantes& v) {
    return v.octets[static_cast<std::size_t>(v.nombre - 1)];
}

RANGIX_FILTRE(, filtre)

struct Sse2 {
    static __m128i un(char o) { return _mm_set1_epi8(o); }
    static __m128i lit(const unsigned char* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    }
    static __m128i egal(__m128i a, __m128i b) { return _mm_cmpeq_epi8(a, b); }
    static __m128i ou(__m128i a, __m128i b) { return _mm_or_si128(a, b); }
    static __m128i et(__m128i a, __m128i b) { return _mm_and_si128(a, b); }
    static unsigned masque(__m128i a) { return static_cast<unsigned>(_mm_movemask_epi8(a)); }
};

template <bool Deux>
Arret filtreSse2(const unsigned char* c, qsizetype i, qsizetype dernier,
                 const BalayageMotif::Repere& r, const BalayageMotif::Repere& a) {
    return filtre<__m128i, Deux, Sse2>(c, i, dernier, r, a);
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define RANGIX_AVX2 1
struct Avx2 {
    __attribute__((target("avx2"))) static __m256i un(char o) { return _mm256_set1_epi8(o); }
    __attribute__((target("avx2"))) static __m256i lit(const unsigned char* p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }
    __attribute__((target("avx2"))) static __m256i egal(__m256i a, __m256i b) {
        return _mm256_cmpeq_epi8(a, b);
    }
    __attribute__((target("avx2"))) static __m256i ou(__m256i a, __m256i b) {
        return _mm256_or_si256(a, b);
    }
    __attribute__((target("avx2"))) static __m256i et(__m256i a, __m256i b) {
        return _mm256_and_si256(a, b);
    }
    __attribute__((target("avx2"))) static unsigned masque(__m256i a) {
        return static_cast<unsigned>(_mm256_movemask_epi8(a));
    }
};

RANGIX_FILTRE(__attribute__((target("avx2"))), filtreLarge)

template <bool Deux>
__attribute__((target("avx2"))) Arret filtreAvx2(const unsigned char* c, qsizetype i,
                                                 qsizetype dernier, const BalayageMotif::Repere& r,
                                                 const BalayageMotif::Repere& a) {
    return filtreLarge<__m256i, Deux, Avx2>(c, i, dernier, r, a);
}

bool avecAvx2() {
    static const bool oui = __builtin_cpu_supports("avx2");
    return oui;
}
#endif
#endif
} // namespace

BalayageMotif::BalayageMotif(const QByteArray& plie) : m_plie(plie) {
    // The least common byte that can be tested, then the least common other
    // one, the farthest from it among equals: "999999" tests its two ends.
    qsizetype rare = -1;
    for (qsizetype j = 0; j < m_plie.size(); ++j) {
        const auto o = static_cast<unsigned char>(m_plie.at(j));
        if (variantes(o).nombre > 0 &&
            (rare < 0 || frequence(o) < frequence(static_cast<unsigned char>(m_plie.at(rare)))))
            rare = j;
    }
    if (rare < 0)
        return;
    qsizetype autre = rare;
    for (qsizetype j = 0; j < m_plie.size(); ++j) {
        const auto o = static_cast<unsigned char>(m_plie.at(j));
        if (j == rare || variantes(o).nombre == 0)
            continue;
        const int f = frequence(o);
        const int g = autre == rare ? 0 : frequence(static_cast<unsigned char>(m_plie.at(autre)));
        if (autre == rare || f < g || (f == g && std::abs(j - rare) > std::abs(autre - rare)))
            autre = j;
    }
    m_rare = {rare, variantes(static_cast<unsigned char>(m_plie.at(rare)))};
    m_autre = {autre, variantes(static_cast<unsigned char>(m_plie.at(autre)))};
    m_filtre = true;
}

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
    if (m_filtre) {
        const bool deux = m_rare.variantes.nombre == 2 || m_autre.variantes.nombre == 2;
        // Each run tests places i to i + Pas - 1: every load, and every place
        // looked at closely, stays inside the bytes given.
        const auto passe = [&](qsizetype pas, auto teste) -> qsizetype {
            for (;;) {
                const Arret arret = teste(c, i, n - longueur - pas + 1, m_rare, m_autre);
                i = arret.i;
                if (arret.masque == 0)
                    return -1;
                for (unsigned masque = arret.masque; masque != 0; masque &= masque - 1) {
                    const int k = __builtin_ctz(masque);
                    if (ici(c + i + k))
                        return i + k;
                }
                i += pas;
            }
        };
#ifdef RANGIX_AVX2
        if (avecAvx2()) {
            const qsizetype k = deux ? passe(32, filtreAvx2<true>) : passe(32, filtreAvx2<false>);
            if (k >= 0)
                return k;
        }
#endif
        const qsizetype k = deux ? passe(16, filtreSse2<true>) : passe(16, filtreSse2<false>);
        if (k >= 0)
            return k;
    }
#endif
    for (; i + longueur <= n; ++i) {
        if (ici(c + i))
            return i;
    }
    return -1;
}
