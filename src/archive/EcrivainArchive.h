#pragma once

#include "archive/Enregistrement.h"
#include "archive/LecteurArchive.h"

#include <QByteArray>
#include <QString>

// Writes records in the archive's text form through one open file.
class EcrivainArchive {
public:
    enum class Mode { Ajout, DepuisVide };

    EcrivainArchive(const QString& chemin, Mode mode);
    // Closes without reporting: call ferme() to learn whether all was written.
    ~EcrivainArchive();
    EcrivainArchive(const EcrivainArchive&) = delete;
    EcrivainArchive& operator=(const EcrivainArchive&) = delete;

    void ecrit(const Enregistrement& enregistrement);
    // A record as read, written anew from its fields' bytes so that it reads
    // back the same.
    void ecrit(const LecteurArchive::ChampsBruts& champs);
    // Bytes already in the record form.
    void ecritTel(QByteArrayView octets);
    void ferme();

    // One record: seven quoted fields joined by commas, then CR LF.
    static void formate(const Enregistrement& enregistrement, QByteArray& sortie);

private:
    void vide();

    QString m_chemin;
    int m_fd = -1;
    QByteArray m_tampon;
};
