#pragma once

#include "archive/Enregistrement.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>

// Reads an archive from its start, one record at a time, in a single pass over
// a buffer of fixed size: the file is never held whole.
class LecteurArchive {
public:
    // The seven fields of the record just read, as the file's bytes (outer
    // quotes gone, a bare field's outer spaces gone). Valid until the next read.
    using ChampsBruts = std::array<QByteArrayView, Enregistrement::NombreChamps>;

    // Which fields to decode; the others are read past and left empty.
    enum Champ : unsigned {
        ChampRubrique = 1u << 0,
        ChampCategorie = 1u << 1,
        ChampContenu = 1u << 2,
        TousLesChamps = (1u << Enregistrement::NombreChamps) - 1,
    };

    explicit LecteurArchive(const QString& chemin, qsizetype tailleTampon = 1 << 20);
    // Reads a file already open, from the record that starts at debut, by
    // reads at given offsets: the descriptor stays the caller's, its position
    // untouched, and another reader may share it. The path only names the
    // file in errors.
    LecteurArchive(int fd, const QString& chemin, qint64 debut, qsizetype tailleTampon = 1 << 20);
    ~LecteurArchive();
    LecteurArchive(const LecteurArchive&) = delete;
    LecteurArchive& operator=(const LecteurArchive&) = delete;

    // Asked between records only. White space after the last record counts as
    // the end of the file.
    bool finFichier();
    // Raises error 62 when the file ends before the record's seventh field.
    const ChampsBruts& litBrut();
    // The whole record just read, when it stands in the file exactly as the
    // program writes it (its bytes can then be copied as they are); else empty.
    QByteArrayView enregistrementCanonique() const;
    void lit(Enregistrement& enregistrement, unsigned champs = TousLesChamps);
    // Where in the file the next read starts: once finFichier() is true, the
    // end of the last record.
    qint64 position() const { return m_marque + m_debutTampon + m_position; }
    // The file offset at which the record just read starts.
    qint64 debutEnregistrement() const { return m_marque + m_debutTampon + m_ancre; }
    // The record just read, then every byte read from the file after it: a
    // scan may look ahead without a second read. Some bytes past the end stay
    // readable. Valid until the next read.
    QByteArrayView depuisEnregistrement() const {
        return QByteArrayView(m_tampon.constData() + m_ancre, m_fin - m_ancre);
    }

private:
    void passeMarqueUtf8();
    bool remplit();
    bool disponible(qsizetype decalage);
    bool litEnregistrementEcrit();
    bool litChampRapide(int indice);
    void litChamp(int indice);
    void passeFinDeLigne();
    [[noreturn]] void finPrematuree() const;

    QString m_chemin;
    int m_fd = -1;
    // Whether m_fd is the caller's: it is then read at given offsets only.
    bool m_emprunte = false;
    // The length of a byte-order mark passed over by moving the file's
    // position, which position() leaves out.
    qint64 m_marque = 0;
    QByteArray m_tampon;
    // The record being read starts at m_ancre; refills keep it in the buffer.
    qsizetype m_ancre = 0;
    // The file offset of the buffer's first byte.
    qint64 m_debutTampon = 0;
    qsizetype m_position = 0;
    qsizetype m_fin = 0;
    bool m_finAtteinte = false;
    std::array<qsizetype, Enregistrement::NombreChamps> m_debuts{};
    std::array<qsizetype, Enregistrement::NombreChamps> m_longueurs{};
    ChampsBruts m_champs;
    bool m_canonique = false;
};
