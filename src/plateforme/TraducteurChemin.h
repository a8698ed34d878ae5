#pragma once

#include "plateforme/VolumesMontes.h"

#include <QList>
#include <QString>
#include <optional>

// Stored catalogues name files on Windows drives ("D:\jeux\setup.exe"). This
// finds the disc among the mounted volumes and the file on it.
class TraducteurChemin {
public:
    explicit TraducteurChemin(QList<VolumesMontes::Volume> volumes);

    // A drive letter, a colon and a backslash (or a slash).
    static bool estCheminDeDisque(const QString& nomFichier);

    // The path of the file on the mounted disc. Raises ErreurRangix when
    // no disc fits or the file is not on it.
    QString traduit(const QString& nomFichier, const QString& nomCd) const;

    // The volume labelled nomCd, letter case aside, or else the only removable one.
    std::optional<VolumesMontes::Volume> disque(const QString& nomCd) const;

private:
    QList<VolumesMontes::Volume> m_volumes;
};
