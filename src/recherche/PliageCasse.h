#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>
#include <optional>

// Letter case folded on the archive's own bytes: each Windows-1252 byte goes
// to the byte of its capital, accented letters included, so that a search
// never decodes a record it does not keep.
class PliageCasse {
public:
    using Table = std::array<unsigned char, 256>;

    static const Table& table();
    // The text as folded bytes; nothing when a character of it has no byte
    // in the code page, since no archive text can then hold it.
    static std::optional<QByteArray> plie(const QString& texte);
    // Both compare folded bytes; the pattern is already folded.
    static bool commencePar(QByteArrayView champ, QByteArrayView motif);
    // A text to find anywhere in a field: its folded bytes, and the bytes that
    // fold to its first one, which a scan looks for sixteen at a time.
    struct Motif {
        QByteArray plie;
        std::array<char, 2> premiers{};
        int nombrePremiers = 0;
    };
    static std::optional<Motif> motif(const QString& texte);
    // An empty pattern is found in every non-empty field only.
    static bool contient(QByteArrayView champ, const Motif& motif);
};
