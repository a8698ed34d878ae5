#pragma once

#include "archive/CompteurArchive.h"
#include "archive/LecteurArchive.h"

#include <QByteArray>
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
    // Passes every record it can from r on, and adds one to nombre for each.
    static Arret compteTous(const char* o, qsizetype n, qsizetype r, qint64& nombre);

    // A stretch's bytes in a buffer the caller keeps across stretches, so that
    // its pages are touched once: the file's bytes from base, n of them, the
    // record being passed starting at r.
    class Tampon {
    public:
        // Room for tampon bytes at least, past the stretch's byte-order mark.
        Tampon(int fd, QByteArray& octets, qint64 debut, qsizetype tampon);

        // What follows a passing that stopped at r short of a whole record,
        // for the reason arret gives.
        enum class Suite {
            Suivant,       // the next stretch's first record starts at base + r
            Termine,       // the file ends, with nothing left
            ChampParChamp, // the rest, from base + r, is read by LecteurArchive
            Lire,          // the record goes on past the bytes read: avance()
        };
        Suite apres(qsizetype arret) const;
        // Moves the record being passed to the front, grows the buffer when it
        // already was there, and reads on; returns how far the bytes moved.
        qsizetype avance(int fd, const QString& archive);

        // The rest of the stretch, from base + r on, read by LecteurArchive:
        // lit(champs, lecteur) for each record that starts before fin.
        template <typename Lecture>
        void litChampParChamp(int fd, const QString& archive, qint64 fin, qsizetype tampon,
                              Bornes& bornes, const Lecture& lit) const {
            LecteurArchive lecteur(fd, archive, base + r, tampon);
            while (!lecteur.finFichier()) {
                const LecteurArchive::ChampsBruts& champs = lecteur.litBrut();
                const qint64 debut = lecteur.debutEnregistrement();
                if (debut >= fin) {
                    bornes.suivant = debut;
                    return;
                }
                if (bornes.premier == Fin)
                    bornes.premier = debut;
                lit(champs, lecteur);
            }
        }

        const char* donnees() const { return m_octets.constData(); }
        qint64 base = 0;
        qsizetype n = 0;
        qsizetype r = 0;

    private:
        QByteArray& m_octets;
        bool m_finAtteinte = false;
    };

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
