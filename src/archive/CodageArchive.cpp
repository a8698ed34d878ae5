#include "archive/CodageArchive.h"

// Windows-1252 is Latin-1 but for the bytes 0x80-0x9F. The five bytes the code
// page leaves unassigned stand for the control characters of the same number,
// as the system's own conversion does, so that every byte reads back as it
// was written.

namespace {
constexpr char16_t Haut[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                               0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// What a character the code page lacks is written as, should one slip through.
constexpr char Substitut = 0x1A;

// The byte of a character, or -1 when the code page lacks it.
int octet(char32_t u) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<int>(u);
    for (int i = 0; i < 32; ++i) {
        if (Haut[i] == u)
            return 0x80 + i;
    }
    return -1;
}
} // namespace

bool CodageArchive::represente(char32_t caractere) {
    return octet(caractere) >= 0;
}

QString CodageArchive::decode(QByteArrayView octets) {
    QString texte;
    decode(octets, texte);
    return texte;
}

void CodageArchive::decode(QByteArrayView octets, QString& texte) {
    texte.resize(octets.size());
    decode(octets, reinterpret_cast<char16_t*>(texte.data()));
}

void CodageArchive::decode(QByteArrayView octets, char16_t* cible) {
    const qsizetype taille = octets.size();
    const auto* source = reinterpret_cast<const unsigned char*>(octets.data());
    bool hors = false;
    for (qsizetype i = 0; i < taille; ++i) {
        cible[i] = source[i];
        hors |= (source[i] & 0xE0) == 0x80;
    }
    if (hors)
        corrige(octets, cible);
}

void CodageArchive::corrige(QByteArrayView octets, char16_t* texte) {
    const auto* source = reinterpret_cast<const unsigned char*>(octets.data());
    for (qsizetype i = 0; i < octets.size(); ++i) {
        if ((source[i] & 0xE0) == 0x80)
            texte[i] = Haut[source[i] - 0x80];
    }
}

void CodageArchive::encode(const QString& texte, QByteArray& sortie) {
    const qsizetype debut = sortie.size();
    sortie.resize(debut + texte.size());
    sortie.resize(debut + encode(QStringView(texte), sortie.data() + debut));
}

qsizetype CodageArchive::encode(QStringView texte, char* cible) {
    const char16_t* source = texte.utf16();
    const qsizetype taille = texte.size();
    qsizetype ecrits = 0;
    for (qsizetype i = 0; i < taille; ++i) {
        const char16_t u = source[i];
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            cible[ecrits++] = static_cast<char>(u);
            continue;
        }
        const int o = octet(u);
        if (o < 0 && QChar::isHighSurrogate(u) && i + 1 < taille &&
            QChar::isLowSurrogate(source[i + 1]))
            ++i; // one character, one substitute
        cible[ecrits++] = o < 0 ? Substitut : static_cast<char>(o);
    }
    return ecrits;
}

QByteArray CodageArchive::encode(const QString& texte) {
    QByteArray sortie;
    encode(texte, sortie);
    return sortie;
}
