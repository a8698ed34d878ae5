#include "recherche/ParcoursRecherche.h"

#include "plateforme/ErreurRangix.h"

#ifdef __SSE2__
#include <immintrin.h>
#endif

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <unistd.h>

namespace {
// Bytes kept readable past the data: the bytes are looked at 64 at a time.
constexpr qsizetype Marge = 64;

// Where the bytes that shape a record stand among 64, one bit a place.
struct Masques {
    std::uint64_t guillemets = 0;
    std::uint64_t virgules = 0;
    std::uint64_t retours = 0;
    std::uint64_t sauts = 0;
};

// Keeps only the bits of block b that stand before n.
[[gnu::always_inline]] inline void garde(Masques& m, qsizetype b, qsizetype n) {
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
    x ^= x << 1;
    x ^= x << 2;
    x ^= x << 4;
    x ^= x << 8;
    x ^= x << 16;
    x ^= x << 32;
    return x;
}

// What stands at a record's start in the buffer, when not a whole record.
constexpr qsizetype Court = -1; // the data ends before the record does
constexpr qsizetype Autre = -2; // a record of another form
constexpr qsizetype Borne = -3; // the stretch ends before it

// The end of the record that starts at r, as the program writes it, with its
// fields in champs; or Court, or Autre. The same test as LecteurArchive's for
// that form, so that both read the same fields.
qsizetype ecrit(const char* o, qsizetype n, qsizetype r, LecteurArchive::ChampsBruts& champs) {
    if (r >= n)
        return Court;
    if (o[r] != '"')
        return Autre;
    qsizetype p = r;
    for (std::size_t i = 0;; ++i) {
        const void* g = std::memchr(o + p + 1, '"', static_cast<size_t>(n - p - 1));
        const qsizetype c = g ? static_cast<const char*>(g) - o : n;
        if (c + 2 >= n)
            return Court;
        champs[i] = QByteArrayView(o + p + 1, c - p - 1);
        if (i + 1 == champs.size())
            return o[c + 1] == '\r' && o[c + 2] == '\n' ? c + 3 : Autre;
        if (o[c + 1] != ',' || o[c + 2] != '"')
            return Autre;
        p = c + 2;
    }
}

// Where passe() stopped: at the record that starts at r, which ends at fin
// when it is whole and as the program writes it; else fin says why.
struct Arret {
    qsizetype r;
    qsizetype fin;
};

// Why no record as the program writes it can be passed from r, or 0.
[[gnu::always_inline]] inline qsizetype obstacle(const char* o, qsizetype n, qsizetype r,
                                                 qint64 borne) {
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
template <typename Octets>
[[gnu::always_inline]] inline Arret passeAvec(const char* o, qsizetype n, qsizetype r,
                                              qsizetype limite, qint64 borne) {
    if (const qsizetype pourquoi = obstacle(o, n, r, borne))
        return {r, pourquoi};
    qsizetype b = r >> 6;
    Masques m = Octets::masques(o, b, n);
    Masques s = Octets::masques(o, b + 1, n);
    std::uint64_t guillemets = m.guillemets & (~std::uint64_t(0) << (r & 63));
    std::uint64_t dedans = 0;
    // The closing quotes still to come in the record being passed.
    int reste = 7;
    for (;;) {
        const std::uint64_t parite = prefixe(guillemets) ^ dedans;
        const std::uint64_t fermants = guillemets & ~parite;
        dedans = std::uint64_t(0) - (parite >> 63);
        const std::uint64_t champ = fermants & ((m.virgules >> 1) | (s.virgules << 63)) &
                                    ((m.guillemets >> 2) | (s.guillemets << 62));
        const std::uint64_t ligne =
            fermants & ((m.retours >> 1) | (s.retours << 63)) & ((m.sauts >> 2) | (s.sauts << 62));
        const std::uint64_t mauvais = fermants & ~(champ | ligne);
        std::uint64_t fins =
            ligne & (mauvais != 0 ? (mauvais & (0 - mauvais)) - 1 : ~std::uint64_t(0));
        // The closing quotes already counted.
        std::uint64_t comptes = 0;
        while (fins != 0) {
            const int j = __builtin_ctzll(fins);
            const std::uint64_t jusqua = j == 63 ? ~std::uint64_t(0) : (std::uint64_t(2) << j) - 1;
            if (__builtin_popcountll(fermants & jusqua & ~comptes) != reste)
                return {r, Autre};
            const qsizetype e = b * 64 + j + 3;
            if (e >= limite)
                return {r, e};
            r = e;
            if (const qsizetype pourquoi = obstacle(o, n, r, borne))
                return {r, pourquoi};
            reste = 7;
            comptes = jusqua;
            fins &= fins - 1;
        }
        if (mauvais != 0)
            return {r, b * 64 + __builtin_ctzll(mauvais) + 2 >= n ? Court : Autre};
        reste -= __builtin_popcountll(fermants & ~comptes);
        if (reste <= 0)
            return {r, Autre};
        if (++b * 64 >= n)
            return {r, Court};
        m = s;
        s = Octets::masques(o, b + 1, n);
        guillemets = m.guillemets;
    }
}

Arret passe16(const char* o, qsizetype n, qsizetype r, qsizetype limite, qint64 borne) {
    return passeAvec<Octets16>(o, n, r, limite, borne);
}

#ifdef RANGIX_AVX2
__attribute__((target("avx2,popcnt,bmi"))) Arret passe32(const char* o, qsizetype n, qsizetype r,
                                                         qsizetype limite, qint64 borne) {
    return passeAvec<Octets32>(o, n, r, limite, borne);
}
#endif

Arret passe(const char* o, qsizetype n, qsizetype r, qsizetype limite, qint64 borne) {
#ifdef RANGIX_AVX2
    static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
                             __builtin_cpu_supports("bmi");
    if (avx2)
        return passe32(o, n, r, limite, borne);
#endif
    return passe16(o, n, r, limite, borne);
}

// Whether the record just read holds the text in one of the fields asked for.
// A record can hold it only where its bytes do: one scan of the bytes as read
// passes over most records without a look at their fields.
class Examen {
public:
    // Where one reading stands: every place from the record being read up to
    // vu has been looked at; trouve is the first of them where the text
    // stands, or Aucun.
    struct Etat {
        qint64 trouve = Aucun;
        qint64 vu = 0;
    };

    Examen(const PliageCasse::Motif& motif, unsigned champs,
           const std::optional<BalayageMotif>& balayage)
        : m_motif(motif), m_champs(champs), m_balayage(balayage) {}

    bool tient(Etat& etat, const LecteurArchive::ChampsBruts& champs,
               const LecteurArchive& lecteur) const {
        if (m_balayage) {
            const qint64 debut = lecteur.debutEnregistrement();
            // The last place where the text would still end inside the record.
            const qint64 dernier = lecteur.position() - m_balayage->longueur();
            if (etat.trouve == Aucun ? etat.vu <= dernier : etat.trouve < debut) {
                const QByteArrayView octets = lecteur.depuisEnregistrement();
                const qsizetype k = m_balayage->cherche(octets, qMax(etat.vu, debut) - debut);
                etat.trouve = k < 0 ? Aucun : debut + k;
                etat.vu =
                    k < 0 ? debut + octets.size() - m_balayage->longueur() + 1 : etat.trouve + 1;
            }
            if (etat.trouve > dernier)
                return false;
        }
        return ParcoursRecherche::tient(champs, m_champs, m_motif);
    }

private:
    static constexpr qint64 Aucun = std::numeric_limits<qint64>::max();
    const PliageCasse::Motif& m_motif;
    unsigned m_champs;
    const std::optional<BalayageMotif>& m_balayage;
};

ssize_t litA(int fd, char* cible, qsizetype taille, qint64 position) {
    ssize_t lus;
    do
        lus = ::pread(fd, cible, static_cast<size_t>(taille), position);
    while (lus < 0 && errno == EINTR);
    return lus;
}
} // namespace

ParcoursRecherche::ParcoursRecherche(const PliageCasse::Motif& motif, unsigned champs)
    : m_motif(motif), m_champs(champs),
      m_balayage(motif.plie.isEmpty() ? std::nullopt : std::optional<BalayageMotif>(motif.plie)) {}

bool ParcoursRecherche::tient(const LecteurArchive::ChampsBruts& champs, unsigned quels,
                              const PliageCasse::Motif& motif) {
    for (std::size_t i = 0; i < champs.size(); ++i) {
        if ((quels & (1u << i)) && PliageCasse::contient(champs[i], motif))
            return true;
    }
    return false;
}

ParcoursRecherche::Bornes ParcoursRecherche::parcourt(int fd, const QString& archive, qint64 debut,
                                                      qint64 fin, std::vector<qint64>& trouvees,
                                                      QByteArray& octets, qsizetype tampon) const {
    Bornes bornes;
    // A byte-order mark belongs to no record, as LecteurArchive reads it.
    if (debut == 0) {
        char marque[3];
        if (litA(fd, marque, 3, 0) == 3 && std::memcmp(marque, "\xEF\xBB\xBF", 3) == 0)
            debut = 3;
    }
    if (octets.size() < qMax<qsizetype>(tampon, 64) + Marge)
        octets.resize(qMax<qsizetype>(tampon, 64) + Marge);
    const qsizetype longueur = m_balayage ? m_balayage->longueur() : 0;
    // The buffer holds the file's bytes from base, n of them; the record
    // being read starts at r; no place before vu holds the text.
    qint64 base = debut;
    qsizetype n = 0;
    qsizetype r = 0;
    qsizetype vu = 0;
    bool finAtteinte = false;
    LecteurArchive::ChampsBruts champs;
    for (;;) {
        const char* o = octets.constData();
        // Records that end before limite hold no place where the text stands.
        qsizetype limite = r;
        if (m_balayage) {
            const qsizetype k = m_balayage->cherche(QByteArrayView(o, n), qMax(vu, r));
            vu = k < 0 ? qMax(vu, n - longueur + 1) : k;
            limite = k < 0 ? n + 1 : k + longueur;
        }
        const Arret arret = passe(o, n, r, limite, fin - base);
        if (bornes.premier == Fin && (arret.r > r || arret.fin >= 0))
            bornes.premier = base + r;
        r = arret.r;
        if (arret.fin >= 0) {
            ecrit(o, n, r, champs);
            if (tient(champs, m_champs, m_motif))
                trouvees.push_back(base + r);
            vu = qMax(vu, r) + 1;
            r = arret.fin;
            continue;
        }
        if (arret.fin == Borne) {
            // A record starts there, unless only white space is left: one
            // more look, field by field, decides.
            if (r < n && o[r] == '"')
                bornes.suivant = base + r;
            else
                litChampParChamp(fd, archive, base + r, fin, trouvees, tampon, bornes);
            return bornes;
        }
        if (r >= n && finAtteinte)
            return bornes;
        if (arret.fin == Autre || finAtteinte) {
            litChampParChamp(fd, archive, base + r, fin, trouvees, tampon, bornes);
            return bornes;
        }
        // The record goes on past the buffer: what is left of it moves to
        // the front, and the buffer grows if it was already there.
        if (r > 0) {
            std::memmove(octets.data(), o + r, static_cast<size_t>(n - r));
            n -= r;
            base += r;
            vu = qMax<qsizetype>(vu - r, 0);
            r = 0;
        }
        if (n == octets.size() - Marge)
            octets.resize((octets.size() - Marge) * 2 + Marge);
        const ssize_t lus = litA(fd, octets.data() + n, octets.size() - Marge - n, base + n);
        if (lus < 0)
            throw ErreurRangix::depuisErrno(errno, archive);
        if (lus == 0)
            finAtteinte = true;
        n += lus;
    }
}

void ParcoursRecherche::litChampParChamp(int fd, const QString& archive, qint64 position,
                                         qint64 fin, std::vector<qint64>& trouvees,
                                         qsizetype tampon, Bornes& bornes) const {
    const Examen examen(m_motif, m_champs, m_balayage);
    Examen::Etat etat;
    LecteurArchive lecteur(fd, archive, position, tampon);
    while (!lecteur.finFichier()) {
        const LecteurArchive::ChampsBruts& champs = lecteur.litBrut();
        const qint64 debut = lecteur.debutEnregistrement();
        if (debut >= fin) {
            bornes.suivant = debut;
            return;
        }
        if (bornes.premier == Fin)
            bornes.premier = debut;
        if (examen.tient(etat, champs, lecteur))
            trouvees.push_back(debut);
    }
}
