#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

// The records of a CSV file cut on its bytes, as spreadsheets and many
// programs write them: a separator between fields, one line a record, and a
// field between double quotes that may hold the separator, doubled quotes and
// line breaks (RFC 4180). No field is copied: a record is where its fields
// start and end, and a field is cleaned of its quotes only when it is read.
// The separator, quotes and line breaks are ASCII: UTF-8, Windows-1252 and
// Latin-1 all cut alike.
class DecoupageCsv {
public:
    // debut: where the first record starts, past a byte-order mark.
    DecoupageCsv(const QString& fichier, const QByteArray& octets, char separateur = ',',
                 qsizetype debut = 0);
    // For a text read a piece at a time, given to prolonge() as it comes.
    DecoupageCsv(const QString& fichier, char separateur);

    // Puts the next piece of the text after the bytes not cut yet; the bytes
    // cut go. An empty piece says the text ends there.
    void prolonge(const QByteArray& morceau);

    void fixeSeparateur(char separateur) { m_separateur = separateur; }
    const QByteArray& octets() const { return m_octets; }
    bool fini() const { return m_position >= m_octets.size(); }
    // The line of the file where the record read last starts, from 1.
    qint64 ligne() const { return m_debut; }

    // Appends to bornes where each field of the next record starts, then
    // where its last field ends; a field ends one byte before the next one
    // starts. Returns the number of fields, or -1, with nothing cut, when the
    // record goes on in a piece still to come. Raises an error naming the
    // file and the line when a field between quotes never closes.
    qsizetype suivant(std::vector<qsizetype>& bornes);

    // The field's bytes between bornes[champ] and where it ends.
    static QByteArrayView brut(QByteArrayView octets, const qsizetype* bornes, qsizetype champ,
                               qsizetype nombre) {
        const qsizetype debut = bornes[champ];
        const qsizetype fin = champ + 1 < nombre ? bornes[champ + 1] - 1 : bornes[nombre];
        return octets.sliced(debut, fin - debut);
    }
    // The field without its quotes, doubled quotes and the carriage returns
    // outside quotes: brut itself when it has none, else written in tampon.
    static QByteArrayView propre(QByteArrayView brut, QByteArray& tampon);
    // The field as text, written over texte, when it is ASCII, bare or
    // between quotes, with no quote or carriage return to take out: most
    // fields, read in one pass. False for the others.
    static bool texteAscii(QByteArrayView brut, QString& texte);

private:
    QString m_fichier;
    QByteArray m_octets;
    qsizetype m_position;
    qint64 m_ligne = 1;
    qint64 m_debut = 1;
    char m_separateur;
    bool m_finTexte = true;
};
