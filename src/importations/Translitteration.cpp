#include "importations/Translitteration.h"

#include "archive/Texte.h"

#include <QHash>

namespace {
// Letters whose decomposition does not give what a reader expects, and the
// scripts that have no decomposition into Latin at all.
const QHash<char32_t, const char16_t*>& table() {
    static const QHash<char32_t, const char16_t*> t{
        // Latin letters with no decomposition.
        {U'ł', u"l"},
        {U'Ł', u"L"},
        {U'đ', u"d"},
        {U'Đ', u"D"},
        {U'ħ', u"h"},
        {U'Ħ', u"H"},
        {U'ı', u"i"},
        {U'ŀ', u"l"},
        {U'Ŀ', u"L"},
        {U'ŧ', u"t"},
        {U'Ŧ', u"T"},
        {U'ĸ', u"k"},
        {U'ŉ', u"'n"},
        {U'ŋ', u"ng"},
        {U'Ŋ', u"NG"},
        {U'ĳ', u"ij"},
        {U'Ĳ', u"IJ"},
        {U'ſ', u"s"},
        // Hungarian's double acute is read as the umlaut it stands for.
        {U'ő', u"ö"},
        {U'Ő', u"Ö"},
        {U'ű', u"ü"},
        {U'Ű', u"Ü"},
        // The double quote ends a field of the archive.
        {U'"', u"''"},
        // Punctuation that Windows-1252 lacks.
        {U'‐', u"-"},
        {U'‑', u"-"},
        {U'‒', u"–"},
        {U'―', u"—"},
        {U'′', u"'"},
        {U'″', u"''"},
        {U'⁄', u"/"},
        {U'−', u"-"},
        {U'\u2002', u" "},
        {U'\u2003', u" "},
        {U'\u2009', u" "},
        {U'\u200B', u""},
        // Cyrillic, as the Russian passport's Latin letters, with Ukrainian,
        // Belarusian, Serbian and Macedonian letters.
        {U'а', u"a"},
        {U'б', u"b"},
        {U'в', u"v"},
        {U'г', u"g"},
        {U'д', u"d"},
        {U'е', u"e"},
        {U'ё', u"ë"},
        {U'ж', u"zh"},
        {U'з', u"z"},
        {U'и', u"i"},
        {U'й', u"i"},
        {U'к', u"k"},
        {U'л', u"l"},
        {U'м', u"m"},
        {U'н', u"n"},
        {U'о', u"o"},
        {U'п', u"p"},
        {U'р', u"r"},
        {U'с', u"s"},
        {U'т', u"t"},
        {U'у', u"u"},
        {U'ф', u"f"},
        {U'х', u"kh"},
        {U'ц', u"ts"},
        {U'ч', u"ch"},
        {U'ш', u"sh"},
        {U'щ', u"shch"},
        {U'ъ', u"ie"},
        {U'ы', u"y"},
        {U'ь', u""},
        {U'э', u"e"},
        {U'ю', u"iu"},
        {U'я', u"ia"},
        {U'є', u"ie"},
        {U'і', u"i"},
        {U'ї', u"i"},
        {U'ґ', u"g"},
        {U'ў', u"u"},
        {U'ђ', u"dj"},
        {U'ј', u"j"},
        {U'љ', u"lj"},
        {U'њ', u"nj"},
        {U'ћ', u"c"},
        {U'џ', u"dz"},
        {U'ѓ', u"gj"},
        {U'ќ', u"kj"},
        {U'ѕ', u"dz"},
        {U'А', u"A"},
        {U'Б', u"B"},
        {U'В', u"V"},
        {U'Г', u"G"},
        {U'Д', u"D"},
        {U'Е', u"E"},
        {U'Ё', u"Ë"},
        {U'Ж', u"Zh"},
        {U'З', u"Z"},
        {U'И', u"I"},
        {U'Й', u"I"},
        {U'К', u"K"},
        {U'Л', u"L"},
        {U'М', u"M"},
        {U'Н', u"N"},
        {U'О', u"O"},
        {U'П', u"P"},
        {U'Р', u"R"},
        {U'С', u"S"},
        {U'Т', u"T"},
        {U'У', u"U"},
        {U'Ф', u"F"},
        {U'Х', u"Kh"},
        {U'Ц', u"Ts"},
        {U'Ч', u"Ch"},
        {U'Ш', u"Sh"},
        {U'Щ', u"Shch"},
        {U'Ъ', u"Ie"},
        {U'Ы', u"Y"},
        {U'Ь', u""},
        {U'Э', u"E"},
        {U'Ю', u"Iu"},
        {U'Я', u"Ia"},
        {U'Є', u"Ie"},
        {U'І', u"I"},
        {U'Ї', u"I"},
        {U'Ґ', u"G"},
        {U'Ў', u"U"},
        {U'Ђ', u"Dj"},
        {U'Ј', u"J"},
        {U'Љ', u"Lj"},
        {U'Њ', u"Nj"},
        {U'Ћ', u"C"},
        {U'Џ', u"Dz"},
        {U'Ѓ', u"Gj"},
        {U'Ќ', u"Kj"},
        {U'Ѕ', u"Dz"},
        // Greek, as ELOT 743 writes it; accents go through the decomposition.
        {U'α', u"a"},
        {U'β', u"v"},
        {U'γ', u"g"},
        {U'δ', u"d"},
        {U'ε', u"e"},
        {U'ζ', u"z"},
        {U'η', u"i"},
        {U'θ', u"th"},
        {U'ι', u"i"},
        {U'κ', u"k"},
        {U'λ', u"l"},
        {U'μ', u"m"},
        {U'ν', u"n"},
        {U'ξ', u"x"},
        {U'ο', u"o"},
        {U'π', u"p"},
        {U'ρ', u"r"},
        {U'σ', u"s"},
        {U'ς', u"s"},
        {U'τ', u"t"},
        {U'υ', u"y"},
        {U'φ', u"f"},
        {U'χ', u"ch"},
        {U'ψ', u"ps"},
        {U'ω', u"o"},
        {U'Α', u"A"},
        {U'Β', u"V"},
        {U'Γ', u"G"},
        {U'Δ', u"D"},
        {U'Ε', u"E"},
        {U'Ζ', u"Z"},
        {U'Η', u"I"},
        {U'Θ', u"Th"},
        {U'Ι', u"I"},
        {U'Κ', u"K"},
        {U'Λ', u"L"},
        {U'Μ', u"M"},
        {U'Ν', u"N"},
        {U'Ξ', u"X"},
        {U'Ο', u"O"},
        {U'Π', u"P"},
        {U'Ρ', u"R"},
        {U'Σ', u"S"},
        {U'Τ', u"T"},
        {U'Υ', u"Y"},
        {U'Φ', u"F"},
        {U'Χ', u"Ch"},
        {U'Ψ', u"Ps"},
        {U'Ω', u"O"},
    };
    return t;
}

// One character, with what it may need of its decomposition.
bool ajoute(char32_t c, QString& sortie) {
    if (Texte::admis(c)) {
        sortie.append(QString::fromUcs4(&c, 1));
        return true;
    }
    const auto trouve = table().constFind(c);
    if (trouve != table().constEnd()) {
        sortie.append(QString::fromUtf16(trouve.value()));
        return true;
    }
    // A letter with marks the code page lacks keeps the marks it has (ǘ → ü)
    // or none (č → c); a compatibility form (ﬁ, ｆ, ²) its plain letters.
    const QString decompose = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD);
    if (decompose == QString::fromUcs4(&c, 1))
        return false;
    QString lettres;
    for (const char32_t partie : decompose.toUcs4()) {
        if (QChar::isMark(partie))
            continue;
        if (!ajoute(partie, lettres))
            return false;
    }
    if (lettres.isEmpty())
        return false;
    // Try to keep a mark the code page has: the base and the marks composed.
    const QString compose = decompose.normalized(QString::NormalizationForm_C);
    if (compose.size() == 1 && Texte::admis(compose.at(0).unicode())) {
        sortie.append(compose);
        return true;
    }
    for (qsizetype i = 1; i < decompose.size(); ++i) {
        QString essai = decompose.left(1) + decompose.at(i);
        essai = essai.normalized(QString::NormalizationForm_C);
        if (essai.size() == 1 && Texte::admis(essai.at(0).unicode()) &&
            !QChar::isMark(decompose.at(0).unicode())) {
            sortie.append(essai);
            return true;
        }
    }
    sortie.append(lettres);
    return true;
}
} // namespace

std::optional<QString> Translitteration::translittere(const QString& texte) {
    if (Texte::refuses(texte).isEmpty())
        return texte;
    QString sortie;
    sortie.reserve(texte.size());
    const QList<uint> points = texte.toUcs4();
    for (const uint c : points)
        if (!ajoute(static_cast<char32_t>(c), sortie))
            return std::nullopt;
    return sortie;
}
