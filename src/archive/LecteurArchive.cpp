#include "archive/LecteurArchive.h"

#include "archive/BorneLecture.h"
#include "archive/CodageArchive.h"
#include "plateforme/ErreurRangix.h"

#include <QFile>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Bytes kept readable past the data, so that decoding may load whole blocks.
constexpr qsizetype Marge = 16;

bool estEspaceFinal(char c) {
    // 0x1A closes many files written under DOS.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\x1a';
}
} // namespace

LecteurArchive::LecteurArchive(const QString& chemin, qsizetype tailleTampon)
    : m_chemin(chemin), m_tampon(qMax<qsizetype>(tailleTampon, 16) + Marge, Qt::Uninitialized) {
    // A FIFO would block the open, a device never end: neither is read.
    m_fd = ::open(QFile::encodeName(chemin).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (m_fd < 0)
        throw ErreurRangix::depuisErrno(errno, chemin);
    struct stat etat {};
    if (::fstat(m_fd, &etat) != 0 || !S_ISREG(etat.st_mode)) {
        ::close(m_fd);
        m_fd = -1;
        throw ErreurRangix::pasUnFichier(chemin);
    }
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    passeMarqueUtf8();
}

LecteurArchive::LecteurArchive(int fd, const QString& chemin, qint64 debut, qsizetype tailleTampon)
    : m_chemin(chemin), m_fd(fd), m_emprunte(true),
      m_tampon(qMax<qsizetype>(tailleTampon, 16) + Marge, Qt::Uninitialized), m_debutTampon(debut) {
    if (debut == 0)
        passeMarqueUtf8();
}

// Some editors put a UTF-8 byte-order mark at the start of the files they
// save: it belongs to no field, and a rewrite leaves it out.
void LecteurArchive::passeMarqueUtf8() {
    char debut[3];
    const ssize_t lus = BorneLecture::lit(m_fd, debut, sizeof debut, 0);
    if (lus < 0)
        throw ErreurRangix::depuisErrno(errno, m_chemin);
    if (lus != 3 || std::memcmp(debut, "\xEF\xBB\xBF", 3) != 0)
        return;
    if (m_emprunte) {
        m_debutTampon = 3;
        return;
    }
    m_marque = 3;
}

LecteurArchive::~LecteurArchive() {
    if (m_fd >= 0 && !m_emprunte)
        ::close(m_fd);
}

// Moves what is left from the record's start to the front, grows the buffer
// when that fills it, and reads more.
bool LecteurArchive::remplit() {
    if (m_finAtteinte)
        return false;
    if (m_ancre > 0) {
        const qsizetype reste = m_fin - m_ancre;
        if (reste > 0)
            std::memmove(m_tampon.data(), m_tampon.constData() + m_ancre,
                         static_cast<size_t>(reste));
        m_position -= m_ancre;
        m_fin = reste;
        m_debutTampon += m_ancre;
        m_ancre = 0;
    }
    if (m_fin == m_tampon.size() - Marge)
        m_tampon.resize((m_tampon.size() - Marge) * 2 + Marge);
    char* cible = m_tampon.data() + m_fin;
    const qsizetype place = m_tampon.size() - Marge - m_fin;
    // Its own descriptor too is read at offsets, which a bound on the file's end needs.
    const ssize_t lus = BorneLecture::lit(m_fd, cible, place, m_marque + m_debutTampon + m_fin);
    if (lus < 0)
        throw ErreurRangix::depuisErrno(errno, m_chemin);
    if (lus == 0) {
        m_finAtteinte = true;
        return false;
    }
    m_fin += lus;
    return true;
}

// True when the byte at m_position + decalage is in the buffer.
bool LecteurArchive::disponible(qsizetype decalage) {
    while (m_position + decalage >= m_fin) {
        if (!remplit())
            return false;
    }
    return true;
}

bool LecteurArchive::finFichier() {
    m_ancre = m_position;
    if (m_position < m_fin && !estEspaceFinal(m_tampon.at(m_position)))
        return false;
    for (qsizetype i = 0;; ++i) {
        if (!disponible(i))
            return true;
        if (!estEspaceFinal(m_tampon.at(m_position + i)))
            return false;
    }
}

void LecteurArchive::finPrematuree() const {
    throw ErreurRangix(ErreurRangix::FinDeFichier,
                       QStringLiteral("Fin de fichier inattendue dans %1").arg(m_chemin));
}

// A line end (CR LF, CR or LF) separates fields as a comma does.
void LecteurArchive::passeFinDeLigne() {
    const char c = m_tampon.at(m_position++);
    if (c == '\r' && disponible(0) && m_tampon.at(m_position) == '\n')
        ++m_position;
}

// Inlined into the record loop: it runs once per field.
[[gnu::always_inline]] inline bool LecteurArchive::litChampRapide(int indice) {
    // The form the program writes, wholly in the buffer: a quoted field and
    // its separator.
    const char* donnees = m_tampon.constData();
    const char* p = donnees + m_position;
    const char* fin = donnees + m_fin;
    if (p >= fin || *p != '"')
        return false;
    const char* q = nullptr;
#ifdef __SSE2__
    // Blocks may run into the margin past the data: a quote found there is
    // not taken.
    const __m128i guillemet = _mm_set1_epi8('"');
    for (const char* d = p + 1; d < fin; d += 16) {
        const int masque = _mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d)), guillemet));
        if (masque != 0) {
            q = d + __builtin_ctz(static_cast<unsigned>(masque));
            break;
        }
    }
    if (q && q >= fin)
        q = nullptr;
#else
    q = static_cast<const char*>(std::memchr(p + 1, '"', fin - p - 1));
#endif
    if (!q || q + 2 >= fin)
        return false;
    const char separateur = q[1];
    qsizetype saut = 0;
    if (separateur == ',' || separateur == '\n')
        saut = 2;
    else if (separateur == '\r')
        saut = q[2] == '\n' ? 3 : 2;
    if (saut == 0)
        return false;
    m_canonique = m_canonique &&
                  (indice + 1 < Enregistrement::NombreChamps ? separateur == ','
                                                             : separateur == '\r' && saut == 3);
    m_debuts[indice] = (p + 1 - donnees) - m_ancre;
    m_longueurs[indice] = q - p - 1;
    m_position = (q - donnees) + saut;
    return true;
}

void LecteurArchive::litChamp(int indice) {
    m_canonique = false;

    for (;;) {
        if (!disponible(0))
            finPrematuree();
        const char c = m_tampon.at(m_position);
        if (c != ' ' && c != '\t')
            break;
        ++m_position;
    }

    if (m_tampon.at(m_position) == '"') {
        ++m_position;
        qsizetype longueur = 0;
        for (;;) {
            if (!disponible(longueur))
                finPrematuree();
            const char* debut = m_tampon.constData() + m_position;
            const void* guillemet = std::memchr(debut + longueur, '"',
                                                static_cast<size_t>(m_fin - m_position - longueur));
            if (guillemet) {
                longueur = static_cast<const char*>(guillemet) - debut;
                break;
            }
            longueur = m_fin - m_position;
        }
        m_debuts[indice] = m_position - m_ancre;
        m_longueurs[indice] = longueur;
        m_position += longueur + 1;
        // Whatever stands between the closing quote and the separator is dropped.
        while (disponible(0)) {
            const char c = m_tampon.at(m_position);
            if (c == ',') {
                ++m_position;
                return;
            }
            if (c == '\r' || c == '\n') {
                passeFinDeLigne();
                return;
            }
            ++m_position;
        }
        return;
    }

    // A bare field runs to the next comma or line end, its outer spaces removed.
    qsizetype longueur = 0;
    while (disponible(longueur)) {
        const char c = m_tampon.at(m_position + longueur);
        if (c == ',' || c == '\r' || c == '\n')
            break;
        ++longueur;
    }
    const char* debut = m_tampon.constData() + m_position;
    qsizetype gauche = 0;
    qsizetype droite = longueur;
    while (gauche < droite && (debut[gauche] == ' ' || debut[gauche] == '\t'))
        ++gauche;
    while (droite > gauche && (debut[droite - 1] == ' ' || debut[droite - 1] == '\t'))
        --droite;
    m_debuts[indice] = m_position + gauche - m_ancre;
    m_longueurs[indice] = droite - gauche;
    m_position += longueur;
    if (disponible(0)) {
        if (m_tampon.at(m_position) == ',')
            ++m_position;
        else
            passeFinDeLigne();
    }
}

#ifdef __SSE2__
// Which of the 64 bytes from there are quotes.
[[gnu::always_inline]] inline std::uint64_t guillemets(const char* bloc) {
    const __m128i guillemet = _mm_set1_epi8('"');
    std::uint64_t masque = 0;
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bloc + 16 * k));
        masque |= static_cast<std::uint64_t>(
                      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, guillemet))))
                  << (16 * k);
    }
    return masque;
}
#endif

// Inlined into the record loop. The record as the program writes it, wholly in
// the buffer: seven quoted fields, a comma after each but the last, CR LF
// after it. The record's quotes are taken in turn from masks of 64 bytes, so
// that a field's length costs no mispredicted branch; each must stand where
// this form puts it. Any other form, or a record near the end of the data, is
// read field by field.
[[gnu::always_inline]] inline bool LecteurArchive::litEnregistrementEcrit() {
#ifdef __SSE2__
    const char* donnees = m_tampon.constData();
    const char* fin = donnees + m_fin;
    const char* bloc = donnees + m_position;
    if (fin - bloc < 64)
        return false;
    std::uint64_t masque = guillemets(bloc);
    if ((masque & 1) == 0)
        return false;
    masque &= masque - 1;
    const char* o = bloc;
    const auto suivant = [&]() -> const char* {
        while (masque == 0) {
            bloc += 64;
            if (fin - bloc < 64)
                return nullptr;
            masque = guillemets(bloc);
        }
        const char* q = bloc + __builtin_ctzll(masque);
        masque &= masque - 1;
        return q;
    };
#pragma GCC unroll 7
    for (std::size_t i = 0; i < Enregistrement::NombreChamps; ++i) {
        const char* c = suivant();
        if (!c)
            return false;
        m_champs[i] = QByteArrayView(o + 1, c - o - 1);
        if (i + 1 < Enregistrement::NombreChamps) {
            // The next quote follows the comma: c + 2 is then in the data.
            if (c[1] != ',')
                return false;
            o = suivant();
            if (o != c + 2)
                return false;
        } else {
            if (fin - c <= 2 || c[1] != '\r' || c[2] != '\n')
                return false;
            m_position = (c - donnees) + 3;
        }
    }
    m_canonique = true;
    return true;
#else
    return false;
#endif
}

const LecteurArchive::ChampsBruts& LecteurArchive::litBrut() {
    m_ancre = m_position;
    if (litEnregistrementEcrit())
        return m_champs;
    m_canonique = true;
    for (int i = 0; i < Enregistrement::NombreChamps; ++i) {
        if (!litChampRapide(i))
            litChamp(i);
    }
    // Offsets only now become addresses: the buffer may have moved meanwhile.
    const char* base = m_tampon.constData() + m_ancre;
    for (int i = 0; i < Enregistrement::NombreChamps; ++i)
        m_champs[i] = QByteArrayView(base + m_debuts[i], m_longueurs[i]);
    return m_champs;
}

QByteArrayView LecteurArchive::enregistrementCanonique() const {
    if (!m_canonique)
        return {};
    return QByteArrayView(m_tampon.constData() + m_ancre, m_position - m_ancre);
}

namespace {
#ifdef __SSE2__
// Which of 16 bytes Latin-1 reads otherwise than Windows-1252: 0x80 to 0x9F.
unsigned horsLatin1(__m128i octets) {
    const __m128i masque = _mm_set1_epi8(static_cast<char>(0xE0));
    const __m128i zone = _mm_set1_epi8(static_cast<char>(0x80));
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(octets, masque), zone)));
}

// The first 8 bytes widened, as 8 characters.
__m128i elargitBas(__m128i octets) {
    return _mm_unpacklo_epi8(octets, _mm_setzero_si128());
}

__m128i elargitHaut(__m128i octets) {
    return _mm_unpackhi_epi8(octets, _mm_setzero_si128());
}

__m128i charge(const unsigned char* source) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
}

void ecrit(char16_t* cible, __m128i caracteres) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cible), caracteres);
}
#endif

// Widens a field as Latin-1 by whole blocks, then puts right the few
// characters where Windows-1252 differs. The reader's buffer has bytes to
// spare past the field, and the text is given room for whole blocks and its
// terminator: every block is read and written whole, without a branch on the
// field's length, and the length is set without a call into Qt.
void decodeParBlocs(QByteArrayView octets, QString& texte) {
#ifdef __SSE2__
    const qsizetype taille = octets.size();
    const qsizetype place = (taille + 16) & ~qsizetype(15);
    QString::DataPointer& d = texte.data_ptr();
    // A text shared with a copy starts anew rather than copy what it held.
    if (d.needsDetach() || d.size + d.freeSpaceAtEnd() < place) {
        texte = QString();
        texte.reserve(qMax<qsizetype>(place, 32));
    }
    char16_t* cible = d.data();
    const auto* source = reinterpret_cast<const unsigned char*>(octets.data());
    unsigned differents = 0;
    for (qsizetype i = 0; i < taille; i += 16) {
        const __m128i v = charge(source + i);
        // Bytes past the field do not count.
        const unsigned valides = taille - i >= 16 ? 0xFFFFu : (1u << (taille - i)) - 1;
        differents |= horsLatin1(v) & valides;
        ecrit(cible + i, elargitBas(v));
        ecrit(cible + i + 8, elargitHaut(v));
    }
    d.size = taille;
    cible[taille] = u'\0';
    if (differents != 0)
        CodageArchive::corrige(octets, cible);
#else
    CodageArchive::decode(octets, texte);
#endif
}
} // namespace

void LecteurArchive::lit(Enregistrement& enregistrement, unsigned champs) {
    const ChampsBruts& bruts = litBrut();
    QString* const destinations[Enregistrement::NombreChamps] = {
        &enregistrement.Rubrique,   &enregistrement.Categorie,  &enregistrement.Contenu,
        &enregistrement.OuvrirAvec, &enregistrement.NomFichier, &enregistrement.Commentaire,
        &enregistrement.NomCd};
    for (int i = 0; i < Enregistrement::NombreChamps; ++i) {
        if (champs & (1u << i))
            decodeParBlocs(bruts[i], *destinations[i]);
        else
            destinations[i]->clear();
    }
}
