#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The archive's characters are Windows-1252 bytes.
class CodageArchive {
public:
    static QString decode(QByteArrayView octets);
    // Decodes into texte, reusing its storage when it is not shared.
    static void decode(QByteArrayView octets, QString& texte);
    // Decodes into room for octets.size() characters.
    static void decode(QByteArrayView octets, char16_t* cible);
    // Puts right the characters of the bytes 0x80-0x9F in a text widened as
    // Latin-1 from octets.
    static void corrige(QByteArrayView octets, char16_t* texte);
    static void encode(const QString& texte, QByteArray& sortie);
    static QByteArray encode(const QString& texte);
};
