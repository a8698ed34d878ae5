#pragma once

#include <QtGlobal>
#include <sys/stat.h>
#include <sys/types.h>

// How far this process reads an archive that another program may be
// appending to: every reading of that file (the same file, whatever its
// name) stops at the bound, so that bytes not yet committed are never read.
// A file put in the archive's place since is another file, read whole.
class BorneLecture {
public:
    // From now on, readings of this file stop after taille bytes.
    static void fixe(const struct stat& fichier, qint64 taille);
    static void leve();

    // The bytes a reader takes of the open file described: its size, or the bound.
    static qint64 taille(const struct stat& fichier);
    // pread, never past the bound of the file read, and tried again when
    // interrupted.
    static ssize_t lit(int fd, char* cible, qsizetype taille, qint64 position);
};
