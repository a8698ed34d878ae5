#pragma once

#include <QString>

// Text helpers shared by the windows.
class Texte {
public:
    // Removes the spaces (and only the spaces) at both ends.
    static QString Trim(const QString& texte);
    // The launch command of a record: program, one space, file, trimmed.
    static QString commandeLancement(const QString& ouvrirAvec, const QString& nomFichier);
    static QString sansGuillemets(const QString& texte);
};
