#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The archive's characters are Windows-1252 bytes. Every byte reads as one
// character and that character writes back as the same byte.
class CodageArchive {
public:
    // Whether the code page has the character.
    static bool represente(char32_t caractere);
    static QString decode(QByteArrayView octets);
    // Decodes into texte, reusing its storage when it is not shared.
    static void decode(QByteArrayView octets, QString& texte);
    // Decodes into room for octets.size() characters.
    static void decode(QByteArrayView octets, char16_t* cible);
    // Puts right the characters of the bytes 0x80-0x9F in a text widened as
    // Latin-1 from octets.
    static void corrige(QByteArrayView octets, char16_t* texte);
    // A character the code page lacks, which no window lets through, becomes
    // the byte 0x1A.
    static void encode(const QString& texte, QByteArray& sortie);
    // Encodes into room for texte.size() bytes; how many were written.
    static qsizetype encode(QStringView texte, char* cible);
    static QByteArray encode(const QString& texte);
};
