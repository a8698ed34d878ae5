#pragma once

#include <QByteArray>
#include <QString>

// The paths of a reading's files in the archive's bytes, "D:\dossier\fichier.ext",
// made straight from their paths under the folder read: the folder's part is
// encoded once for all the files that follow each other in it, as a reading
// lists them. Lines whose path the archive refuses are not written: the bytes
// of a character outside the code page are not to be relied on.
class CheminsImport {
public:
    // prefixe: the folder's path from the disc's root, with a final '/', or empty.
    explicit CheminsImport(QStringView prefixe = {});

    // Valid until the next call.
    QByteArrayView chemin(QStringView cheminRelatif);
    // A path already in the catalogue's form, "D:\dossier\fichier.ext".
    QByteArrayView encode(QStringView nomFichier);

private:
    // The drive, the prefix, then the last folder met, then the name.
    QByteArray m_octets;
    // Where the last folder starts, and where its name starts.
    qsizetype m_debutDossier = 0;
    qsizetype m_debutNom = 0;
    // The last folder met, with its final '/', or empty at the root.
    QString m_dossier;
};
