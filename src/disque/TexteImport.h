#pragma once

#include <QString>

class DatesLocales;

// How an imported file is written into a record: its name, its path in the
// catalogue's drive-letter form, and the comment made of its size and date.
class TexteImport {
public:
    // Discs are recorded as the drive letter a CD reader usually takes.
    static const QString Lecteur;

    // "12,3 Mo": units of 1024, one decimal, a decimal comma.
    static QString taille(qint64 octets);
    // "2 mars 1999", "1er mai 2003", in local time.
    static QString date(qint64 secondesDepuisEpoque);
    // The same, for many dates converted one after the other.
    static QString date(qint64 secondesDepuisEpoque, DatesLocales& dates);
    // "12,3 Mo — 2 mars 1999".
    static QString commentaire(qint64 octets, qint64 secondesDepuisEpoque);
    static QString commentaire(qint64 octets, qint64 secondesDepuisEpoque, DatesLocales& dates);
    // "D:\dossier\fichier.ext" from "dossier/fichier.ext".
    static QString nomFichier(const QString& cheminRelatif);
    // The same from the folder's prefix and the path under it, into a text
    // kept from one file to the next.
    static void nomFichier(QStringView prefixe, QStringView cheminRelatif, QString& sortie);
    // The name less its last extension; a name that is all extension stays whole.
    static QString sansExtension(const QString& nom);
    // Why the archive cannot hold this text as it stands, or an empty text.
    // "quoi" names the text in the reason ("le nom", "le chemin").
    static QString refus(const QString& texte, const QString& quoi);
};
