#pragma once

#include "plateforme/RemplacementFichier.h"

#include <QString>
#include <memory>

// The working copy kept beside the archive, which lets the user throw away a
// run's changes. Each copy holds the archive's write lock, so that it is
// taken from, or put back into, an archive nobody is writing.
class CopieTravail {
public:
    // Copies the archive over its working copy.
    static void fait(const QString& archive);
    // The same copy, not yet in its place: valide() on the answer puts it
    // there.
    static std::unique_ptr<RemplacementFichier> prepare(const QString& archive);
    // Copies the working copy back over the archive.
    static void restaure(const QString& archive);
    static void efface(const QString& archive);
};
