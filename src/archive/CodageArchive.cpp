#include "archive/CodageArchive.h"

#include <QStringDecoder>
#include <QStringEncoder>

// Windows-1252 differs from Latin-1 only in 0x80-0x9F, so texts without those
// bytes (nearly all of them) take Latin-1's much faster path.

QString CodageArchive::decode(const char* octets, qsizetype taille) {
    for (qsizetype i = 0; i < taille; ++i) {
        const auto octet = static_cast<unsigned char>(octets[i]);
        if (octet >= 0x80 && octet < 0xA0) {
            QStringDecoder decodeur("windows-1252");
            return decodeur.decode(QByteArrayView(octets, taille));
        }
    }
    return QString::fromLatin1(octets, taille);
}

void CodageArchive::encode(const QString& texte, QByteArray& sortie) {
    for (const QChar c : texte) {
        const char16_t u = c.unicode();
        if (u >= 0x80 && (u < 0xA0 || u > 0xFF)) {
            QStringEncoder encodeur("windows-1252");
            sortie += QByteArray(encodeur.encode(texte));
            return;
        }
    }
    sortie += texte.toLatin1();
}
