#pragma once

#include <QByteArray>
#include <QString>

// The archive's characters are Windows-1252 bytes.
class CodageArchive {
public:
    static QString decode(const char* octets, qsizetype taille);
    static void encode(const QString& texte, QByteArray& sortie);
};
