#pragma once

#include "plateforme/RemplacementFichier.h"

#include <QString>
#include <memory>

// File operations that report failure as ErreurRangix.
class ServicesFichiers {
public:
    static bool existe(const QString& chemin);
    // Something that is not a regular file (FIFO, device, folder) has the name.
    static bool autreQuUnFichier(const QString& chemin);
    // Opens for appending and closes: creates an empty file when absent,
    // leaves an existing one unchanged.
    static void creeSiAbsent(const QString& chemin);
    // Copies source over destination (the target of a link, when destination
    // is one). The destination is replaced in one step and made durable: it
    // is at every moment either its old content or the whole copy. A
    // destination that exists read-only is refused.
    static void copie(const QString& source, const QString& destination);
    // The copy's first half: the bytes copied beside the destination and
    // made durable; valide() on the answer puts them in its place, and
    // dropping it leaves the destination as it was.
    static std::unique_ptr<RemplacementFichier> prepareCopie(const QString& source,
                                                             const QString& destination);
    static void efface(const QString& chemin);
    // Whether the two paths name one file (the same file reached twice).
    static bool memeFichier(const QString& premier, const QString& second);
};
