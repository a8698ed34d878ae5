#include "recherche/PliageCasse.h"

#include "archive/CodageArchive.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {
PliageCasse::Table construitTable() {
    PliageCasse::Table t{};
    for (int octet = 0; octet < 256; ++octet) {
        t[octet] = static_cast<unsigned char>(octet);
        const QString majuscule =
            CodageArchive::decode(QByteArray(1, static_cast<char>(octet))).toUpper();
        // A capital outside the code page, or of two letters (ß), leaves the
        // byte as it is.
        if (majuscule.size() != 1)
            continue;
        const QByteArray retour = CodageArchive::encode(majuscule);
        if (retour.size() == 1 && CodageArchive::decode(retour) == majuscule)
            t[octet] = static_cast<unsigned char>(retour.at(0));
    }
    return t;
}
} // namespace

const PliageCasse::Table& PliageCasse::table() {
    static const Table instance = construitTable();
    return instance;
}

std::optional<QByteArray> PliageCasse::plie(const QString& texte) {
    QByteArray octets = CodageArchive::encode(texte);
    if (CodageArchive::decode(octets) != texte)
        return std::nullopt;
    const Table& t = table();
    for (char& c : octets)
        c = static_cast<char>(t[static_cast<unsigned char>(c)]);
    return octets;
}

bool PliageCasse::commencePar(QByteArrayView champ, QByteArrayView motif) {
    if (champ.size() < motif.size())
        return false;
    const Table& t = table();
    const auto* c = reinterpret_cast<const unsigned char*>(champ.data());
    const auto* m = reinterpret_cast<const unsigned char*>(motif.data());
    for (qsizetype i = 0; i < motif.size(); ++i) {
        if (t[c[i]] != m[i])
            return false;
    }
    return true;
}

std::optional<PliageCasse::Motif> PliageCasse::motif(const QString& texte) {
    auto plie = PliageCasse::plie(texte);
    if (!plie)
        return std::nullopt;
    Motif m;
    m.plie = std::move(*plie);
    if (!m.plie.isEmpty()) {
        const Table& t = table();
        for (int octet = 0; octet < 256; ++octet) {
            if (t[octet] != static_cast<unsigned char>(m.plie.at(0)))
                continue;
            // More than two: the scan goes byte by byte.
            if (m.nombrePremiers == 2) {
                m.nombrePremiers = 0;
                break;
            }
            m.premiers[static_cast<std::size_t>(m.nombrePremiers++)] = static_cast<char>(octet);
        }
    }
    return m;
}

namespace {
// Whether the pattern stands at this place of the field.
bool ici(const unsigned char* c, const QByteArray& motif, const PliageCasse::Table& t) {
    const auto* m = reinterpret_cast<const unsigned char*>(motif.constData());
    for (qsizetype j = 1; j < motif.size(); ++j) {
        if (t[c[j]] != m[j])
            return false;
    }
    return true;
}
} // namespace

bool PliageCasse::contient(QByteArrayView champ, const Motif& motif) {
    const QByteArray& plie = motif.plie;
    if (plie.isEmpty())
        return !champ.isEmpty();
    if (champ.size() < plie.size())
        return false;
    const Table& t = table();
    const auto* c = reinterpret_cast<const unsigned char*>(champ.data());
    const qsizetype dernier = champ.size() - plie.size();
    qsizetype i = 0;
#ifdef __SSE2__
    if (motif.nombrePremiers > 0) {
        const __m128i a = _mm_set1_epi8(motif.premiers[0]);
        const __m128i b = _mm_set1_epi8(motif.premiers[motif.nombrePremiers - 1]);
        for (; i + 16 <= dernier + 1; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + i));
            unsigned masque = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, a), _mm_cmpeq_epi8(v, b))));
            while (masque != 0) {
                const int k = __builtin_ctz(masque);
                if (ici(c + i + k, plie, t))
                    return true;
                masque &= masque - 1;
            }
        }
    }
#endif
    const unsigned char premier = static_cast<unsigned char>(plie.at(0));
    for (; i <= dernier; ++i) {
        if (t[c[i]] == premier && ici(c + i, plie, t))
            return true;
    }
    return false;
}
