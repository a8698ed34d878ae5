#pragma once

#include "archive/Enregistrement.h"

#include <QList>
#include <QSet>
#include <QString>
#include <functional>

class DatesLocales;
class ExplorateurDisque;

// What an import proposes: one content per file (or per entry of the folder
// read), each with the reason the archive cannot take it as it stands, if
// any. The import window and the command line propose and refuse alike.
class PropositionImport {
public:
    struct Ligne {
        QString nom;
        // In the catalogue's form, "D:\dossier\fichier.ext".
        QString nomFichier;
        qint64 taille = 0;
        qint64 date = 0;
        bool coche = false;
        QString raison;
    };

    // A folder to read, seen from the disc that holds it.
    struct Source {
        // Absolute and clean.
        QString dossier;
        // The folder's path from the disc's root, with a final '/', or empty.
        QString prefixe;
        // The disc's label, else the folder's name.
        QString nomCd;
    };
    static Source source(const QString& dossier);

    // The lines of a finished reading, unticked and without reasons. Without
    // their paths, the lines leave nomFichier empty: whoever keeps the reading
    // makes each line's from the element of the same rank (nomFichier below),
    // rather than hold each path twice.
    static QList<Ligne> lignes(const ExplorateurDisque& explorateur, bool parFichier,
                               const QString& prefixe, bool avecChemins = true);
    // The path of the line of this rank, in a text kept from one call to the next.
    using CheminLigne = std::function<void(qsizetype ligne, QString& sortie)>;
    // The path of a line made without it, from the reading's element.
    static void nomFichier(const ExplorateurDisque& explorateur, bool parFichier,
                           const QString& prefixe, qsizetype ligne, QString& sortie);
    // The reading's path under the folder read for the line of this rank,
    // valid as long as the reading.
    static QStringView cheminRelatif(const ExplorateurDisque& explorateur, bool parFichier,
                                     qsizetype ligne);
    // Finds each line's reason again; a line that gets one is unticked.
    // existants: the contents the catégorie already has. chemin, when set,
    // gives the lines' paths instead of their nomFichier.
    static void evalue(QList<Ligne>& lignes, const QSet<QString>& existants,
                       const CheminLigne& chemin = {});

    static Enregistrement enregistrement(const Ligne& ligne, const QString& rubrique,
                                         const QString& categorie, const QString& nomCd,
                                         DatesLocales& dates);
};
