#pragma once

#include "archive/LecteurArchive.h"
#include "archive/PassageEnregistrements.h"
#include "recherche/BalayageMotif.h"
#include "recherche/PliageCasse.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// One stretch of an archive read for the deep search. Records as the program
// writes them (seven quoted fields, a comma between two, CR LF after the last)
// are passed over on their quotes alone, and only those whose bytes hold the
// text have their fields looked at. From the first record of any other form
// on, the stretch is read field by field, as LecteurArchive reads it: both
// ways find the same records.
class ParcoursRecherche {
public:
    static constexpr qint64 Fin = PassageEnregistrements::Fin;

    // The text already folded, not empty, or the empty text.
    ParcoursRecherche(const PliageCasse::Motif& motif, unsigned champs);

    using Bornes = PassageEnregistrements::Bornes;
    // Reads the records of the file that start from debut, itself a record's
    // start, and before fin, and adds the start of each that holds the text
    // in a field asked for to trouvees, in file order. The file is read
    // through octets, made at least tampon bytes long and grown for a longer
    // record: a caller that reads several stretches keeps it, so that its
    // pages are touched once. Raises what LecteurArchive raises; trouvees
    // then holds what was found before.
    Bornes parcourt(int fd, const QString& archive, qint64 debut, qint64 fin,
                    std::vector<qint64>& trouvees, QByteArray& octets, qsizetype tampon) const;

    // Whether one of the fields asked for holds the text.
    static bool tient(const LecteurArchive::ChampsBruts& champs, unsigned quels,
                      const PliageCasse::Motif& motif);

private:
    // The rest of the stretch, from where t stopped, read by LecteurArchive.
    void litChampParChamp(const PassageEnregistrements::Tampon& t, int fd, const QString& archive,
                          qint64 fin, std::vector<qint64>& trouvees, qsizetype tampon,
                          Bornes& bornes) const;

    PliageCasse::Motif m_motif;
    unsigned m_champs;
    std::optional<BalayageMotif> m_balayage;
};
