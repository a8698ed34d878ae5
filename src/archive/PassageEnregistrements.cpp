/*
 * Finds where records of the program's own form start and end in a buffer by turning each 64-byte
 * block into four bit masks: quotes, commas, CR and LF. It tells closing quotes from opening ones
 * by the parity of the quotes before them. passeAvec walks from block to block with the current
 * and next masks, checks that each record has exactly seven closing quotes before its CR LF, and
 * calls a per-record functor. passe, compte and compteTous differ only in that functor and in
 * their limits. The block scan uses AVX2 when the processor has it, and SSE2 or plain bytes
 * otherwise; Tampon slides a file window under the scan, and ecrit reads one record's fields.
 */
#include "archive/PassageEnregistrements.h"

#include "archive/BorneLecture.h"

#include "plateforme/ErreurRangix.h"

#ifdef __SSE2__
#include <immintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <unistd.h>

namespace {
constexpr qsizetype Court = PassageEnregistrements::Court;
constexpr qsizetype Autre = PassageEnregistrements::Autre;
constexpr qsizetype Borne = PassageEnregistrements::Borne;

// Where the bytes that shape a record stand among 64, one bit a place.
struct Masques {
    // Bit k of each mask is set when byte k of the block is that character.
    std::uint64_t guillemets = 0;
    std::uint64_t virgules = 0;
    std::uint64_t retours = 0;
    std::uint64_t sauts = 0;
};

// Keeps only the bits of block b that stand before n.
[[gnu::always_inline]] inline void garde(Masques& m, qsizetype b, qsizetype n) {
    // Only the last block can reach past n, and masques never calls this for a block that starts
    // at or past n, so the shift below is between 1 and 63; with n = 100 and b = 1, bits 0 to 35
    // are kept.
    if (n - b * 64 < 64) {
        const std::uint64_t avant = (std::uint64_t(1) << (n - b * 64)) - 1;
        m.guillemets &= avant;
        m.virgules &= avant;
        m.retours &= avant;
        m.sauts &= avant;
    }
}

// Block b of the n bytes of data, no bit at or past n; each reads into the
// margin past the data.
struct Octets16 {
    [[gnu::always_inline]] static Masques masques(const char* o, qsizetype b, qsizetype n) {
        Masques m;
        // A block wholly past the data has no bits, which lets the scan ask for the block after
        // the last one.
        if (b * 64 >= n)
            return m;
        const char* bloc = o + b * 64;
#ifdef __SSE2__
        const __m128i g = _mm_set1_epi8('"');
        const __m128i v = _mm_set1_epi8(',');
        const __m128i r = _mm_set1_epi8('\r');
        const __m128i s = _mm_set1_epi8('\n');
        const auto bits = [](__m128i x, __m128i c, int k) {
            return std::uint64_t(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, c))))
                   << k;
        };
        // Four 16-byte loads; the byte mask of load k lands on bits k to k + 15.
        for (int k = 0; k < 64; k += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bloc + k));
            m.guillemets |= bits(x, g, k);
            m.virgules |= bits(x, v, k);
            m.retours |= bits(x, r, k);
            m.sauts |= bits(x, s, k);
        }
#else
        for (int k = 0; k < 64; ++k) {
            m.guillemets |= std::uint64_t(bloc[k] == '"') << k;
            m.virgules |= std::uint64_t(bloc[k] == ',') << k;
            m.retours |= std::uint64_t(bloc[k] == '\r') << k;
            m.sauts |= std::uint64_t(bloc[k] == '\n') << k;
        }
#endif
        // Bytes past n are whatever lies in the margin, so their bits must be cleared.
        garde(m, b, n);
        return m;
    }
};

#if defined(__GNUC__) && defined(__x86_64__)
#define RANGIX_AVX2 1
struct Octets32 {
    __attribute__((target("avx2"))) static Masques masques(const char* o, qsizetype b,
                                                           qsizetype n) {
        Masques m;
        if (b * 64 >= n)
            return m;
        const char* bloc = o + b * 64;
        const auto bits = [](__m256i x, char c) __attribute__((target("avx2"), always_inline)) {
            return std::uint64_t(static_cast<unsigned>(
                _mm256_movemask_epi8(_mm256_cmpeq_epi8(x, _mm256_set1_epi8(c)))));
        };
        // Two 32-byte loads cover the block: x gives bits 0 to 31, and y, shifted, gives bits 32
        // to 63.
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bloc));
        const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bloc + 32));
        m.guillemets = bits(x, '"') | bits(y, '"') << 32;
        m.virgules = bits(x, ',') | bits(y, ',') << 32;
        m.retours = bits(x, '\r') | bits(y, '\r') << 32;
        m.sauts = bits(x, '\n') | bits(y, '\n') << 32;
        garde(m, b, n);
        return m;
    }
};
#endif

// Each bit becomes the parity of the bits up to it: after an opening quote
// and before its closing one.
[[gnu::always_inline]] inline std::uint64_t prefixe(std::uint64_t x) {
    // With quotes at bits 0 and 5, bits 0 to 4 come out 1 and bit 5 comes out 0: the opening quote
    // has parity 1 and the closing one parity 0.
    x ^= x << 1;
    x ^= x << 2;
    x ^= x << 4;
    x ^= x << 8;
    x ^= x << 16;
    x ^= x << 32;
    return x;
}

// Why no record as the program writes it can be passed from r, or 0.
[[gnu::always_inline]] inline qsizetype obstacle(const char* o, qsizetype n, qsizetype r,
                                                 qint64 borne) {
    // The stretch limit is checked first, so a start at or past borne reports Borne even when the
    // data has run out.
    if (r >= borne)
        return Borne;
    if (r >= n)
        return Court;
    return o[r] != '"' ? Autre : 0;
}

// Passes the records as the program writes them from r on, while each ends
// before limite and the next starts before borne. Closing quotes are told from
// opening ones by their parity, 64 places at a time; each must be followed by
// a comma and a quote, or, every seventh, by CR LF.
template <typename Octets, typename Suivi>
[[gnu::always_inline]] inline PassageEnregistrements::Arret
passeAvec(const char* o, qsizetype n, qsizetype r, qsizetype limite, qint64 borne, Suivi& suivi) {
    if (const qsizetype pourquoi = obstacle(o, n, r, borne))
        return {r, pourquoi};
    qsizetype b = r >> 6;
    Masques m = Octets::masques(o, b, n);
    // The next block's masks are needed to see the two bytes after a quote at bit 62 or 63.
    Masques s = Octets::masques(o, b + 1, n);
    // Quotes before r belong to records already passed and must not shift the parity.
    std::uint64_t guillemets = m.guillemets & (~std::uint64_t(0) << (r & 63));
    // All ones when the previous block ended inside a field, which flips every parity of this
    // block.
    std::uint64_t dedans = 0;
    // The closing quotes still to come in the record being passed.
    int reste = 7;
    for (;;) {
        const std::uint64_t parite = prefixe(guillemets) ^ dedans;
        // A quote whose parity up to and including it is even closes a field.
        const std::uint64_t fermants = guillemets & ~parite;
        // Carries the parity at bit 63 into the next block, as all ones or zero.
        dedans = std::uint64_t(0) - (parite >> 63);
        // A closing quote at j ends a field when byte j + 1 is a comma and byte j + 2 a quote;
        // shifting in the next block's masks covers j = 62 and 63.
        const std::uint64_t champ = fermants & ((m.virgules >> 1) | (s.virgules << 63)) &
                                    ((m.guillemets >> 2) | (s.guillemets << 62));
        // A closing quote at j ends the record when bytes j + 1 and j + 2 are CR and LF.
        const std::uint64_t ligne =
            fermants & ((m.retours >> 1) | (s.retours << 63)) & ((m.sauts >> 2) | (s.sauts << 62));
        // A closing quote followed by neither breaks the form, or stands too near the data's end
        // for its two next bytes to show.
        const std::uint64_t mauvais = fermants & ~(champ | ligne);
        // mauvais & (0 - mauvais) isolates the lowest bad quote, and one less keeps only the line
        // ends before it, so no record past a bad quote is passed.
        std::uint64_t fins =
            ligne & (mauvais != 0 ? (mauvais & (0 - mauvais)) - 1 : ~std::uint64_t(0));
        // The closing quotes already counted.
        std::uint64_t comptes = 0;
        while (fins != 0) {
            const int j = __builtin_ctzll(fins);
            // The bits 0 to j; j = 63 takes every bit, since 2 << 63 would overflow.
            const std::uint64_t jusqua = j == 63 ? ~std::uint64_t(0) : (std::uint64_t(2) << j) - 1;
            // The closing quotes up to this line end, minus those already counted for earlier
            // records, must be exactly the ones still to come: seven for a record begun in this
            // block, fewer for one begun earlier.
            if (__builtin_popcountll(fermants & jusqua & ~comptes) != reste)
                return {r, Autre};
            // The record ends past its CR LF, three bytes after its last quote.
            const qsizetype e = b * 64 + j + 3;
            // A whole record that would end at or past limite is not passed, and its end goes back
            // in fin.
            if (e >= limite)
                return {r, e};
            suivi(o, r, e);
            r = e;
            // Each next start is checked as the first one was, so the walk stops at borne, at the
            // data's end, or at a byte other than a quote.
            if (const qsizetype pourquoi = obstacle(o, n, r, borne))
                return {r, pourquoi};
            reste = 7;
            comptes = jusqua;
            fins &= fins - 1;
        }
        // The walk stopped before the bad quote; when its two next bytes lie at or past n, the
        // answer is Court, since the bytes that decide are not read yet.
        if (mauvais != 0)
            return {r, b * 64 + __builtin_ctzll(mauvais) + 2 >= n ? Court : Autre};
        // Closing quotes after the last record end belong to the record still being passed.
        reste -= __builtin_popcountll(fermants & ~comptes);
        // More than seven closing quotes came before any CR LF.
        if (reste <= 0)
            return {r, Autre};
        if (++b * 64 >= n)
            return {r, Court};
        // The next block's masks are already made, so only one new block is scanned per turn.
        m = s;
        s = Octets::masques(o, b + 1, n);
        guillemets = m.guillemets;
    }
}

// Nothing to do at each record passed.
struct Rien {
    [[gnu::always_inline]] void operator()(const char*, qsizetype, qsizetype) {}
};

// Counts each record passed by kind. Its fields hold no quote: the second
// one is empty when a quote follows its opening one, and so is the third.
struct Genre {
    CompteurArchive& compteur;
    [[gnu::always_inline]] void operator()(const char* o, qsizetype r, qsizetype e) {
        const char* fin = o + e;
        const char* premier =
            static_cast<const char*>(std::memchr(o + r + 1, '"', static_cast<size_t>(e - r - 1)));
        // premier is the first field's closing quote, so premier + 3 is the second field's first
        // byte; a quote there means that field is empty.
        if (premier[3] == '"') {
            ++compteur.rubriques;
            return;
        }
        // second is the second field's closing quote, and second + 3 is the third field's first
        // byte.
        const char* second = static_cast<const char*>(
            std::memchr(premier + 3, '"', static_cast<size_t>(fin - premier - 3)));
        if (second[3] == '"')
            ++compteur.categories;
        else
            ++compteur.contenus;
    }
};

// Counts each record passed.
struct Nombre {
    qint64& nombre;
    [[gnu::always_inline]] void operator()(const char*, qsizetype, qsizetype) { ++nombre; }
};

template <typename Suivi>
PassageEnregistrements::Arret passe16(const char* o, qsizetype n, qsizetype r, qsizetype limite,
                                      qint64 borne, Suivi& suivi) {
    return passeAvec<Octets16>(o, n, r, limite, borne, suivi);
}

#ifdef RANGIX_AVX2
template <typename Suivi>
__attribute__((target("avx2,popcnt,bmi"))) PassageEnregistrements::Arret
passe32(const char* o, qsizetype n, qsizetype r, qsizetype limite, qint64 borne, Suivi& suivi) {
    return passeAvec<Octets32>(o, n, r, limite, borne, suivi);
}
#endif

template <typename Suivi>
PassageEnregistrements::Arret passeChoisi(const char* o, qsizetype n, qsizetype r, qsizetype limite,
                                          qint64 borne, Suivi& suivi) {
#ifdef RANGIX_AVX2
    // Checked once per Suivi type, at its first call; passe32 needs all three instruction sets
    // because passeAvec counts bits and trailing zeros.
    static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
                             __builtin_cpu_supports("bmi");
    if (avx2)
        return passe32(o, n, r, limite, borne, suivi);
#endif
    return passe16(o, n, r, limite, borne, suivi);
}
} // namespace

PassageEnregistrements::Arret PassageEnregistrements::passe(const char* o, qsizetype n, qsizetype r,
                                                            qsizetype limite, qint64 borne) {
    Rien rien;
    return passeChoisi(o, n, r, limite, borne, rien);
}

PassageEnregistrements::Arret PassageEnregistrements::compte(const char* o, qsizetype n,
                                                             qsizetype r, qint64 borne,
                                                             CompteurArchive& compteur) {
    Genre genre{compteur};
    // A record passed ends at most at n, so a limite of n + 1 never stops the count.
    return passeChoisi(o, n, r, n + 1, borne, genre);
}

PassageEnregistrements::Arret PassageEnregistrements::compteTous(const char* o, qsizetype n,
                                                                 qsizetype r, qint64& nombre) {
    Nombre suivi{nombre};
    // Fin as borne never stops the walk: it goes on to the data's end or to the first record of
    // another form.
    return passeChoisi(o, n, r, n + 1, Fin, suivi);
}

qsizetype PassageEnregistrements::ecrit(const char* o, qsizetype n, qsizetype r,
                                        LecteurArchive::ChampsBruts& champs) {
    if (r >= n)
        return Court;
    if (o[r] != '"')
        return Autre;
    qsizetype p = r;
    for (std::size_t i = 0;; ++i) {
        // The next quote after a field's opening quote closes that field; when there is none, the
        // close counts as n.
        const void* g = std::memchr(o + p + 1, '"', static_cast<size_t>(n - p - 1));
        const qsizetype c = g ? static_cast<const char*>(g) - o : n;
        // A closing quote needs its two next bytes to tell what follows it.
        if (c + 2 >= n)
            return Court;
        champs[i] = QByteArrayView(o + p + 1, c - p - 1);
        // After the last field, only CR LF may follow.
        if (i + 1 == champs.size())
            return o[c + 1] == '\r' && o[c + 2] == '\n' ? c + 3 : Autre;
        if (o[c + 1] != ',' || o[c + 2] != '"')
            return Autre;
        // p becomes the next field's opening quote.
        p = c + 2;
    }
}

ssize_t PassageEnregistrements::lit(int fd, char* cible, qsizetype taille, qint64 position) {
    return BorneLecture::lit(fd, cible, taille, position);
}

PassageEnregistrements::Tampon::Tampon(int fd, QByteArray& octets, qint64 debut, qsizetype tampon)
    : base(premierEnregistrement(fd, debut)), m_octets(octets) {
    // The buffer only grows, so the caller keeps its pages from stretch to stretch; it holds at
    // least one 64-byte block plus the margin.
    if (m_octets.size() < std::max<qsizetype>(tampon, 64) + Marge)
        m_octets.resize(std::max<qsizetype>(tampon, 64) + Marge);
}

PassageEnregistrements::Tampon::Suite PassageEnregistrements::Tampon::apres(qsizetype arret) const {
    // A record starts at the stretch's end, unless only white space is left:
    // one more look, field by field, decides.
    if (arret == Borne)
        return r < n && m_octets.constData()[r] == '"' ? Suite::Suivant : Suite::ChampParChamp;
    // Nothing is left in the buffer and nothing more can be read.
    if (r >= n && m_finAtteinte)
        return Suite::Termine;
    // Court at the file's end means a cut record, which only LecteurArchive can make sense of.
    if (arret == Autre || m_finAtteinte)
        return Suite::ChampParChamp;
    // Court with more of the file to come: read on and pass again.
    return Suite::Lire;
}

qsizetype PassageEnregistrements::Tampon::avance(int fd, const QString& archive) {
    const qsizetype deplace = r;
    // Bytes before r are passed and no longer needed.
    if (r > 0) {
        std::memmove(m_octets.data(), m_octets.constData() + r, static_cast<size_t>(n - r));
        n -= r;
        base += r;
        r = 0;
    }
    // One record fills the whole room, so the room doubles, from 64 bytes to 128 for instance, and
    // a record longer than the buffer is still read whole.
    if (n == m_octets.size() - Marge)
        m_octets.resize((m_octets.size() - Marge) * 2 + Marge);
    // Reads at the file position just past the data, leaving the margin free.
    const ssize_t lus = lit(fd, m_octets.data() + n, m_octets.size() - Marge - n, base + n);
    if (lus < 0)
        throw ErreurRangix::depuisErrno(errno, archive);
    // A read of no bytes marks the file's end, after which apres stops asking for more.
    if (lus == 0)
        m_finAtteinte = true;
    n += lus;
    // Callers holding offsets into the buffer subtract this to follow the moved bytes.
    return deplace;
}

qint64 PassageEnregistrements::premierEnregistrement(int fd, qint64 debut) {
    char marque[3];
    // Only the file's own start can hold the UTF-8 byte-order mark; a file shorter than three
    // bytes keeps debut.
    if (debut == 0 && lit(fd, marque, 3, 0) == 3 && std::memcmp(marque, "\xEF\xBB\xBF", 3) == 0)
        return 3;
    return debut;
}
