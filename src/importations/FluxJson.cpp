/*
 * Parses JSON as a pull reader over the pieces that m_lecture hands out. The caller asks sorte()
 * for the kind of the next value, enters objects and arrays and steps through them with membre()
 * and element(), reads scalars with texte() or nombreOuNaN(), or skips a whole value with saute().
 * m_premiers is the stack of open containers, one byte each: entre pushes, and membre or element
 * pops on the closing bracket. remplit counts the newlines of the bytes leaving the buffer, so
 * that casse and tronque can turn a byte offset into a line and column before they throw.
 */
#include "importations/FluxJson.h"

#include "importations/SourceCatalogue.h"
#include "plateforme/ErreurRangix.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
// What m_premiers keeps for an open object or array.
constexpr unsigned char Premier = 1;
// Lets saute choose between membre() and element() when it closes containers without knowing their
// kind otherwise.
constexpr unsigned char EstObjet = 2;

bool blanc(int c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

bool chiffre(int c) {
    return c >= '0' && c <= '9';
}

// Writes one code point as UTF-8: one byte below 0x80, two below 0x800, three below 0x10000, four
// above. For example, 0xE9 gives 0xC3 then 0xA9.
void ajouteUtf8(std::string& cible, char32_t point) {
    if (point < 0x80) {
        cible += static_cast<char>(point);
    } else if (point < 0x800) {
        cible += static_cast<char>(0xC0 | point >> 6);
        cible += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        cible += static_cast<char>(0xE0 | point >> 12);
        cible += static_cast<char>(0x80 | (point >> 6 & 0x3F));
        cible += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        cible += static_cast<char>(0xF0 | point >> 18);
        cible += static_cast<char>(0x80 | (point >> 12 & 0x3F));
        cible += static_cast<char>(0x80 | (point >> 6 & 0x3F));
        cible += static_cast<char>(0x80 | (point & 0x3F));
    }
}

// A half of a UTF-16 pair standing alone names no character: it becomes the
// replacement character, which no archive line can hold, rather than a
// refusal of the whole catalogue (Python writes one for each byte of a file
// name that is no UTF-8).
constexpr char32_t Remplacement = 0xFFFD;
} // namespace

FluxJson::FluxJson(const QString& fichier, SuiviLecture* suivi) : m_lecture(fichier, suivi) {}

// The callback sees the bytes from debut to p that are about to leave the buffer. Their newlines
// are added to m_lignes, and the last of them, if any, sets m_debutLigne to the file offset just
// past it. With no newline among them, the current line began earlier and m_debutLigne stays as it
// is.
bool FluxJson::remplit() {
    return m_lecture.recharge([this](const char* debut, const char* p) {
        m_lignes += std::count(debut, p, '\n');
        const void* derniere = ::memrchr(debut, '\n', static_cast<size_t>(p - debut));
        if (derniere)
            m_debutLigne = m_lecture.base() + (static_cast<const char*>(derniere) - debut) + 1;
    });
}

// Blanks are skipped across refills. The next byte is returned as 0 to 255 without being consumed,
// or -1 only when remplit finds no more input.
int FluxJson::regardeApresBlancs() {
    while (true) {
        while (m_lecture.p != m_lecture.fin && blanc(static_cast<unsigned char>(*m_lecture.p)))
            ++m_lecture.p;
        if (m_lecture.p != m_lecture.fin)
            return static_cast<unsigned char>(*m_lecture.p);
        if (!remplit())
            return -1;
    }
}

// Only the first byte is looked at, so "tru" is still reported as Litteral and is refused later by
// litLitteral.
FluxJson::Sorte FluxJson::sorte() {
    const int c = regardeApresBlancs();
    switch (c) {
    case '{':
        return Objet;
    case '[':
        return Tableau;
    case '"':
        return Texte;
    case 't':
    case 'f':
    case 'n':
        return Litteral;
    case -1:
        tronque();
    default:
        if (c == '-' || chiffre(c))
            return Nombre;
        casse(QStringLiteral("une valeur était attendue"));
    }
}

// With ProfondeurMax at 2048, a run of 2049 '[' is refused at the last one, because m_premiers
// already holds 2048 entries.
void FluxJson::entre(char ouvrant) {
    attend(ouvrant, QStringLiteral("une valeur était attendue"));
    if (m_premiers.size() >= ProfondeurMax)
        casse(QStringLiteral("il imbrique plus de %1 objets ou tableaux").arg(ProfondeurMax));
    m_premiers.push_back(Premier | (ouvrant == '{' ? EstObjet : 0));
}

// Consumes exactly c after any blanks. End of input counts as truncation; any other byte is
// refused with detail.
void FluxJson::attend(char c, const QString& detail) {
    const int lu = regardeApresBlancs();
    if (lu == -1)
        tronque();
    if (lu != static_cast<unsigned char>(c))
        casse(detail);
    ++m_lecture.p;
}

void FluxJson::entreObjet() {
    entre('{');
}

void FluxJson::entreTableau() {
    entre('[');
}

// Requires entreObjet() first. '}' is checked before the comma, so {"a":1,} fails: the comma is
// taken, and then a quoted name is required.
bool FluxJson::membre() {
    int c = regardeApresBlancs();
    unsigned char& etat = m_premiers.back();
    if (c == '}') {
        ++m_lecture.p;
        m_premiers.pop_back();
        return false;
    }
    if (!(etat & Premier)) {
        attend(',', QStringLiteral("« , » ou « } » était attendu"));
        c = regardeApresBlancs();
    }
    // From here on, every later member must first show a comma.
    etat &= ~Premier;
    if (c == -1)
        tronque();
    if (c != '"')
        casse(QStringLiteral("un nom entre guillemets était attendu"));
    litChaine(m_cle);
    attend(':', QStringLiteral("« : » était attendu après le nom"));
    return true;
}

// When it returns true, the comma is consumed and the value is still unread. In [1,] the ']' then
// reaches sorte(), which refuses it as a missing value.
bool FluxJson::element() {
    const int c = regardeApresBlancs();
    unsigned char& etat = m_premiers.back();
    if (c == ']') {
        ++m_lecture.p;
        m_premiers.pop_back();
        return false;
    }
    if (!(etat & Premier))
        attend(',', QStringLiteral("« , » ou « ] » était attendu"));
    etat &= ~Premier;
    return true;
}

// Fast path: when the closing quote lies in the current piece with no backslash or control byte
// before it, the bytes between the quotes are decoded directly. Otherwise p has not moved, and
// litChaine reads again from the opening quote, refilling as needed.
QString FluxJson::texte() {
    const int c = regardeApresBlancs();
    if (c == -1)
        tronque();
    if (c != '"')
        casse(QStringLiteral("un texte était attendu"));
    // Most texts lie whole in the piece at hand, without escapes.
    for (const char* q = m_lecture.p + 1; q != m_lecture.fin; ++q) {
        const auto c = static_cast<unsigned char>(*q);
        if (c == '"') {
            const QString resultat = QString::fromUtf8(m_lecture.p + 1, q - m_lecture.p - 1);
            m_lecture.p = q + 1;
            return resultat;
        }
        if (c == '\\' || c < 0x20)
            break;
    }
    litChaine(m_texte);
    return QString::fromUtf8(m_texte.data(), static_cast<qsizetype>(m_texte.size()));
}

// Any other value is still read through, so the stream stays at the next value.
QString FluxJson::texteOuVide() {
    if (sorte() == Texte)
        return texte();
    saute();
    return QString();
}

// litNombre checks the JSON grammar, and from_chars converts the text. A number such as 1e400 fits
// no double, so from_chars returns result_out_of_range and the result is NaN.
double FluxJson::nombreOuNaN() {
    if (sorte() != Nombre) {
        saute();
        return std::numeric_limits<double>::quiet_NaN();
    }
    litNombre(&m_texte);
    double valeur = 0;
    const auto [fin, erreur] =
        std::from_chars(m_texte.data(), m_texte.data() + m_texte.size(), valeur);
    return erreur == std::errc() ? valeur : std::numeric_limits<double>::quiet_NaN();
}

// base is the depth on entry. Each pass reads one value, and then the inner loop closes every
// container that ends there, stopping at a member or element whose value is still to read. For
// [1,{"a":2}]: after 2, membre pops '}', element pops ']', and the depth is back to base.
void FluxJson::saute() {
    const size_t base = m_premiers.size();
    do {
        switch (sorte()) {
        case Objet:
            entreObjet();
            break;
        case Tableau:
            entreTableau();
            break;
        case Texte:
            litChaine(m_texte);
            break;
        case Nombre:
            litNombre(nullptr);
            break;
        case Litteral:
            litLitteral();
            break;
        }
        // Closes what ends here, up to the next value to read.
        while (m_premiers.size() > base && !(m_premiers.back() & EstObjet ? membre() : element()))
            ;
    } while (m_premiers.size() > base);
}

// Call once the top-level value is fully read.
void FluxJson::termine() {
    if (regardeApresBlancs() != -1)
        casse(QStringLiteral("du texte suit la fin du document"));
}

// p must be on the opening quote. haut holds a pending high surrogate. videHaut turns it into
// U+FFFD whenever anything other than a low-surrogate escape follows it. Runs of ordinary bytes
// are appended as they are, with no UTF-8 check.
void FluxJson::litChaine(std::string& cible) {
    cible.clear();
    ++m_lecture.p;
    char32_t haut = 0;
    auto videHaut = [&] {
        if (haut) {
            ajouteUtf8(cible, Remplacement);
            haut = 0;
        }
    };
    while (true) {
        // An unclosed string that reaches the end of the file is reported as truncation.
        if (m_lecture.p == m_lecture.fin && !remplit())
            tronque();
        const char* q = m_lecture.p;
        while (q != m_lecture.fin && *q != '"' && *q != '\\' &&
               static_cast<unsigned char>(*q) >= 0x20)
            ++q;
        if (q != m_lecture.p) {
            videHaut();
            cible.append(m_lecture.p, q);
            m_lecture.p = q;
        }
        // The run reached the end of the piece, so the loop refills at its top.
        if (q == m_lecture.fin)
            continue;
        const char c = *m_lecture.p;
        if (c == '"') {
            videHaut();
            ++m_lecture.p;
            return;
        }
        // Only a raw byte below 0x20 can stop the run here.
        if (c != '\\')
            casse(QStringLiteral("un texte contient un caractère de contrôle sans échappement"));
        ++m_lecture.p;
        const int e = regarde();
        if (e == -1)
            tronque();
        char32_t point = 0;
        switch (e) {
        case '"':
        case '\\':
        case '/':
            point = static_cast<char32_t>(e);
            break;
        case 'b':
            point = '\b';
            break;
        case 'f':
            point = '\f';
            break;
        case 'n':
            point = '\n';
            break;
        case 'r':
            point = '\r';
            break;
        case 't':
            point = '\t';
            break;
        case 'u':
            break;
        default:
            // A byte outside ASCII is shown as '?', so the message stays one readable character.
            casse(QStringLiteral("un texte contient un échappement « \\%1 » qui n'existe pas")
                      .arg(QChar(e < 0x80 ? e : '?')));
        }
        // Consumes the escape letter; for 'u', the four hex digits follow.
        ++m_lecture.p;
        if (e == 'u') {
            point = litQuatreChiffres();
            // Two high surrogates in a row: the first one becomes U+FFFD and the second is held.
            if (point >= 0xD800 && point <= 0xDBFF) {
                videHaut();
                haut = point;
                continue;
            }
            if (point >= 0xDC00 && point <= 0xDFFF) {
                point = haut ? 0x10000 + ((haut - 0xD800) << 10) + (point - 0xDC00) : Remplacement;
                haut = 0;
            }
        }
        // Also turns a held high surrogate into U+FFFD when a simple escape such as \n follows it.
        videHaut();
        ajouteUtf8(cible, point);
    }
}

// Each digit is checked and consumed in turn. For example, "00e9" gives 0xE9.
unsigned FluxJson::litQuatreChiffres() {
    unsigned valeur = 0;
    for (int i = 0; i < 4; ++i) {
        const int c = regarde();
        if (c == -1)
            tronque();
        unsigned chiffreHexa = 0;
        if (chiffre(c))
            chiffreHexa = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            chiffreHexa = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            chiffreHexa = static_cast<unsigned>(c - 'A' + 10);
        else
            casse(QStringLiteral("un échappement « \\u » n'a pas ses quatre chiffres "
                                 "hexadécimaux"));
        valeur = valeur << 4 | chiffreHexa;
        ++m_lecture.p;
    }
    return valeur;
}

// Requires sorte() to have said Litteral, so c is 't', 'f' or 'n'. The word is matched byte by
// byte: "nul" at end of file is truncation, and "nulL" is refused.
void FluxJson::litLitteral() {
    const int c = regardeApresBlancs();
    const char* mot = c == 't' ? "true" : c == 'f' ? "false" : "null";
    for (; *mot; ++mot) {
        const int lu = regarde();
        if (lu == -1)
            tronque();
        if (lu != *mot)
            casse(QStringLiteral("une valeur était attendue"));
        ++m_lecture.p;
    }
}

// Accepts an optional '-', then either '0' or a run of digits, then an optional fraction and an
// optional exponent. With cible null, the bytes are only checked. For example, "-1.5e+3" is
// collected whole.
void FluxJson::litNombre(std::string* cible) {
    if (cible)
        cible->clear();
    const QString malEcrit = QStringLiteral("un nombre est mal écrit");
    auto prend = [&] {
        if (cible)
            *cible += *m_lecture.p;
        ++m_lecture.p;
    };
    // Digits, at least one when au moins.
    auto chiffres = [&](bool auMoinsUn) {
        // When at least one digit is required, end of input is truncation and any other byte is a
        // malformed number.
        int c = regarde();
        if (auMoinsUn && c == -1)
            tronque();
        if (auMoinsUn && !chiffre(c))
            casse(malEcrit);
        while (chiffre(c)) {
            prend();
            c = regarde();
        }
        return c;
    };
    int c = regarde();
    if (c == '-') {
        prend();
        c = regarde();
    }
    if (c == '0') {
        prend();
        c = regarde();
    } else {
        c = chiffres(true);
    }
    if (c == '.') {
        prend();
        c = chiffres(true);
    }
    if (c == 'e' || c == 'E') {
        prend();
        c = regarde();
        if (c == '+' || c == '-')
            prend();
        chiffres(true);
    }
}

// The file offset is the piece's base plus p's index within the piece.
void FluxJson::casse(const QString& detail) {
    // Where QJsonDocument said it broke: just past the byte at fault.
    cassePosition(m_lecture.base() + (m_lecture.p - m_lecture.debut()) + 1,
                  QStringLiteral("n'est pas un JSON valable "),
                  QStringLiteral(" : ") + detail + u'.');
}

// Unlike casse, the offset is where reading stopped, with no +1.
void FluxJson::tronque() {
    cassePosition(m_lecture.base() + (m_lecture.p - m_lecture.debut()),
                  QStringLiteral("s'arrête avant la fin "
                                 "de son JSON, "),
                  QStringLiteral(" : il est tronqué."));
}

// Counts the newlines of the current piece up to octet to finish the line count. The clamp keeps
// the scan inside the piece. Column example: octet 10 on a line starting at offset 7 gives column
// 4.
void FluxJson::cassePosition(qint64 octet, const QString& debut, const QString& fin) {
    qint64 ligne = m_lignes;
    qint64 debutLigne = m_debutLigne;
    const char* debutMorceau = m_lecture.debut();
    const qint64 dansMorceau =
        std::clamp<qint64>(octet - m_lecture.base(), 0, m_lecture.fin - debutMorceau);
    for (qint64 i = 0; i < dansMorceau; ++i)
        if (debutMorceau[i] == '\n') {
            ++ligne;
            debutLigne = m_lecture.base() + i + 1;
        }
    throw SourceCatalogue::erreur(m_lecture.fichier(),
                                  debut +
                                      QStringLiteral("à la ligne %1, colonne %2 "
                                                     "(octet %3)")
                                          .arg(ligne)
                                          .arg(octet - debutLigne + 1)
                                          .arg(octet) +
                                      fin);
}
