#pragma once

#include "archive/Enregistrement.h"

#include <QByteArray>
#include <QString>

// Reads an archive from its start, one record at a time, in a single pass over
// a buffer of fixed size: the file is never held whole.
class LecteurArchive {
public:
    // Which fields to decode; the others are read past and left empty.
    enum Champ : unsigned {
        ChampRubrique = 1u << 0,
        ChampCategorie = 1u << 1,
        ChampContenu = 1u << 2,
        TousLesChamps = (1u << Enregistrement::NombreChamps) - 1,
    };

    explicit LecteurArchive(const QString& chemin, qsizetype tailleTampon = 1 << 20);
    ~LecteurArchive();
    LecteurArchive(const LecteurArchive&) = delete;
    LecteurArchive& operator=(const LecteurArchive&) = delete;

    // Asked between records only. White space after the last record counts as
    // the end of the file.
    bool finFichier();
    // Raises error 62 when the file ends before the record's seventh field.
    // When longueurs is given, it receives the byte length of each of the seven
    // fields, decoded or not.
    void lit(Enregistrement& enregistrement, unsigned champs = TousLesChamps,
             qsizetype* longueurs = nullptr);

private:
    bool remplit();
    bool disponible(qsizetype decalage);
    qsizetype litChamp(QString* destination);
    void passeFinDeLigne();
    [[noreturn]] void finPrematuree() const;

    QString m_chemin;
    int m_fd = -1;
    QByteArray m_tampon;
    qsizetype m_position = 0;
    qsizetype m_fin = 0;
    bool m_finAtteinte = false;
};
