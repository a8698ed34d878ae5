#include "archive/CodageArchive.h"

#include <QStringDecoder>
#include <QStringEncoder>

// Windows-1252 is Latin-1 but for the bytes 0x80-0x9F. Their characters are
// taken once from the library's codec; everything else widens or narrows as
// Latin-1, which is far faster than a codec call per field.

namespace {
struct Table1252 {
    char16_t haut[32];

    Table1252() {
        QStringDecoder decodeur("windows-1252");
        for (int octet = 0x80; octet < 0xA0; ++octet) {
            const QString c = decodeur.decode(QByteArray(1, static_cast<char>(octet)));
            haut[octet - 0x80] = c.size() == 1 ? c.at(0).unicode() : char16_t(0xFFFD);
            decodeur.resetState();
        }
    }

    // The byte of a character outside Latin-1's common range, or -1.
    int octet(char16_t u) const {
        for (int i = 0; i < 32; ++i) {
            if (haut[i] == u)
                return 0x80 + i;
        }
        return -1;
    }
};

const Table1252& table() {
    static const Table1252 instance;
    return instance;
}
} // namespace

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
    const Table1252& t = table();
    const auto* source = reinterpret_cast<const unsigned char*>(octets.data());
    for (qsizetype i = 0; i < octets.size(); ++i) {
        if ((source[i] & 0xE0) == 0x80)
            texte[i] = t.haut[source[i] - 0x80];
    }
}

void CodageArchive::encode(const QString& texte, QByteArray& sortie) {
    const qsizetype debut = sortie.size();
    sortie.resize(debut + texte.size());
    char* cible = sortie.data() + debut;
    const char16_t* source = reinterpret_cast<const char16_t*>(texte.constData());
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const char16_t u = source[i];
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            cible[i] = static_cast<char>(u);
            continue;
        }
        const int octet = table().octet(u);
        if (octet < 0) {
            // A character the code page lacks: the codec decides what stands for it.
            sortie.resize(debut);
            QStringEncoder encodeur("windows-1252");
            sortie += QByteArray(encodeur.encode(texte));
            return;
        }
        cible[i] = static_cast<char>(octet);
    }
}

QByteArray CodageArchive::encode(const QString& texte) {
    QByteArray sortie;
    encode(texte, sortie);
    return sortie;
}
