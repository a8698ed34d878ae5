#pragma once

#include "archive/LecteurArchive.h"

#include <QString>
#include <functional>
#include <vector>

// An archive read in parts side by side, each from where a record most likely
// starts. The parts serve only when each one ends exactly where the next one
// begins: a guess that fell inside a record (a comment's line end) is
// caught, and the caller then reads the file from its start.
class LectureEnParties {
public:
    // Reads the parts that start at debuts (as debuts() gives them) on the
    // shared pool, and gives each record of part partie to lit, in file order
    // within the part, with the reader that has just read it (its position
    // and bytes). Returns how many parts were read, or 0 when the parts do
    // not join record to record or one of them fails: whatever lit kept is
    // then of no use. Each part reads through a buffer of tampon bytes.
    using Lecture = std::function<void(int partie, const LecteurArchive::ChampsBruts& champs,
                                       const LecteurArchive& lecteur)>;
    static int lit(int fd, const QString& archive, const std::vector<qint64>& debuts,
                   const Lecture& lit, qsizetype tampon = TamponPartie);

    // Parts read side by side: smaller buffers keep the peak down.
    static constexpr qsizetype TamponPartie = 1 << 18;
    // For a reading a short-lived process may make, in parts or whole: each
    // page of a new buffer costs it a page fault, dearer than the more reads a
    // smaller one takes.
    static constexpr qsizetype TamponCourt = 1 << 16;

    // Where each part starts: the file's start, then the first likely record
    // start after each cut, without repeats.
    static std::vector<qint64> debuts(int fd, qint64 taille, int parties);
};
