#include "fenetres/recherche/PliageCasse.h"

#include "archive/CodageArchive.h"

#include <cstring>

namespace {
PliageCasse::Table construitTable() {
    PliageCasse::Table t{};
    for (int octet = 0; octet < 256; ++octet) {
        t[octet] = static_cast<unsigned char>(octet);
        const QString majuscule =
            CodageArchive::decode(QByteArray(1, static_cast<char>(octet))).toUpper();
        // A capital outside the code page, or of two letters (ß), leaves the
        // byte as it is.
        if (majuscule.size() != 1)
            continue;
        const QByteArray retour = CodageArchive::encode(majuscule);
        if (retour.size() == 1 && CodageArchive::decode(retour) == majuscule)
            t[octet] = static_cast<unsigned char>(retour.at(0));
    }
    return t;
}
} // namespace

const PliageCasse::Table& PliageCasse::table() {
    static const Table instance = construitTable();
    return instance;
}

std::optional<QByteArray> PliageCasse::plie(const QString& texte) {
    QByteArray octets = CodageArchive::encode(texte);
    if (CodageArchive::decode(octets) != texte)
        return std::nullopt;
    const Table& t = table();
    for (char& c : octets)
        c = static_cast<char>(t[static_cast<unsigned char>(c)]);
    return octets;
}

bool PliageCasse::commencePar(QByteArrayView champ, QByteArrayView motif) {
    if (champ.size() < motif.size())
        return false;
    const Table& t = table();
    const auto* c = reinterpret_cast<const unsigned char*>(champ.data());
    const auto* m = reinterpret_cast<const unsigned char*>(motif.data());
    for (qsizetype i = 0; i < motif.size(); ++i) {
        if (t[c[i]] != m[i])
            return false;
    }
    return true;
}

bool PliageCasse::contient(QByteArrayView champ, QByteArrayView motif) {
    if (motif.isEmpty())
        return !champ.isEmpty();
    if (champ.size() < motif.size())
        return false;
    const Table& t = table();
    const auto* c = reinterpret_cast<const unsigned char*>(champ.data());
    const auto* m = reinterpret_cast<const unsigned char*>(motif.data());
    const unsigned char premier = m[0];
    const qsizetype dernier = champ.size() - motif.size();
    for (qsizetype i = 0; i <= dernier; ++i) {
        if (t[c[i]] != premier)
            continue;
        qsizetype j = 1;
        while (j < motif.size() && t[c[i + j]] == m[j])
            ++j;
        if (j == motif.size())
            return true;
    }
    return false;
}
