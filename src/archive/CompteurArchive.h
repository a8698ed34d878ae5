#pragma once

#include <QString>
#include <QtGlobal>

// Counts the archive's records by kind. The counters are wide enough for any
// archive a disk can hold.
class CompteurArchive {
public:
    qint64 rubriques = 0;
    qint64 categories = 0;
    qint64 contenus = 0;

    qint64 total() const { return rubriques + categories + contenus; }

    // Reads through buffers of tampon bytes, grown for a longer record.
    static CompteurArchive compte(const QString& archive, qsizetype tampon = 1 << 16);
};
