#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The command line: "--help" and "--version" answer at once, on standard
// output; any other text after the program's name is the archive path.
class LigneDeCommande {
public:
    // The text to print and leave with, or nothing to start the program.
    static std::optional<QString> reponseImmediate(const QStringList& arguments);

    static QString version();
    static QString aide();
};
