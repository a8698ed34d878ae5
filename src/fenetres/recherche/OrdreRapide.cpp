#include "fenetres/recherche/OrdreRapide.h"

#include "archive/CodageArchive.h"
#include "fenetres/recherche/ReserveNoms.h"

#include <QLocale>
#include <algorithm>

namespace {
QCollator collateurFrancais() {
    return QCollator(QLocale(QLocale::French, QLocale::France));
}

QString caractere(int octet) {
    return CodageArchive::decode(QByteArray(1, static_cast<char>(octet)));
}

// Bytes whose collation is not one letter of its own: control characters, the
// soft hyphen, ligatures and fractions that expand, lone accents, and the
// bytes the code page leaves undefined.
bool douteux(int octet) {
    if (octet < 0x20 || octet == 0x7F)
        return true;
    if (octet >= 0x80 && octet < 0xA0) {
        static const int surs[] = {0x80, 0x8A, 0x8E, 0x91, 0x92, 0x93, 0x94,
                                   0x95, 0x96, 0x97, 0x9A, 0x9E, 0x9F};
        return std::find(std::begin(surs), std::end(surs), octet) == std::end(surs);
    }
    static const int exclus[] = {0xA8, 0xAA, 0xAD, 0xAF, 0xB2, 0xB3, 0xB4, 0xB8,
                                 0xB9, 0xBA, 0xBC, 0xBD, 0xBE, 0xC6, 0xDF, 0xE6};
    return std::find(std::begin(exclus), std::end(exclus), octet) != std::end(exclus);
}

std::array<std::uint8_t, 256> construitClasses() {
    const QCollator collateur = collateurFrancais();
    std::vector<int> octets;
    for (int o = 0; o < 256; ++o) {
        if (!douteux(o))
            octets.push_back(o);
    }
    std::stable_sort(octets.begin(), octets.end(), [&](int a, int b) {
        return collateur.compare(caractere(a), caractere(b)) < 0;
    });
    // Two neighbours share a letter when a later difference outweighs theirs.
    std::array<std::uint8_t, 256> classes{};
    const QString a = QStringLiteral("a");
    const QString z = QStringLiteral("z");
    int classe = 1;
    for (std::size_t i = 0; i < octets.size(); ++i) {
        if (i > 0 && collateur.compare(caractere(octets[i - 1]) + z, caractere(octets[i]) + a) < 0)
            ++classe;
        classes[static_cast<std::size_t>(octets[i])] = static_cast<std::uint8_t>(classe);
    }
    // Any pair whose ranks would mislead the order leaves both bytes to the
    // collator.
    for (int x : octets) {
        for (int y : octets) {
            if (classes[x] == 0 || classes[y] == 0 || classes[x] >= classes[y])
                continue;
            if (collateur.compare(caractere(x) + z, caractere(y) + a) >= 0) {
                classes[x] = 0;
                classes[y] = 0;
            }
        }
    }
    return classes;
}

const std::array<std::uint8_t, 256>& classes() {
    static const std::array<std::uint8_t, 256> instance = construitClasses();
    return instance;
}
} // namespace

OrdreRapide::OrdreRapide() : m_collateur(collateurFrancais()), m_classes(classes()) {}

bool OrdreRapide::parCollateur(QByteArrayView a, QByteArrayView b) const {
    const QString x = CodageArchive::decode(a);
    const QString y = CodageArchive::decode(b);
    const int ordre = m_collateur.compare(x, y);
    if (ordre != 0)
        return ordre < 0;
    return x < y;
}

bool OrdreRapide::avant(QByteArrayView a, QByteArrayView b) const {
    const auto* x = reinterpret_cast<const unsigned char*>(a.data());
    const auto* y = reinterpret_cast<const unsigned char*>(b.data());
    const qsizetype commun = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < commun; ++i) {
        // Equal bytes weigh the same whatever they are.
        if (x[i] == y[i])
            continue;
        const std::uint8_t cx = m_classes[x[i]];
        const std::uint8_t cy = m_classes[y[i]];
        if (cx == 0 || cy == 0)
            return parCollateur(a, b);
        if (cx != cy)
            return cx < cy;
    }
    if (a.size() != b.size()) {
        // A name comes before the longer names it begins, unless what follows
        // may weigh nothing.
        const unsigned char suite = a.size() < b.size() ? y[commun] : x[commun];
        if (m_classes[suite] != 0)
            return a.size() < b.size();
    }
    return parCollateur(a, b);
}

OrdreRapide::Cle OrdreRapide::cle(QByteArrayView nom) const {
    // Ligatures weigh as their two letters.
    static const std::array<std::array<char, 2>, 256> doubles = [] {
        std::array<std::array<char, 2>, 256> d{};
        d[0x8C] = {'O', 'E'};
        d[0x9C] = {'o', 'e'};
        d[0xC6] = {'A', 'E'};
        d[0xE6] = {'a', 'e'};
        d[0xDF] = {'s', 's'};
        return d;
    }();
    Cle c;
    const auto* octets = reinterpret_cast<const unsigned char*>(nom.data());
    const std::size_t place = c.rangs.size() * 8;
    std::size_t p = 0;
    const auto pose = [&](std::uint8_t classe) {
        if (p < place)
            c.rangs[p / 8] |= std::uint64_t(classe) << (56 - 8 * (p % 8));
        ++p;
    };
    for (qsizetype j = 0; j < nom.size() && p < place; ++j) {
        const std::uint8_t classe = m_classes[octets[j]];
        if (classe != 0) {
            pose(classe);
            continue;
        }
        const std::array<char, 2>& lettres = doubles[octets[j]];
        const std::uint8_t premiere = m_classes[static_cast<unsigned char>(lettres[0])];
        const std::uint8_t seconde = m_classes[static_cast<unsigned char>(lettres[1])];
        if (premiere == 0 || seconde == 0) {
            c.complete = false;
            break;
        }
        pose(premiere);
        pose(seconde);
    }
    return c;
}

std::vector<std::int32_t> OrdreRapide::ordonne(const ReserveNoms& noms) const {
    struct Rangee {
        Cle cle;
        std::int32_t numero;
    };
    std::vector<Rangee> rangees;
    rangees.reserve(static_cast<std::size_t>(noms.nombre()));
    for (std::int32_t i = 0; i < noms.nombre(); ++i)
        rangees.push_back({cle(noms.nom(i)), i});
    std::sort(rangees.begin(), rangees.end(), [&](const Rangee& a, const Rangee& b) {
        return avant(a.cle, noms.nom(a.numero), b.cle, noms.nom(b.numero));
    });
    std::vector<std::int32_t> ordre;
    ordre.reserve(rangees.size());
    for (const Rangee& r : rangees)
        ordre.push_back(r.numero);
    return ordre;
}
