#pragma once

#include "importations/TexteSepare.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// What a CSV file with a header holds: the names of its columns, then rows
// of as many fields. A file can hold millions of rows: the table keeps the
// file's bytes and where each field lies in them, and makes a field's text
// only when it is asked for.
class TableCsv {
public:
    QString fichier;
    char16_t separateur = u',';
    TexteSepare::Codage codage = TexteSepare::Codage::Utf8;
    QStringList colonnes;

    qsizetype nombreLignes() const { return m_lignes.size(); }
    qsizetype nombreColonnes() const { return colonnes.size(); }
    QString champ(qsizetype ligne, qsizetype colonne) const;
    // The line of the file where the row starts, from 1.
    qint64 ligneFichier(qsizetype ligne) const { return m_lignes.at(ligne); }

    // The bytes the rows lie in, and how they are decoded (UTF-8,
    // Windows-1252 or Latin-1).
    void fixeOctets(QByteArray octets, TexteSepare::Codage decodage);
    const QByteArray& octets() const { return m_octets; }
    // A field's bytes as text.
    QString texte(QByteArrayView brut) const;
    // Where the fields of a row start, then where its last one ends, as
    // DecoupageCsv tells them.
    void ajoute(const qsizetype* bornes, qint64 ligneFichier);
    void reserve(qsizetype lignes);

private:
    QByteArray m_octets;
    TexteSepare::Codage m_decodage = TexteSepare::Codage::Utf8;
    // For each row, nombreColonnes() + 1 bounds.
    QList<qsizetype> m_bornes;
    QList<qint64> m_lignes;
};
