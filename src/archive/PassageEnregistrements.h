#pragma once

#include "archive/CompteurArchive.h"
#include "archive/LecteurArchive.h"

#include <QtGlobal>
#include <limits>
#include <sys/types.h>

// Records as the program writes them (seven quoted fields with no quote
// inside, a comma between two, CR LF after the last) passed over in a buffer
// on their quotes alone, 64 bytes at a time. Whatever stops the passing is
// left to LecteurArchive, which reads every form.
class PassageEnregistrements {
public:
    static constexpr qint64 Fin = std::numeric_limits<qint64>::max();
    // Bytes kept readable past the data: the bytes are looked at 64 at a time.
    static constexpr qsizetype Marge = 64;

    // What stands at a record's start in the buffer, when not a whole record.
    static constexpr qsizetype Court = -1; // the data ends before the record does
    static constexpr qsizetype Autre = -2; // a record of another form
    static constexpr qsizetype Borne = -3; // the stretch ends before it

    // Where a stretch began and ended, in records: the first one's start, and
    // the start of the first one after the stretch. Fin when there is none.
    struct Bornes {
        qint64 premier = Fin;
        qint64 suivant = Fin;
    };

    // Where a passing stopped: at the record that starts at r, which ends at
    // fin when it is whole and as the program writes it; else fin says why.
    struct Arret {
        qsizetype r;
        qsizetype fin;
    };

    // Passes the records among the n bytes at o from r on, while each ends
    // before limite and the next starts before borne.
    static Arret passe(const char* o, qsizetype n, qsizetype r, qsizetype limite, qint64 borne);
    // Passes every record it can from r on, while the next starts before
    // borne, and adds each to compteur by kind.
    static Arret compte(const char* o, qsizetype n, qsizetype r, qint64 borne,
                        CompteurArchive& compteur);

    // Reads up to taille bytes of the file at position into cible, as pread.
    static ssize_t lit(int fd, char* cible, qsizetype taille, qint64 position);
    // Where the records of a stretch that starts at debut start: past the
    // byte-order mark, which belongs to no record, as LecteurArchive reads it.
    static qint64 premierEnregistrement(int fd, qint64 debut);

    // The end of the record that starts at r, as the program writes it, with
    // its fields in champs; or Court, or Autre. The same test as
    // LecteurArchive's for that form, so that both read the same fields.
    static qsizetype ecrit(const char* o, qsizetype n, qsizetype r,
                           LecteurArchive::ChampsBruts& champs);
};
