#pragma once

#include <QString>

// File operations that report failure as ErreurPlateforme.
class ServicesFichiers {
public:
    static bool existe(const QString& chemin);
    // Opens for appending and closes: creates an empty file when absent,
    // leaves an existing one unchanged.
    static void creeSiAbsent(const QString& chemin);
    // Opens for writing from empty and closes.
    static void creeVide(const QString& chemin);
    // Copies source over destination. The destination is replaced in one step:
    // it is at every moment either its old content or the whole copy.
    static void copie(const QString& source, const QString& destination);
    static void efface(const QString& chemin);
    // Puts source in destination's place in one step and removes source. When
    // that cannot be done, destination is left as it was.
    static void remplace(const QString& source, const QString& destination);
};
