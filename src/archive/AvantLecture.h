#pragma once

#include <QString>
#include <optional>

// What every program does with an archive before it reads it, window or
// terminal: an append that a killed program or a power cut left unfinished
// is undone when nobody else writes; while another program appends, this
// process reads the archive only as it stood before that append.
class AvantLecture {
public:
    struct Issue {
        // Records taken away by the repair made now; nothing when none was needed.
        std::optional<int> retires;
        // Another program appends now: its records are not read.
        bool ecritureEnCours = false;
        // Why an unfinished append could not be undone: it is not read either.
        QString echec;
    };

    // borneALaTaille: readings also stop at the archive's size now, so that an
    // append begun while they run is never read half written. For a process
    // that only reads; one that writes holds the archive's lock instead.
    static Issue prepare(const QString& archive, bool borneALaTaille);
};
