#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

class QIODevice;

// What the command line prints: rows of texts as tab-separated lines, CSV or
// JSON, in UTF-8 or in the archive's own Windows-1252 bytes. Written as it
// comes, a buffer at a time, so that a long answer is never held whole.
// Fields given as the archive's bytes are written without being decoded.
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
    // Texts the archive can hold.
    void ligne(const QStringList& champs);
    // A record's fields as the archive's bytes.
    void ligne(const std::array<QByteArrayView, 7>& champs);
    // Named numbers, as one row: a TSV line "nom<tab>nombre" each, a JSON object.
    void nombres(const QStringList& noms, const QList<qint64>& valeurs);
    // Closes what the format opened and writes what is left. False when
    // something could not be written.
    bool termine();

private:
    void ligne(const QByteArrayView* champs, qsizetype nombre);
    // Archive bytes, in the output's code.
    void ajoute(QByteArrayView octets);
    // The bytes each with its escape, if any, between the quotes, if any.
    using Echappement = const char* (*)(char);
    void echappe(QByteArrayView octets, const Echappement& echappement, char guillemet);
    void ajouteTsv(QByteArrayView octets);
    void ajouteCsv(QByteArrayView octets);
    void ajouteJson(QByteArrayView octets);
    void vide();

    QIODevice& m_sortie;
    Format m_format;
    Code m_code;
    QList<QByteArray> m_colonnes;
    QByteArray m_tampon;
    // Room for a field escaped before it is written.
    QByteArray m_echappe;
    qint64 m_lignes = 0;
    bool m_commence = false;
    bool m_termine = false;
    bool m_echec = false;
};
