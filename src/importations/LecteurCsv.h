#pragma once

#include "importations/TableCsv.h"
#include "importations/TexteSepare.h"

struct SuiviLecture;

// Reads any CSV file whose first line names its columns (RFC 4180: fields
// between quotes may hold the separator, doubled quotes and line breaks).
// The separator is a comma, a semicolon or a tab, found on the first lines
// unless given; the text is UTF-8 or Windows-1252, told apart the same way.
class LecteurCsv {
public:
    struct Options {
        // 0: the one that cuts the first lines alike.
        char16_t separateur = 0;
        TexteSepare::Codage codage = TexteSepare::Codage::Automatique;
    };

    static TableCsv lit(const QString& fichier, const Options& options,
                        SuiviLecture* suivi = nullptr);
    static TableCsv lit(const QString& fichier) { return lit(fichier, Options()); }

    // "virgule", "point-virgule", "tabulation".
    static QString nomSeparateur(char16_t separateur);
};
