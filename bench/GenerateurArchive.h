#pragma once

#include <QString>
#include <QtGlobal>

// Writes a realistic archive: up to 60 rubriques of 5 to 30 catégories each,
// their own records first, then the contents, with accented names, commas
// inside fields, one comment in five on several lines and some empty fields.
class GenerateurArchive {
public:
    // Where the contents go: spread over every catégorie, or all in the one
    // that start-up shows (the first catégorie of the first rubrique).
    enum class Repartition { Dispersee, PremiereCategorie };

    static void genere(const QString& chemin, quint32 graine, qint64 nombreContenus,
                       Repartition repartition = Repartition::Dispersee);
    // A word that the generated archives hold, for the comparison with grep.
    static QString motPresent();
    // A word they never hold: grep, the reference, then reads the whole file
    // and writes nothing but its count.
    static QString motAbsent();
};
