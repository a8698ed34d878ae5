#pragma once

#include "archive/ExamenArchive.h"

#include <QList>
#include <QString>
#include <QStringList>

// Makes an archive that leaves the program's form whole again: a new archive
// of every whole record before and after each damaged place, reading on from
// the next line that starts a whole record, takes its place in one step; the
// damaged file stays, byte for byte, under a name of its own beside it.
class ReparationArchive {
public:
    // A stretch of the file left out.
    struct Perte {
        qint64 debut = 0;
        qint64 fin = 0;
        qint64 premiereLigne = 0;
        qint64 derniereLigne = 0;
        // Its first lines, each cut short when long.
        QStringList lignes;
        // The lines past those.
        qint64 autresLignes = 0;

        // "ligne 5, octets 412 à 425 : « Ligne perdue »".
        QString description() const;
    };

    struct Bilan {
        // False: the archive was in the program's form, nothing was written.
        bool reparee = false;
        // What the examination found first.
        ExamenArchive::Resultat examen;
        qint64 gardes = 0;
        // The first stretches left out; nombrePertes counts them all.
        QList<Perte> pertes;
        qint64 nombrePertes = 0;
        // Records ended by a lone LF or CR, now by CR LF.
        qint64 finsDeLigne = 0;
        // Where the damaged file is kept.
        QString endommagee;

        // "12 enregistrements gardés, 1 passage laissé de côté".
        QString resume() const;
    };

    // The stretches kept in detail.
    static constexpr qsizetype PertesDetaillees = 100;

    // Under the archive's write lock; the caller holds the lock of the run,
    // so that no window has it open. Raises what fails, the archive then
    // left as it was and no copy of it left behind.
    static Bilan repare(const QString& archive);
    // The name the damaged file would be kept under: the archive's name
    // followed by ".endommagee", then a number, the first that names nothing.
    static QString nomEndommagee(const QString& archive);
};
