#include "archive/OrdreNoms.h"

#include "archive/CodageArchive.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <thread>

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

// A weight as the sort keys hold it: one byte, a weight beyond counting as
// the highest byte (names tied there are compared whole).
quint8 octetDe(quint32 primaire) {
    return static_cast<quint8>(std::min<quint32>(primaire, 0xFF));
}

struct Table {
    std::array<Poids, 0x180> latin;
    std::array<Poids, SymbolesWindows.size()> windows;
    // The key bytes of each character of the table, the second one 0 when
    // the character counts as one letter.
    std::array<std::array<quint8, 2>, 0x180> octets;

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
            octets[c] = {octetDe(latin[c].primaire[0]),
                         latin[c].nombre == 2 ? octetDe(latin[c].primaire[1]) : quint8(0)};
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

// The first twenty-four letters' weights, packed so that comparing the
// numbers compares the letters: names that share a long beginning ("Lettre,
// divers 12") are still told apart without looking further.
// Left uninitialised when made: each is written on the thread that sorts it.
struct Cle {
    quint64 debut;
    quint64 suite;
    quint64 fin;
    quint32 indice;
};
} // namespace

bool OrdreNoms::avant(QStringView a, QStringView b) {
    return compare(a, b) < 0;
}

namespace {
// The key bytes of a name's characters: of a QStringView's, or of the
// archive's bytes (one per character of the code page).
struct PoidsCaracteres {
    const Table& t;
    std::array<quint8, 2> operator()(QChar q) const { return (*this)(q.unicode()); }
    std::array<quint8, 2> operator()(char16_t u) const {
        if (u < 0x180)
            return t.octets[u];
        return {octetDe(poidsRare(u).primaire[0]), 0};
    }
};

struct PoidsOctets {
    std::array<std::array<quint8, 2>, 256> octets;
    explicit PoidsOctets(const Table& t) {
        char brut = 0;
        for (int o = 0; o < 256; ++o) {
            brut = static_cast<char>(o);
            const QString caractere = CodageArchive::decode(QByteArrayView(&brut, 1));
            octets[static_cast<size_t>(o)] = PoidsCaracteres{t}(caractere.at(0).unicode());
        }
    }
    std::array<quint8, 2> operator()(char o) const { return octets[static_cast<quint8>(o)]; }
};

// The weights of names [debut, fin): the first twenty-four packed in their
// keys, the others end to end in suites.
template <typename Texte, typename Poids2>
void cles(qsizetype debut, qsizetype fin, const std::function<Texte(qsizetype)>& nom,
          const Poids2& poidsDe, Cle* sortieCles, std::vector<quint8>& suites,
          quint32* debutsSuites) {
    for (qsizetype i = debut; i < fin; ++i) {
        const Texte texte = nom(i);
        const auto* caracteres = texte.data();
        const qsizetype taille = texte.size();
        debutsSuites[i] = static_cast<quint32>(suites.size());
        // Two bytes of room: a double letter may straddle the end.
        std::array<quint8, 26> tete{};
        size_t k = 0;
        qsizetype j = 0;
        for (; j < taille && k < 24; ++j) {
            const auto o = poidsDe(caracteres[j]);
            tete[k++] = o[0];
            if (o[1])
                tete[k++] = o[1];
        }
        if (k > 24)
            suites.push_back(tete[24]);
        for (; j < taille; ++j) {
            const auto o = poidsDe(caracteres[j]);
            suites.push_back(o[0]);
            if (o[1])
                suites.push_back(o[1]);
        }
        Cle& c = sortieCles[i];
        c.indice = static_cast<quint32>(i);
        c.debut = qFromBigEndian<quint64>(tete.data());
        c.suite = qFromBigEndian<quint64>(tete.data() + 8);
        c.fin = qFromBigEndian<quint64>(tete.data() + 16);
    }
}

// The indices of the names in order. Names tied on every weight are told
// apart by compare on their whole texts, which texteEntier gives.
template <typename Texte, typename Poids2, typename TexteEntier>
std::vector<quint32> ordonne(qsizetype nombre, const std::function<Texte(qsizetype)>& nom,
                             const Poids2& poidsDe, const TexteEntier& texteEntier) {
    const auto n = static_cast<size_t>(nombre);
    // Long lists are cut in parts, each weighed and sorted on a thread of its
    // own, then merged: a list of hundreds of thousands of names is the wait
    // the user sees when the program starts.
    const size_t coeurs = std::max(1u, std::min(std::thread::hardware_concurrency(), 4u));
    const size_t parties = std::clamp<size_t>(n / 32768, 1, coeurs);
    const size_t taillePartie = (n + parties - 1) / std::max<size_t>(parties, 1);
    const auto tous = std::make_unique_for_overwrite<Cle[]>(n);
    std::vector<std::vector<quint8>> suites(parties);
    const auto debutsSuites = std::make_unique_for_overwrite<quint32[]>(n);
    const auto bornes = [&](size_t partie) {
        return std::pair<size_t, size_t>(std::min(n, partie * taillePartie),
                                         std::min(n, (partie + 1) * taillePartie));
    };
    const auto suite = [&](quint32 i) {
        const size_t partie = i / taillePartie;
        const std::vector<quint8>& s = suites[partie];
        const size_t fin = i + 1 < bornes(partie).second ? debutsSuites[i + 1] : s.size();
        return std::pair<const quint8*, size_t>(s.data() + debutsSuites[i], fin - debutsSuites[i]);
    };
    const auto precede = [&](const Cle& a, const Cle& b) {
        if (a.debut != b.debut)
            return a.debut < b.debut;
        if (a.suite != b.suite)
            return a.suite < b.suite;
        if (a.fin != b.fin)
            return a.fin < b.fin;
        const auto [sa, la] = suite(a.indice);
        const auto [sb, lb] = suite(b.indice);
        // An empty tail may have no storage at all.
        if (const size_t commun = std::min(la, lb)) {
            if (const int o = std::memcmp(sa, sb, commun))
                return o < 0;
        }
        if (la != lb)
            return la < lb;
        return compare(texteEntier(a.indice), texteEntier(b.indice)) < 0;
    };
    const auto trieePartie = [&](size_t partie) {
        const auto [debut, fin] = bornes(partie);
        cles(static_cast<qsizetype>(debut), static_cast<qsizetype>(fin), nom, poidsDe, tous.get(),
             suites[partie], debutsSuites.get());
        std::sort(tous.get() + debut, tous.get() + fin, precede);
    };
    {
        std::vector<std::thread> fils;
        for (size_t partie = 1; partie < parties; ++partie)
            fils.emplace_back(trieePartie, partie);
        trieePartie(0);
        for (std::thread& f : fils)
            f.join();
    }
    // The sorted parts merge straight into the answer: no second copy of the
    // keys.
    std::vector<quint32> indices(n);
    std::vector<std::pair<const Cle*, const Cle*>> tetes;
    for (size_t partie = 0; partie < parties; ++partie) {
        const auto [debut, fin] = bornes(partie);
        if (debut < fin)
            tetes.emplace_back(tous.get() + debut, tous.get() + fin);
    }
    for (size_t i = 0; i < n; ++i) {
        size_t meilleure = 0;
        for (size_t k = 1; k < tetes.size(); ++k) {
            if (precede(*tetes[k].first, *tetes[meilleure].first))
                meilleure = k;
        }
        indices[i] = tetes[meilleure].first->indice;
        if (++tetes[meilleure].first == tetes[meilleure].second)
            tetes.erase(tetes.begin() + static_cast<std::ptrdiff_t>(meilleure));
    }
    return indices;
}
} // namespace

std::vector<quint32> OrdreNoms::ordre(qsizetype nombre,
                                      const std::function<QStringView(qsizetype)>& nom) {
    return ordonne(nombre, nom, PoidsCaracteres{table()}, nom);
}

std::vector<quint32> OrdreNoms::ordreOctets(qsizetype nombre,
                                            const std::function<QByteArrayView(qsizetype)>& nom) {
    static const PoidsOctets poids(table());
    return ordonne(nombre, nom, poids, [&](qsizetype i) { return CodageArchive::decode(nom(i)); });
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
