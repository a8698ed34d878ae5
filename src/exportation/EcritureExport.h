#pragma once

#include "archive/LecteurArchive.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>

class QIODevice;

// What every export format shares: the records come in as the archive's
// Windows-1252 bytes and leave as UTF-8, through a buffer of fixed size that
// is written out whenever it fills, so an archive of any size passes through
// bounded memory.
class EcritureExport {
public:
    // How one archive byte is written: its UTF-8 form, escaped as the format
    // needs. Eight bytes in all, so that a byte is copied in one move.
    struct Remplacement {
        char octets[7];
        unsigned char longueur;
    };
    using Table = std::array<Remplacement, 256>;

    // nomSortie names the output in errors.
    EcritureExport(QIODevice& sortie, const QString& nomSortie);
    virtual ~EcritureExport();
    EcritureExport(const EcritureExport&) = delete;
    EcritureExport& operator=(const EcritureExport&) = delete;

    virtual void commence() = 0;
    virtual void ecrit(const LecteurArchive::ChampsBruts& champs) = 0;
    // Writes what is left; raises ErreurRangix when the output refuses it.
    virtual void termine() = 0;

    // Every byte as UTF-8, nothing escaped.
    static const Table& tableUtf8();
    // The inside of a JSON string. For a page, '<', '>' and '&' are escaped
    // too: no text can then close the script that holds it or open a comment.
    static const Table& tableJson(bool pourPage);

protected:
    void ajoute(QByteArrayView utf8);
    void ajoute(QByteArrayView octets, const Table& table);
    void ajouteNombre(qint64 nombre);
    // Writes the buffer out.
    void vide();

private:
    void place(qsizetype taille);

    QIODevice& m_sortie;
    QString m_nomSortie;
    QByteArray m_tampon;
    qsizetype m_utilise = 0;
};
