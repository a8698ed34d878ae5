#pragma once

#include "importations/DecoupageCsv.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

struct SuiviLecture;

// Text cut into records of fields, as spreadsheets and many programs write
// it: a separator between fields, one line a record, and a field between
// double quotes that may hold the separator, doubled quotes and line breaks.
class TexteSepare {
public:
    enum class Codage { Automatique, Utf8, Windows1252, Latin1, Utf16 };

    // The whole file (gzip or not) as text. Automatique takes UTF-8, with or
    // without its byte-order mark, UTF-16 by its mark, and Windows-1252 when
    // the bytes are not UTF-8; lu, when given, tells which.
    static QString lit(const QString& fichier, SuiviLecture* suivi,
                       Codage codage = Codage::Automatique, Codage* lu = nullptr);
    static QString decode(const QByteArray& octets, Codage codage, Codage* lu = nullptr);
    // The same choice without making the text: the bytes to cut, without
    // their byte-order marks, in UTF-8 when the file is in UTF-16; decodage
    // tells how to decode them (UTF-8, Windows-1252 or Latin-1).
    static QByteArray prepare(QByteArray octets, Codage codage, Codage& lu, Codage& decodage);
    // "UTF-8", "Windows-1252"…
    static QString nom(Codage codage);

    TexteSepare(const QString& fichier, const QString& texte, char16_t separateur = u',');

    // The separator is ASCII.
    char16_t separateur() const { return m_separateur; }
    void fixeSeparateur(char16_t separateur) {
        m_separateur = separateur;
        m_decoupage.fixeSeparateur(char(separateur));
    }
    bool fini() const { return m_decoupage.fini(); }
    // The line of the file where the record read last starts, from 1.
    qint64 ligne() const { return m_decoupage.ligne(); }

    // Reads the next record into champs; raises an error naming the file and
    // the line when a field between quotes never closes.
    void suivant(QStringList& champs);
    // Whether the record is a line with nothing on it.
    static bool vide(const QStringList& champs) {
        return champs.size() == 1 && champs.constFirst().isEmpty();
    }

private:
    TexteSepare(const QString& fichier, const QByteArray& octets, char16_t separateur);

    // Cut on the text in UTF-8.
    DecoupageCsv m_decoupage;
    std::vector<qsizetype> m_bornes;
    char16_t m_separateur;
};
