#include "archive/OrdreNoms.h"

#include "archive/CodageArchive.h"
#include "archive/Croissant.h"
#include "archive/Parallele.h"
#include "plateforme/ZoneMemoire.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <type_traits>

namespace {
// One character's part in the order; a character may count as two letters.
struct Poids {
    quint16 primaire[2] = {0, 0};
    quint8 nombre = 1;
    quint8 accent = 0;
    quint8 majuscule = 0;
};

constexpr quint16 Controle = 1;
constexpr quint16 Espace = 2;
constexpr quint16 PremierSymbole = 3;
constexpr quint16 Chiffre0 = 120;
constexpr quint16 LettreA = 140;
// Characters outside the table come after every letter, by code.
constexpr quint32 Hors = 256;

// Windows-1252's characters beyond Latin-1 that are not letters.
constexpr std::array<char16_t, 20> SymbolesWindows{
    0x02C6, 0x02DC, 0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E,
    0x2020, 0x2021, 0x2022, 0x2026, 0x2030, 0x2039, 0x203A, 0x20AC, 0x2122, 0x0192};

quint8 accentDe(char16_t marque) {
    switch (marque) {
    case 0x0301:
        return 1; // aigu
    case 0x0300:
        return 2; // grave
    case 0x0302:
        return 3; // circonflexe
    case 0x0308:
        return 4; // tréma
    case 0x0303:
        return 5; // tilde
    case 0x030A:
        return 6; // rond
    case 0x0327:
        return 7; // cédille
    case 0x030C:
        return 8; // caron
    default:
        return static_cast<quint8>(16 + (marque & 0x3F));
    }
}

bool estSymbole(char16_t c) {
    const QChar q(c);
    return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) && !q.isSpace() &&
           !q.isLetterOrNumber();
}

// A character's weights as the sort keys hold them: a weight below Large in
// one byte, the second byte 0 unless the character counts as two letters; a
// weight beyond the table as Large, then the weight on two bytes, so that
// those order as their weights do, after all the others.
using Octets = std::array<quint8, 3>;
constexpr quint8 Large = 0xFF;
static_assert(Hors > Large);

Octets octetsDe(const Poids& p) {
    if (p.primaire[0] >= Hors)
        return {Large, static_cast<quint8>(p.primaire[0] >> 8),
                static_cast<quint8>(p.primaire[0] & 0xFF)};
    Q_ASSERT(p.primaire[0] < Large && p.primaire[1] < Large);
    return {static_cast<quint8>(p.primaire[0]),
            p.nombre == 2 ? static_cast<quint8>(p.primaire[1]) : quint8(0), 0};
}

// How many key bytes they take.
size_t longueurDe(const Octets& o) {
    return o[1] ? (o[0] == Large ? 3 : 2) : 1;
}

struct Table {
    std::array<Poids, 0x180> latin;
    std::array<Poids, SymbolesWindows.size()> windows;
    // The key bytes of each character of the table.
    std::array<Octets, 0x180> octets;

    Table() {
        quint16 symbole = PremierSymbole;
        // Symbols take their weights in code order, Windows-1252's last.
        std::array<quint16, 0x180> rangSymbole{};
        for (char16_t c = 0; c < 0x180; ++c) {
            if (estSymbole(c))
                rangSymbole[c] = symbole++;
        }
        for (size_t i = 0; i < SymbolesWindows.size(); ++i)
            windows[i].primaire[0] = symbole++;
        for (char16_t c = 0; c < 0x180; ++c) {
            latin[c] = poids(c, rangSymbole[c]);
            octets[c] = octetsDe(latin[c]);
        }
        Q_ASSERT(symbole < Chiffre0);
    }

    static Poids lettre(char base, quint8 accent, bool majuscule, char seconde = 0) {
        Poids p;
        p.primaire[0] = static_cast<quint16>(LettreA + (base - 'a'));
        if (seconde) {
            p.primaire[1] = static_cast<quint16>(LettreA + (seconde - 'a'));
            p.nombre = 2;
        }
        p.accent = accent;
        p.majuscule = majuscule ? 1 : 0;
        return p;
    }

    static Poids poids(char16_t c, quint16 symbole) {
        const QChar q(c);
        Poids p;
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
            p.primaire[0] = Controle;
            return p;
        }
        if (q.isSpace()) {
            p.primaire[0] = Espace;
            return p;
        }
        if (symbole) {
            p.primaire[0] = symbole;
            return p;
        }
        if (c >= '0' && c <= '9') {
            p.primaire[0] = static_cast<quint16>(Chiffre0 + (c - '0'));
            return p;
        }
        const bool majuscule = q.isUpper();
        const char16_t petite = q.toLower().unicode();
        if (petite >= 'a' && petite <= 'z')
            return lettre(static_cast<char>(petite), 0, majuscule);
        // Superscript digits and ordinals: the plain character, marked.
        switch (c) {
        case 0xB9:
            return {{Chiffre0 + 1, 0}, 1, 30, 0};
        case 0xB2:
            return {{Chiffre0 + 2, 0}, 1, 30, 0};
        case 0xB3:
            return {{Chiffre0 + 3, 0}, 1, 30, 0};
        case 0xAA:
            return lettre('a', 31, false);
        case 0xBA:
            return lettre('o', 31, false);
        case 0xE6:
        case 0xC6:
            return lettre('a', 32, majuscule, 'e');
        case 0x153:
        case 0x152:
            return lettre('o', 32, majuscule, 'e');
        case 0xDF:
            return lettre('s', 32, false, 's');
        case 0xFE:
        case 0xDE:
            return lettre('t', 32, majuscule, 'h');
        case 0xF0:
        case 0xD0:
        case 0x111:
        case 0x110:
            return lettre('d', 33, majuscule);
        case 0xF8:
        case 0xD8:
            return lettre('o', 33, majuscule);
        case 0x142:
        case 0x141:
            return lettre('l', 33, majuscule);
        case 0x127:
        case 0x126:
            return lettre('h', 33, majuscule);
        case 0x131:
            return lettre('i', 33, false);
        default:
            break;
        }
        const QString decompose = q.decomposition();
        if (decompose.size() >= 2) {
            const char16_t base = decompose.at(0).toLower().unicode();
            if (base >= 'a' && base <= 'z')
                return lettre(static_cast<char>(base), accentDe(decompose.at(1).unicode()),
                              majuscule);
        }
        p.primaire[0] = static_cast<quint16>(Hors + c);
        return p;
    }
};

const Table& table() {
    static const Table instance;
    return instance;
}

Poids poidsRare(char16_t c) {
    for (size_t i = 0; i < SymbolesWindows.size(); ++i) {
        if (SymbolesWindows[i] == c)
            return table().windows[i];
    }
    Poids p;
    p.primaire[0] = static_cast<quint16>(std::min<quint32>(Hors + c, 0xFFFF));
    return p;
}

// The name's letters one by one, a double letter giving two.
class Elements {
public:
    Elements(const Table& t, QStringView nom) : m_table(t), m_nom(nom) {}
    bool suivant() {
        if (m_second) {
            m_second = false;
            m_primaire = m_poids.primaire[1];
            return true;
        }
        if (m_indice >= m_nom.size())
            return false;
        const char16_t c = m_nom[m_indice++].unicode();
        m_poids = c < 0x180 ? m_table.latin[c] : poidsRare(c);
        m_primaire = m_poids.primaire[0];
        m_second = m_poids.nombre == 2;
        return true;
    }
    quint32 primaire() const { return m_primaire; }
    quint8 accent() const { return m_poids.accent; }
    quint8 majuscule() const { return m_poids.majuscule; }

private:
    const Table& m_table;
    QStringView m_nom;
    qsizetype m_indice = 0;
    Poids m_poids;
    quint32 m_primaire = 0;
    bool m_second = false;
};

// Compares the names on one level: the letters, then their accents, then their case.
template <typename Niveau>
int compareNiveau(const Table& t, QStringView a, QStringView b, Niveau niveau) {
    Elements ea(t, a);
    Elements eb(t, b);
    for (;;) {
        const bool pa = ea.suivant();
        const bool pb = eb.suivant();
        if (!pa || !pb)
            return pa ? 1 : pb ? -1 : 0;
        const quint32 na = niveau(ea);
        const quint32 nb = niveau(eb);
        if (na != nb)
            return na < nb ? -1 : 1;
    }
}

int compare(QStringView a, QStringView b) {
    const Table& t = table();
    if (const int o = compareNiveau(t, a, b, [](const Elements& e) { return e.primaire(); }))
        return o;
    if (const int o = compareNiveau(t, a, b, [](const Elements& e) { return quint32(e.accent()); }))
        return o;
    if (const int o =
            compareNiveau(t, a, b, [](const Elements& e) { return quint32(e.majuscule()); }))
        return o;
    return a.compare(b, Qt::CaseSensitive);
}

// The first twenty-four bytes of the weights, packed so that comparing the
// numbers compares the letters: names that share a long beginning ("Lettre,
// divers 12") are still told apart without looking further. The weights
// beyond lie in the lot's tails, where queue says.
struct Cle {
    quint64 debut;
    quint64 suite;
    quint64 fin;
    quint32 indice;
    quint32 queue;
};
constexpr quint32 SansQueue = 0xFFFFFFFFu;
} // namespace

bool OrdreNoms::avant(QStringView a, QStringView b) {
    return compare(a, b) < 0;
}

namespace {
// The key bytes of a name's characters: of a QStringView's, or of the
// archive's bytes (one per character of the code page).
struct PoidsCaracteres {
    const Table& t;
    Octets operator()(QChar q) const { return (*this)(q.unicode()); }
    Octets operator()(char16_t u) const {
        if (u < 0x180)
            return t.octets[u];
        return octetsDe(poidsRare(u));
    }
};

struct PoidsOctets {
    std::array<Octets, 256> octets;
    // The one key byte of a byte that weighs one letter, else 0.
    std::array<quint8, 256> seuls;
    explicit PoidsOctets(const Table& t) {
        char brut = 0;
        for (int o = 0; o < 256; ++o) {
            brut = static_cast<char>(o);
            const QString caractere = CodageArchive::decode(QByteArrayView(&brut, 1));
            const Octets poids = PoidsCaracteres{t}(caractere.at(0).unicode());
            octets[static_cast<size_t>(o)] = poids;
            seuls[static_cast<size_t>(o)] = longueurDe(poids) == 1 ? poids[0] : quint8(0);
        }
    }
    Octets operator()(char o) const { return octets[static_cast<quint8>(o)]; }
    quint8 seul(char o) const { return seuls[static_cast<quint8>(o)]; }
};

const PoidsOctets& poidsOctets() {
    static const PoidsOctets instance(table());
    return instance;
}
} // namespace

struct OrdreNoms::Lot::Donnees {
    Croissant<Cle, 256> cles;
    // Each tail's length (one byte, or 255 then four), then its weights.
    Croissant<quint8, 256> queues;

    template <typename Caractere, typename Poids2>
    void ajoute(const Caractere* caracteres, qsizetype taille, const Poids2& poidsDe) {
        // Room for a character's bytes that straddle the end.
        std::array<quint8, 26> tete{};
        size_t k = 0;
        qsizetype j = 0;
        // Most bytes weigh one letter each: those come straight from a table.
        if constexpr (requires { poidsDe.seul(caracteres[0]); }) {
            for (const qsizetype fin = std::min<qsizetype>(taille, 24); j < fin; ++j) {
                const quint8 seul = poidsDe.seul(caracteres[j]);
                if (!seul)
                    break;
                tete[k++] = seul;
            }
        }
        for (; j < taille && k < 24; ++j) {
            const Octets o = poidsDe(caracteres[j]);
            tete[k++] = o[0];
            if (o[1]) {
                tete[k++] = o[1];
                if (o[0] == Large)
                    tete[k++] = o[2];
            }
        }
        Cle& c = *cles.ajoute(1);
        c.indice = static_cast<quint32>(cles.size() - 1);
        c.debut = qFromBigEndian<quint64>(tete.data());
        c.suite = qFromBigEndian<quint64>(tete.data() + 8);
        c.fin = qFromBigEndian<quint64>(tete.data() + 16);
        c.queue = SansQueue;
        if (k <= 24 && j == taille)
            return;
        size_t longueur = k - 24;
        for (qsizetype r = j; r < taille; ++r)
            longueur += longueurDe(poidsDe(caracteres[r]));
        c.queue = static_cast<quint32>(queues.size());
        const size_t entete = longueur < 255 ? 1 : 5;
        quint8* q = queues.ajoute(entete + longueur);
        if (entete == 1) {
            *q++ = static_cast<quint8>(longueur);
        } else {
            *q++ = 255;
            const auto l = static_cast<quint32>(longueur);
            std::memcpy(q, &l, sizeof l);
            q += sizeof l;
        }
        for (size_t i = 24; i < k; ++i)
            *q++ = tete[i];
        for (; j < taille; ++j) {
            const Octets o = poidsDe(caracteres[j]);
            *q++ = o[0];
            if (o[1]) {
                *q++ = o[1];
                if (o[0] == Large)
                    *q++ = o[2];
            }
        }
    }

    std::pair<const quint8*, size_t> queue(const Cle& c) const {
        if (c.queue == SansQueue)
            return {nullptr, 0};
        const quint8* q = queues.data() + c.queue;
        if (*q < 255)
            return {q + 1, *q};
        quint32 l = 0;
        std::memcpy(&l, q + 1, sizeof l);
        return {q + 5, l};
    }
};

namespace {
using Donnees = OrdreNoms::Lot::Donnees;

// Names tied on their first letters are rare enough to be told apart out of
// line: the sort's inner loop stays small.
__attribute__((noinline)) bool departage(const Donnees& da, const Cle& a, qsizetype na,
                                         const Donnees& db, const Cle& b, qsizetype nb,
                                         const OrdreNoms::TexteEntier& texte) {
    const auto [qa, la] = da.queue(a);
    const auto [qb, lb] = db.queue(b);
    if (const size_t commun = std::min(la, lb)) {
        if (const int o = std::memcmp(qa, qb, commun))
            return o < 0;
    }
    if (la != lb)
        return la < lb;
    return compare(texte(na), texte(nb)) < 0;
}

inline bool avantCle(const Cle& a, const Cle& b) {
    if (a.debut != b.debut)
        return a.debut < b.debut;
    if (a.suite != b.suite)
        return a.suite < b.suite;
    return a.fin < b.fin;
}

inline bool memeTete(const Cle& a, const Cle& b) {
    return a.debut == b.debut && a.suite == b.suite && a.fin == b.fin;
}
} // namespace

OrdreNoms::Lot::Lot() : d(std::make_unique<Donnees>()) {}
OrdreNoms::Lot::~Lot() = default;
OrdreNoms::Lot::Lot(Lot&&) noexcept = default;
OrdreNoms::Lot& OrdreNoms::Lot::operator=(Lot&&) noexcept = default;

void OrdreNoms::Lot::prevoit(qsizetype nombre) {
    d->cles.reserve(static_cast<size_t>(nombre));
}

qsizetype OrdreNoms::Lot::nombre() const {
    return static_cast<qsizetype>(d->cles.size());
}

void OrdreNoms::Lot::ajoute(QStringView nom) {
    d->ajoute(nom.data(), nom.size(), PoidsCaracteres{table()});
}

void OrdreNoms::Lot::ajouteOctets(QByteArrayView nom) {
    d->ajoute(nom.data(), nom.size(), poidsOctets());
}

namespace {
// The key's byte at that rank of its twenty-four.
inline quint8 octetDe(const Cle& c, int rang) {
    const quint64 mot = rang < 8 ? c.debut : rang < 16 ? c.suite : c.fin;
    return static_cast<quint8>(mot >> (56 - 8 * (rang & 7)));
}

// Below this many keys, comparing them costs less than bucketing them.
constexpr size_t PetitGroupe = 48;

// Sorts keys whose bytes before rang are all the same, byte after byte: in
// place, each key put in its byte's bucket, then each bucket on the next
// byte. Names tied on all their bytes, and small groups, are sorted by
// comparison.
template <typename Avant>
void trieParOctets(Cle* cles, size_t nombre, int rang, const Avant& avant) {
    if (nombre >= PetitGroupe && rang < 24) {
        // The bytes that all the keys share (a long common beginning, as
        // in "Lettre, divers 12") are passed in one look at each key.
        quint64 ecarts[3] = {0, 0, 0};
        for (size_t i = 1; i < nombre; ++i) {
            ecarts[0] |= cles[i].debut ^ cles[0].debut;
            ecarts[1] |= cles[i].suite ^ cles[0].suite;
            ecarts[2] |= cles[i].fin ^ cles[0].fin;
        }
        int commun = 0;
        for (quint64 e : ecarts) {
            if (e) {
                commun += qCountLeadingZeroBits(e) / 8;
                break;
            }
            commun += 8;
        }
        rang = std::max(rang, commun);
    }
    if (nombre >= PetitGroupe && rang < 24) {
        std::array<size_t, 257> debuts{};
        for (size_t i = 0; i < nombre; ++i)
            ++debuts[octetDe(cles[i], rang) + 1u];
        for (size_t o = 1; o < debuts.size(); ++o)
            debuts[o] += debuts[o - 1];
        std::array<size_t, 256> places;
        std::copy(debuts.begin(), debuts.end() - 1, places.begin());
        for (size_t o = 0; o < 256; ++o) {
            while (places[o] < debuts[o + 1]) {
                Cle& c = cles[places[o]];
                const size_t sien = octetDe(c, rang);
                if (sien == o)
                    ++places[o];
                else
                    std::swap(c, cles[places[sien]++]);
            }
        }
        for (size_t o = 0; o < 256; ++o)
            trieParOctets(cles + debuts[o], debuts[o + 1] - debuts[o], rang + 1, avant);
        return;
    }
    std::sort(cles, cles + nombre, avant);
}
} // namespace

void OrdreNoms::Lot::trie(const TexteEntier& texte) {
    const Donnees& l = *d;
    const auto avant = [&](const Cle& a, const Cle& b) {
        if (!memeTete(a, b))
            return avantCle(a, b);
        return departage(l, a, a.indice, l, b, b.indice, texte);
    };
    trieParOctets(d->cles.data(), d->cles.size(), 0, avant);
}

namespace {
// A sorted lot's names yet to be merged: its next key, the end of its keys,
// its tails, and the number of its first name among all the lots'.
struct Tete {
    const Cle* cle;
    const Cle* fin;
    const Donnees* donnees;
    quint32 decalage;
};

// Whether a's name comes before b's; equal names come in the order of their
// lots, which the caller settles.
bool nomAvant(const Tete& a, const Cle& ca, const Tete& b, const Cle& cb,
              const OrdreNoms::TexteEntier& texte) {
    if (!memeTete(ca, cb))
        return avantCle(ca, cb);
    return departage(*a.donnees, ca, a.decalage + ca.indice, *b.donnees, cb, b.decalage + cb.indice,
                     texte);
}

// Merges the lots' names from their heads on, each name after its equals of
// the lots before its own.
void fusionneTetes(std::vector<Tete> tetes, quint32* sortie, const OrdreNoms::TexteEntier& texte) {
    std::erase_if(tetes, [](const Tete& t) { return t.cle == t.fin; });
    while (!tetes.empty()) {
        size_t meilleure = 0;
        for (size_t k = 1; k < tetes.size(); ++k) {
            if (nomAvant(tetes[k], *tetes[k].cle, tetes[meilleure], *tetes[meilleure].cle, texte))
                meilleure = k;
        }
        Tete& t = tetes[meilleure];
        *sortie++ = t.decalage + t.cle->indice;
        if (++t.cle == t.fin)
            tetes.erase(tetes.begin() + static_cast<std::ptrdiff_t>(meilleure));
    }
}

// Below this many names a stretch of the merge is not worth a thread.
constexpr size_t NomsParTroncon = 16384;
} // namespace

// A long merge is cut in stretches of the order, merged side by side: the
// names of the longest lot at even steps mark where the stretches end, and
// a binary search finds in each lot which of its names come before each mark.
std::vector<quint32> OrdreNoms::fusionne(const std::vector<const Lot*>& lots,
                                         const TexteEntier& texte) {
    std::vector<Tete> tetes;
    size_t total = 0;
    for (const Lot* lot : lots) {
        const Croissant<Cle, 256>& cles = lot->d->cles;
        tetes.push_back(
            {cles.data(), cles.data() + cles.size(), lot->d.get(), static_cast<quint32>(total)});
        total += cles.size();
    }
    std::vector<quint32> indices(total);
    const size_t troncons =
        std::clamp<size_t>(total / NomsParTroncon, 1, static_cast<size_t>(Parallele::parties()));
    if (troncons == 1) {
        fusionneTetes(std::move(tetes), indices.data(), texte);
        return indices;
    }
    const auto taille = [](const Tete& t) { return static_cast<size_t>(t.fin - t.cle); };
    const size_t plusLong = static_cast<size_t>(
        std::max_element(tetes.begin(), tetes.end(),
                         [&](const Tete& a, const Tete& b) { return taille(a) < taille(b); }) -
        tetes.begin());
    // Where each stretch begins in each lot: before the mark, a lot before
    // the mark's own puts its equals of the mark, a lot after it does not.
    std::vector<std::vector<const Cle*>> debuts(troncons + 1);
    debuts.front().reserve(tetes.size());
    debuts.back().reserve(tetes.size());
    for (const Tete& t : tetes) {
        debuts.front().push_back(t.cle);
        debuts.back().push_back(t.fin);
    }
    const Tete& reference = tetes[plusLong];
    for (size_t j = 1; j < troncons; ++j) {
        const Cle* marque = reference.cle + taille(reference) * j / troncons;
        for (size_t k = 0; k < tetes.size(); ++k) {
            const Tete& t = tetes[k];
            if (k == plusLong)
                debuts[j].push_back(marque);
            else if (k < plusLong)
                debuts[j].push_back(
                    std::upper_bound(t.cle, t.fin, *marque, [&](const Cle& m, const Cle& c) {
                        return nomAvant(reference, m, t, c, texte);
                    }));
            else
                debuts[j].push_back(
                    std::lower_bound(t.cle, t.fin, *marque, [&](const Cle& c, const Cle& m) {
                        return nomAvant(t, c, reference, m, texte);
                    }));
        }
    }
    std::vector<size_t> places(troncons + 1, 0);
    for (size_t j = 0; j < troncons; ++j) {
        places[j + 1] = places[j];
        for (size_t k = 0; k < tetes.size(); ++k)
            places[j + 1] += static_cast<size_t>(debuts[j + 1][k] - debuts[j][k]);
    }
    Parallele::execute(static_cast<int>(troncons), [&](int troncon) {
        const auto j = static_cast<size_t>(troncon);
        std::vector<Tete> siennes = tetes;
        for (size_t k = 0; k < siennes.size(); ++k) {
            siennes[k].cle = debuts[j][k];
            siennes[k].fin = debuts[j + 1][k];
        }
        fusionneTetes(std::move(siennes), indices.data() + places[j], texte);
    });
    return indices;
}

namespace {
// The names premier to premier + nombre - 1 cut in lots, each weighed and
// sorted on a thread of its own.
template <typename Texte>
std::vector<OrdreNoms::Lot> lotsTries(qsizetype premier, qsizetype nombre,
                                      const std::function<Texte(qsizetype)>& nom,
                                      const OrdreNoms::TexteEntier& texte) {
    const auto n = static_cast<size_t>(nombre);
    const size_t parties =
        std::clamp<size_t>(n / 32768, 1, static_cast<size_t>(Parallele::parties()));
    const size_t taillePartie = (n + parties - 1) / parties;
    std::vector<OrdreNoms::Lot> lots(parties);
    const auto triePartie = [&](size_t partie) {
        const qsizetype debut =
            premier + static_cast<qsizetype>(std::min(n, partie * taillePartie));
        const qsizetype fin =
            std::min(premier + nombre, debut + static_cast<qsizetype>(taillePartie));
        OrdreNoms::Lot& lot = lots[partie];
        lot.prevoit(fin - debut);
        for (qsizetype i = debut; i < fin; ++i) {
            const Texte t = nom(i);
            if constexpr (std::is_same_v<Texte, QByteArrayView>)
                lot.ajouteOctets(t);
            else
                lot.ajoute(t);
        }
        lot.trie([&](qsizetype i) { return texte(debut + i); });
    };
    Parallele::execute(static_cast<int>(parties),
                       [&](int partie) { triePartie(static_cast<size_t>(partie)); });
    return lots;
}

// The indices of the names in order. A long list is cut in lots, sorted side
// by side, then merged.
template <typename Texte>
std::vector<quint32> ordonne(qsizetype nombre, const std::function<Texte(qsizetype)>& nom,
                             const OrdreNoms::TexteEntier& texte) {
    const std::vector<OrdreNoms::Lot> lots = lotsTries(0, nombre, nom, texte);
    std::vector<const OrdreNoms::Lot*> tous;
    for (const OrdreNoms::Lot& lot : lots)
        tous.push_back(&lot);
    return OrdreNoms::fusionne(tous, texte);
}
} // namespace

std::vector<quint32> OrdreNoms::ordre(qsizetype nombre,
                                      const std::function<QStringView(qsizetype)>& nom) {
    return ordonne(nombre, nom, [&](qsizetype i) { return nom(i).toString(); });
}

std::vector<quint32> OrdreNoms::ordreOctets(qsizetype nombre,
                                            const std::function<QByteArrayView(qsizetype)>& nom) {
    return ordonne(nombre, nom, [&](qsizetype i) { return CodageArchive::decode(nom(i)); });
}

std::vector<quint32>
OrdreNoms::fusionneOctets(qsizetype nombreTries, qsizetype nombre,
                          const std::function<QByteArrayView(qsizetype)>& nom) {
    const TexteEntier texte = [&](qsizetype i) { return CodageArchive::decode(nom(i)); };
    Lot tries;
    tries.prevoit(nombreTries);
    for (qsizetype i = 0; i < nombreTries; ++i)
        tries.ajouteOctets(nom(i));
    const std::vector<Lot> nouveaux = lotsTries(nombreTries, nombre - nombreTries, nom, texte);
    // On a tie the first lot goes first: the names there stay before their equals.
    std::vector<const Lot*> tous{&tries};
    for (const Lot& lot : nouveaux)
        tous.push_back(&lot);
    return fusionne(tous, texte);
}

namespace {
// Compares two names given as the archive's bytes, decoded on the stack when
// they are short enough: a merge compares each name once or twice.
class ComparaisonOctets {
public:
    bool avant(QByteArrayView a, QByteArrayView b) {
        // Names alike up to a character that weighs one letter on its own,
        // different from the other's, are told apart there on the first
        // level: most names are, without being decoded.
        const qsizetype commun = std::min(a.size(), b.size());
        qsizetype i = 0;
        while (i < commun && a[i] == b[i])
            ++i;
        if (i == commun && a.size() != b.size())
            return a.size() < b.size();
        if (i < commun) {
            const Octets oa = m_poids(a[i]);
            const Octets ob = m_poids(b[i]);
            if (oa[1] == 0 && ob[1] == 0 && oa[0] != ob[0])
                return oa[0] < ob[0];
        }
        return compare(vue(a, m_a, m_texteA), vue(b, m_b, m_texteB)) < 0;
    }

private:
    static constexpr qsizetype Court = 256;
    static QStringView vue(QByteArrayView octets, std::array<char16_t, Court>& court,
                           QString& long_) {
        if (octets.size() <= Court) {
            CodageArchive::decode(octets, court.data());
            return QStringView(court.data(), octets.size());
        }
        CodageArchive::decode(octets, long_);
        return long_;
    }
    const PoidsOctets& m_poids = poidsOctets();
    std::array<char16_t, Court> m_a;
    std::array<char16_t, Court> m_b;
    QString m_texteA;
    QString m_texteB;
};
} // namespace

std::vector<quint32>
OrdreNoms::fusionneOrdonnes(qsizetype nombreTries, const std::vector<quint32>& nouveaux,
                            const std::function<QByteArrayView(qsizetype)>& nom) {
    std::vector<quint32> indices;
    indices.reserve(static_cast<size_t>(nombreTries) + nouveaux.size());
    ComparaisonOctets comparaison;
    auto tries = static_cast<quint32>(0);
    const auto fin = static_cast<quint32>(nombreTries);
    for (const quint32 nouveau : nouveaux) {
        const quint32 numero = fin + nouveau;
        const QByteArrayView texte = nom(numero);
        // After its equals: only a name strictly before it goes after it.
        while (tries < fin && !comparaison.avant(texte, nom(tries)))
            indices.push_back(tries++);
        indices.push_back(numero);
    }
    while (tries < fin)
        indices.push_back(tries++);
    return indices;
}

void OrdreNoms::trie(QStringList& noms) {
    // The order is total: only equal names tie, so an unstable sort will do.
    const std::vector<quint32> indices =
        ordre(noms.size(), [&](qsizetype i) { return QStringView(noms.at(i)); });
    QStringList tries;
    tries.reserve(noms.size());
    for (quint32 i : indices)
        tries << noms[i];
    noms = std::move(tries);
}

qsizetype OrdreNoms::position(const QStringList& noms, QStringView nom) {
    return std::upper_bound(noms.begin(), noms.end(), nom,
                            [](QStringView a, const QString& b) { return avant(a, b); }) -
           noms.begin();
}
