#pragma once

#include "archive/LecteurArchive.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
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

    // For a reading a short-lived process may make, in parts or whole: each
    // page of a new buffer costs it a page fault, dearer than the more reads a
    // smaller one takes.
    static constexpr qsizetype TamponCourt = 1 << 16;
    // Parts read side by side, often as the program starts: the same.
    static constexpr qsizetype TamponPartie = TamponCourt;

    // Where each part starts: the file's start, then the first likely record
    // start after each cut, without repeats.
    static std::vector<qint64> debuts(int fd, qint64 taille, int parties);

    // How many threads a file of this size is worth reading on: every core
    // from 8 MB, else one.
    static int filsPour(qint64 taille);
    // Parts a large file is cut into for each thread that reads it.
    static constexpr int TronconsParFil = 4;
    // Reads the parts that start at debuts on fils threads, each thread taking
    // the next part left and keeping its buffer from one part to the next: a
    // thread that starts late, or is held up, leaves more to the others.
    // lit(partie, debut, fin, octets) reads one part, fin being the next
    // part's start, or finDernier for the last.
    using Troncon =
        std::function<void(std::size_t partie, qint64 debut, qint64 fin, QByteArray& octets)>;
    static void litTroncons(const std::vector<qint64>& debuts, qint64 finDernier, int fils,
                            const Troncon& lit);
};
