/*
 * Tokenizes XML as a pull reader: suivant() returns Debut, Fin, Texte or FinDocument, leaving the
 * element name in m_nom, the attributes in m_attributs and the text in m_texte as undecoded byte
 * views, which attribut() and texte() decode on demand. Each lit attempt works only on the bytes
 * in the buffer and consumes nothing until the token is whole; on Incomplet, suivant refills and
 * starts the token again. m_ouverts holds the names of the open elements end to end, with m_debuts
 * giving where each one starts. Positions are tracked through avance and recharge (m_ligne,
 * m_debutLigne, m_colonnesAvant). declaration() may switch decoding from UTF-8 to a table of one
 * character per byte.
 */
#include "importations/FluxXml.h"

#include "importations/SourceCatalogue.h"
#include "plateforme/ErreurRangix.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace {
bool blanc(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

bool toutBlanc(QByteArrayView texte) {
    return std::all_of(texte.begin(), texte.end(), blanc);
}

// Where a text as long as cherche starts, or nullptr.
const char* cherche(const char* debut, const char* fin, QByteArrayView motif) {
    // memmem needs the whole pattern inside the range, so a closer split across pieces is not
    // found until more bytes arrive.
    const auto* trouve = static_cast<const char*>(
        ::memmem(debut, static_cast<size_t>(fin - debut), motif.data(), motif.size()));
    return trouve;
}

// Where the section that opens at p with ouvrant closes with fermant, or
// nullptr while it is not all there.
const char* fermeture(const char* p, const char* fin, QByteArrayView ouvrant,
                      QByteArrayView fermant) {
    // The search starts past ouvrant, so in "<!-->" the "-->" overlapping the opener does not
    // count as its close.
    return fin - p < ouvrant.size() ? nullptr : cherche(p + ouvrant.size(), fin, fermant);
}

// Whether texte starts like motif, as far as it goes.
bool commenceComme(const char* p, const char* fin, QByteArrayView motif) {
    // Only the bytes present are compared: a buffer ending in "<!-" still matches "<!--", and
    // fermeture then waits for more.
    const auto n = std::min<qsizetype>(fin - p, motif.size());
    return std::memcmp(p, motif.data(), static_cast<size_t>(n)) == 0;
}

// Bytes from 0x80 upward are accepted, so names in UTF-8 or in a one-byte character set pass.
bool debutDeNom(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
}
} // namespace

FluxXml::FluxXml(const QString& fichier, SuiviLecture* suivi)
    : m_lecture(fichier, suivi), m_debutLigne(m_lecture.p) {}

// The bytes before p are about to leave the buffer, so the characters from the line's start up to
// p are added to m_colonnesAvant. In UTF-8 only bytes other than continuation bytes count, so "é"
// (C3 A9) adds one. After a refill, the visible part of the line starts at the new p.
bool FluxXml::recharge() {
    const bool recharge = m_lecture.recharge([this](const char*, const char* p) {
        // The line's start is about to go: keep how many characters it had.
        for (const char* c = m_debutLigne; c < p; ++c)
            m_colonnesAvant += !m_utf8 || (static_cast<unsigned char>(*c) & 0xC0) != 0x80;
    });
    if (recharge)
        m_debutLigne = m_lecture.p;
    return recharge;
}

// All consumption goes through here, so that each newline crossed advances m_ligne. A line
// starting inside the buffer resets m_colonnesAvant to zero.
void FluxXml::avance(const char* jusque) {
    for (const char* c = m_lecture.p;;) {
        const auto* ligne =
            static_cast<const char*>(std::memchr(c, '\n', static_cast<size_t>(jusque - c)));
        if (!ligne)
            break;
        ++m_ligne;
        m_debutLigne = ligne + 1;
        m_colonnesAvant = 0;
        c = ligne + 1;
    }
    m_lecture.p = jusque;
}

// <a/> yields Debut, and then, on the next call, Fin with m_nom unchanged, without reading
// further.
FluxXml::Jeton FluxXml::suivant() {
    if (m_finEnAttente) {
        m_finEnAttente = false;
        return Fin;
    }
    while (true) {
        Jeton jeton = FinDocument;
        // Complet with FinDocument means something was skipped, so the loop reads on.
        if (lit(jeton) == Complet) {
            if (jeton != FinDocument)
                return jeton;
            continue;
        }
        if (!recharge()) {
            // At the end of input, it is truncation if no root element was seen or some element is
            // still open; after that, only blanks may remain.
            if (!m_racineVue || !m_debuts.empty())
                tronque();
            const char* texte = std::find_if_not(m_lecture.p, m_lecture.fin, blanc);
            if (texte != m_lecture.fin)
                casse(texte + 1, QStringLiteral("du texte suit la fin du document"));
            return FinDocument;
        }
    }
}

// Complet with jeton left as FinDocument: something skipped (a comment, a
// declaration, blanks around the document).
FluxXml::Resultat FluxXml::lit(Jeton& jeton) {
    // Text is returned only once the '<' that follows it is in the buffer; until then the result
    // is Incomplet.
    if (m_lecture.p == m_lecture.fin)
        return Incomplet;
    if (*m_lecture.p == '<')
        return litBalise(jeton);
    const auto* q = static_cast<const char*>(
        std::memchr(m_lecture.p, '<', static_cast<size_t>(m_lecture.fin - m_lecture.p)));
    if (!q)
        return Incomplet;
    m_texte = QByteArrayView(m_lecture.p, q - m_lecture.p);
    m_cdata = false;
    // Outside every element only blanks are allowed. The message depends on whether the root has
    // already been seen.
    if (m_debuts.empty()) {
        if (!toutBlanc(m_texte))
            casse(std::find_if_not(m_lecture.p, q, blanc) + 1,
                  m_racineVue ? QStringLiteral("du texte suit la fin du document")
                              : QStringLiteral("du texte précède le premier élément"));
        avance(q);
        return Complet;
    }
    avance(q);
    jeton = Texte;
    return Complet;
}

// An end tag's name runs to the first blank or '>', and only blanks may follow the name. For
// example, with <a><bc> open, m_ouverts is "abc" and m_debuts is {0, 1}: </bc> compares with "bc",
// and the resize leaves "a".
FluxXml::Resultat FluxXml::litBalise(Jeton& jeton) {
    if (m_lecture.fin - m_lecture.p < 2)
        return Incomplet;
    const char second = m_lecture.p[1];
    if (second == '/') {
        const auto* q = static_cast<const char*>(
            std::memchr(m_lecture.p, '>', static_cast<size_t>(m_lecture.fin - m_lecture.p)));
        if (!q)
            return Incomplet;
        const char* finNom = m_lecture.p + 2;
        while (finNom < q && !blanc(*finNom))
            ++finNom;
        const QByteArrayView nom(m_lecture.p + 2, finNom - (m_lecture.p + 2));
        if (!toutBlanc(QByteArrayView(finNom, q - finNom)))
            casse(std::find_if_not(finNom, q, blanc) + 1,
                  QStringLiteral("une balise de fin est mal écrite"));
        // Advancing first puts any of the following errors just past the '>'.
        avance(q + 1);
        if (m_debuts.empty())
            casse(m_lecture.p, QStringLiteral("la balise de fin « </%1> » ne ferme aucun élément")
                                   .arg(decode(nom)));
        const QByteArrayView ouvert(m_ouverts.data() + m_debuts.back(),
                                    static_cast<qsizetype>(m_ouverts.size() - m_debuts.back()));
        if (nom != ouvert)
            casse(m_lecture.p, QStringLiteral("la balise de fin « </%1> » ne ferme pas « <%2> »")
                                   .arg(decode(nom), decode(ouvert)));
        m_ouverts.resize(m_debuts.back());
        m_debuts.pop_back();
        m_nom = nom;
        jeton = Fin;
        return Complet;
    }
    if (second == '?' || second == '!')
        return litSpecial(m_lecture.p, jeton);
    const Resultat resultat = litDebut(m_lecture.p);
    if (resultat == Complet)
        jeton = Debut;
    return resultat;
}

FluxXml::Resultat FluxXml::litSpecial(const char* p, Jeton& jeton) {
    // Processing instructions are skipped. Only one that starts "xml" and a blank goes through
    // declaration().
    if (p[1] == '?') {
        const char* q = fermeture(p, m_lecture.fin, "<?", "?>");
        if (!q)
            return Incomplet;
        const QByteArrayView instruction(p + 2, q - (p + 2));
        if (instruction.startsWith("xml") && instruction.size() > 3 && blanc(instruction.at(3)))
            declaration(instruction, q + 2);
        avance(q + 2);
        return Complet;
    }
    if (commenceComme(p, m_lecture.fin, "<!--")) {
        const char* q = fermeture(p, m_lecture.fin, "<!--", "-->");
        if (!q)
            return Incomplet;
        avance(q + 3);
        return Complet;
    }
    // The content is kept as it is, and m_cdata makes texte() skip entity decoding; 9 is the
    // length of "<![CDATA[".
    if (commenceComme(p, m_lecture.fin, "<![CDATA[")) {
        const char* q = fermeture(p, m_lecture.fin, "<![CDATA[", "]]>");
        if (!q)
            return Incomplet;
        if (m_debuts.empty())
            casse(p + 1, QStringLiteral("du texte se trouve hors de l'élément racine"));
        m_texte = QByteArrayView(p + 9, q - (p + 9));
        m_cdata = true;
        avance(q + 3);
        jeton = Texte;
        return Complet;
    }
    // A '[' opens the internal subset and quotes hide brackets and '>'. In <!DOCTYPE a [<!ENTITY x
    // "y>">]>, the tag ends only at the final '>'.
    if (commenceComme(p, m_lecture.fin, "<!DOCTYPE")) {
        if (m_lecture.fin - p < 9)
            return Incomplet;
        // Up to its '>', past an internal subset and quoted texts.
        int crochets = 0;
        char guillemet = 0;
        for (const char* q = p + 9; q < m_lecture.fin; ++q) {
            if (guillemet) {
                if (*q == guillemet)
                    guillemet = 0;
            } else if (*q == '"' || *q == '\'') {
                guillemet = *q;
            } else if (*q == '[') {
                ++crochets;
            } else if (*q == ']') {
                --crochets;
            } else if (*q == '>' && crochets <= 0) {
                avance(q + 1);
                return Complet;
            }
        }
        return Incomplet;
    }
    // Anything else after "<!" is refused.
    casse(p + 1, QStringLiteral("une balise « <! » est mal écrite"));
}

// Name and attributes are scanned with a local cursor. If any byte is missing, the result is
// Incomplet and the whole tag is read again after the refill. Attribute values stay raw, and their
// entities are decoded later.
FluxXml::Resultat FluxXml::litDebut(const char* p) {
    const char* q = p + 1;
    while (q < m_lecture.fin && !blanc(*q) && *q != '/' && *q != '>')
        ++q;
    if (q == m_lecture.fin)
        return Incomplet;
    const QByteArrayView nom(p + 1, q - (p + 1));
    if (nom.isEmpty() || !debutDeNom(static_cast<unsigned char>(nom.at(0))))
        casse(p + 1, QStringLiteral("un nom d'élément était attendu après « < »"));
    m_attributs.clear();
    bool vide = false;
    while (true) {
        while (q < m_lecture.fin && blanc(*q))
            ++q;
        if (q == m_lecture.fin)
            return Incomplet;
        if (*q == '>')
            break;
        if (*q == '/') {
            if (q + 1 == m_lecture.fin)
                return Incomplet;
            if (q[1] != '>')
                casse(q + 1, QStringLiteral("« > » était attendu après « / »"));
            vide = true;
            ++q;
            break;
        }
        const char* debutAttribut = q;
        while (q < m_lecture.fin && !blanc(*q) && *q != '=' && *q != '>' && *q != '/')
            ++q;
        const QByteArrayView attribut(debutAttribut, q - debutAttribut);
        while (q < m_lecture.fin && blanc(*q))
            ++q;
        if (q == m_lecture.fin)
            return Incomplet;
        // Also catches an attribute with no value, such as <e a>.
        if (attribut.isEmpty() || *q != '=')
            casse(q + 1, QStringLiteral("un attribut est mal écrit : « = » était attendu"));
        ++q;
        while (q < m_lecture.fin && blanc(*q))
            ++q;
        if (q == m_lecture.fin)
            return Incomplet;
        const char guillemet = *q;
        if (guillemet != '"' && guillemet != '\'')
            casse(q + 1, QStringLiteral("la valeur d'un attribut doit être entre guillemets"));
        const auto* finValeur = static_cast<const char*>(
            std::memchr(q + 1, guillemet, static_cast<size_t>(m_lecture.fin - q - 1)));
        if (!finValeur)
            return Incomplet;
        const QByteArrayView valeur(q + 1, finValeur - (q + 1));
        if (valeur.contains('<'))
            casse(q + 2 + valeur.indexOf('<'),
                  QStringLiteral("la valeur d'un attribut contient « < »"));
        m_attributs.emplace_back(attribut, valeur);
        q = finValeur + 1;
    }
    // Once the root is closed, any other element is refused.
    if (m_racineVue && m_debuts.empty())
        casse(q + 1, QStringLiteral("un second élément suit l'élément racine"));
    m_racineVue = true;
    m_nom = nom;
    avance(q + 1);
    // A self-closing element pushes nothing onto the stack; its Fin comes from m_finEnAttente.
    if (vide) {
        m_finEnAttente = true;
    } else {
        // Records where this name starts in m_ouverts, so that its end tag can be compared with it
        // and cut off.
        m_debuts.push_back(m_ouverts.size());
        m_ouverts.append(nom.data(), static_cast<size_t>(nom.size()));
    }
    return Complet;
}

// Looks for "encoding" in the declaration, skips blanks and '=', and reads the quoted value. UTF-8
// and US-ASCII keep the UTF-8 path. For any other encoding, each of the 256 bytes is decoded alone
// by a stateless decoder. Every byte must give exactly one UTF-16 unit, as in ISO-8859-1, or the
// file is refused at the end of the declaration.
void FluxXml::declaration(QByteArrayView texte, const char* finDeclaration) {
    const qsizetype i = texte.indexOf("encoding");
    if (i < 0)
        return;
    qsizetype j = i + 8;
    while (j < texte.size() && (blanc(texte.at(j)) || texte.at(j) == '='))
        ++j;
    if (j >= texte.size() || (texte.at(j) != '"' && texte.at(j) != '\''))
        return;
    const qsizetype fin = texte.indexOf(texte.at(j), j + 1);
    if (fin < 0)
        return;
    const QByteArray codage = texte.sliced(j + 1, fin - j - 1).toByteArray();
    const QByteArray minuscules = codage.toLower();
    if (minuscules == "utf-8" || minuscules == "utf8" || minuscules == "us-ascii")
        return;
    // A character set of one byte a character is read through a table.
    QStringDecoder decodeur(codage.constData(), QStringDecoder::Flag::Stateless);
    bool unOctet = decodeur.isValid();
    for (int octet = 0; unOctet && octet < 256; ++octet) {
        const char c = static_cast<char>(octet);
        const QString caractere = decodeur.decode(QByteArrayView(&c, 1));
        unOctet = caractere.size() == 1;
        if (unOctet)
            m_table[octet] = caractere.at(0).unicode();
    }
    if (!unOctet)
        casse(finDeclaration,
              QStringLiteral("il est écrit en « %1 », un codage que Rangix ne lit pas (il lit "
                             "l'UTF-8 et les codages d'un octet par caractère)")
                  .arg(QString::fromLatin1(codage)));
    // From here on, decode uses m_table, and each byte counts as one column.
    m_utf8 = false;
}

// In the table path, the output has as many characters as there are input bytes, written straight
// into the string.
QString FluxXml::decode(QByteArrayView octets) const {
    if (m_utf8)
        return QString::fromUtf8(octets);
    QString texte(octets.size(), Qt::Uninitialized);
    char16_t* c = reinterpret_cast<char16_t*>(texte.data());
    for (const char octet : octets)
        *c++ = m_table[static_cast<unsigned char>(octet)];
    return texte;
}

// Handles the five named entities and numeric references, decimal or "#x" hex. Zero, values past
// 0x10FFFF and surrogates are refused, like unknown names. For example, "&#x41;" gives 'A'.
// Without a ';', at most 12 bytes are quoted, and the error is reported at the reader's current
// position.
QString FluxXml::decodeEntites(QByteArrayView octets) const {
    qsizetype et = octets.indexOf('&');
    if (et < 0)
        return decode(octets);
    QString texte;
    while (et >= 0) {
        texte += decode(octets.first(et));
        const qsizetype fin = octets.indexOf(';', et);
        const QByteArrayView entite =
            fin < 0 ? octets.sliced(et) : octets.sliced(et + 1, fin - et - 1);
        char32_t point = 0;
        if (entite == "lt")
            point = '<';
        else if (entite == "gt")
            point = '>';
        else if (entite == "amp")
            point = '&';
        else if (entite == "quot")
            point = '"';
        else if (entite == "apos")
            point = '\'';
        else if (entite.startsWith('#')) {
            bool ok = false;
            const uint valeur = entite.startsWith("#x")
                                    ? entite.sliced(2).toByteArray().toUInt(&ok, 16)
                                    : entite.sliced(1).toByteArray().toUInt(&ok, 10);
            if (ok && valeur > 0 && valeur <= 0x10FFFF && (valeur < 0xD800 || valeur > 0xDFFF))
                point = valeur;
        }
        if (fin < 0 || point == 0)
            casse(m_lecture.p, QStringLiteral("l'entité « %1 » n'existe pas")
                                   .arg(decode(octets.sliced(
                                       et, fin < 0 ? std::min<qsizetype>(octets.size() - et, 12)
                                                   : fin - et + 1))));
        texte += QString::fromUcs4(&point, 1);
        octets = octets.sliced(fin + 1);
        et = octets.indexOf('&');
    }
    texte += decode(octets);
    return texte;
}

// When a name appears twice, the first value is returned. A missing attribute gives an empty
// string.
QString FluxXml::attribut(QByteArrayView nom) const {
    for (const auto& [cle, valeur] : m_attributs)
        if (cle == nom) {
            QString texte = decodeEntites(valeur);
            // XML reads a line break or a tab in a value as a space.
            for (QChar& c : texte)
                if (c == u'\n' || c == u'\r' || c == u'\t')
                    c = u' ';
            return texte;
        }
    return QString();
}

// CDATA content bypasses entity decoding.
QString FluxXml::texte() const {
    return m_cdata ? decode(m_texte) : decodeEntites(m_texte);
}

QString FluxXml::position() const {
    return position(m_lecture.p);
}

// Starts from the state at p, follows the newlines up to ou, and then counts the characters of the
// line before ou. If the line began before the buffer, its earlier part comes from
// m_colonnesAvant. Since callers pass a pointer just past the faulty byte, the column names that
// byte.
QString FluxXml::position(const char* ou) const {
    qint64 ligne = m_ligne;
    const char* debutLigne = m_debutLigne;
    qint64 colonnes = m_colonnesAvant;
    for (const char* c = m_lecture.p; c < ou; ++c)
        if (*c == '\n') {
            ++ligne;
            debutLigne = c + 1;
            colonnes = 0;
        }
    for (const char* c = debutLigne; c < ou; ++c)
        colonnes += !m_utf8 || (static_cast<unsigned char>(*c) & 0xC0) != 0x80;
    return QStringLiteral("à la ligne %1, colonne %2").arg(ligne).arg(colonnes);
}

// The max keeps the reported place from falling before what has already been consumed.
void FluxXml::casse(const char* ou, const QString& detail) const {
    throw SourceCatalogue::erreur(m_lecture.fichier(), QStringLiteral("n'est pas un XML valable ") +
                                                           position(std::max(ou, m_lecture.p)) +
                                                           QStringLiteral(" : ") + detail + u'.');
}

// Reports the end of the bytes at hand as where the file stopped.
void FluxXml::tronque() const {
    throw SourceCatalogue::erreur(
        m_lecture.fichier(), QStringLiteral("s'arrête avant la fin de son XML, ") +
                                 position(m_lecture.fin) + QStringLiteral(" : il est tronqué."));
}
