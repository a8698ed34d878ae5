#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

// What the command line prints: rows of texts as tab-separated lines, CSV or
// JSON, in UTF-8 or in the archive's own Windows-1252 bytes. Written as it
// comes, a buffer at a time, so that a long answer is never held whole.
class SortieLigne {
public:
    enum class Format { Tsv, Csv, Json };
    enum class Code { Utf8, Cp1252 };

    SortieLigne(QIODevice& sortie, Format format, Code code);
    ~SortieLigne();
    SortieLigne(const SortieLigne&) = delete;
    SortieLigne& operator=(const SortieLigne&) = delete;

    // The columns' names: CSV's header row, JSON's keys. With one column,
    // JSON gets an array of texts rather than of objects.
    void commence(const QStringList& colonnes);
    void ligne(const QStringList& champs);
    // Named numbers, as one row: a TSV line "nom<tab>nombre" each, a JSON object.
    void nombres(const QStringList& noms, const QList<qint64>& valeurs);
    // Closes what the format opened and writes what is left. False when
    // something could not be written.
    bool termine();

private:
    void ajoute(const QString& texte);
    void ajouteTsv(const QString& texte);
    void ajouteCsv(const QString& texte);
    void ajouteJson(const QString& texte);
    void vide();

    QIODevice& m_sortie;
    Format m_format;
    Code m_code;
    QStringList m_colonnes;
    QByteArray m_tampon;
    qint64 m_lignes = 0;
    bool m_commence = false;
    bool m_termine = false;
    bool m_echec = false;
};
