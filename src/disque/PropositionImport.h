#pragma once

#include "archive/Enregistrement.h"

#include <QList>
#include <QSet>
#include <QString>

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

    // The lines of a finished reading, unticked and without reasons.
    static QList<Ligne> lignes(const ExplorateurDisque& explorateur, bool parFichier,
                               const QString& prefixe);
    // Finds each line's reason again; a line that gets one is unticked.
    // existants: the contents the catégorie already has.
    static void evalue(QList<Ligne>& lignes, const QSet<QString>& existants);

    static Enregistrement enregistrement(const Ligne& ligne, const QString& rubrique,
                                         const QString& categorie, const QString& nomCd,
                                         DatesLocales& dates);
};
