#pragma once

#include <QByteArray>
#include <QString>

// The encodings of text cut into records of fields, as spreadsheets and many
// programs write it, and its bytes made ready for DecoupageCsv to cut.
class TexteSepare {
public:
    enum class Codage { Automatique, Utf8, Windows1252, Latin1, Utf16 };

    // The bytes to cut, without their byte-order marks, in UTF-8 when the
    // file is in UTF-16. Automatique takes UTF-8, with or without its
    // byte-order mark, UTF-16 by its mark, and Windows-1252 when the bytes
    // are not UTF-8; lu tells which, decodage how to decode the bytes given
    // back (UTF-8, Windows-1252 or Latin-1).
    static QByteArray prepare(QByteArray octets, Codage codage, Codage& lu, Codage& decodage);
    // "UTF-8", "Windows-1252"…
    static QString nom(Codage codage);
};
