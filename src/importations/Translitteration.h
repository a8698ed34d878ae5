#pragma once

#include <QString>
#include <optional>

// Writes a text with the characters the archive holds: Polish, Czech,
// Hungarian and the other Latin letters lose what Windows-1252 lacks
// (ł → l, č → c, ő → ö), Cyrillic and Greek become Latin letters.
class Translitteration {
public:
    // The text as the archive can hold it, or nothing when some character has
    // no Latin form (Chinese, Arabic…): such a text is never written with "?".
    static std::optional<QString> translittere(const QString& texte);
};
