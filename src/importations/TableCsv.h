#pragma once

#include "importations/TexteSepare.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// What a CSV file with a header holds: the names of its columns, then rows
// of as many fields. A file can hold millions of rows: their fields are kept
// one after the other in one shared text.
class TableCsv {
public:
    QString fichier;
    char16_t separateur = u',';
    TexteSepare::Codage codage = TexteSepare::Codage::Utf8;
    QStringList colonnes;

    qsizetype nombreLignes() const { return m_lignes.size(); }
    qsizetype nombreColonnes() const { return colonnes.size(); }
    QStringView champ(qsizetype ligne, qsizetype colonne) const;
    // The line of the file where the row starts, from 1.
    qint64 ligneFichier(qsizetype ligne) const { return m_lignes.at(ligne); }

    // As many fields as columns.
    void ajoute(const QStringList& champs, qint64 ligneFichier);
    void reserve(qsizetype lignes, qsizetype caracteres);

private:
    QString m_textes;
    // Where each field starts; a field ends where the next one starts.
    QList<qsizetype> m_debuts;
    QList<qint64> m_lignes;
};
