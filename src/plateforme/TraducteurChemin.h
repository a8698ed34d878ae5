#pragma once

#include <QList>
#include <QString>

// Stored catalogues name files on Windows drives ("D:\jeux\setup.exe"). This
// finds the disc among the mounted volumes and the file on it.
class TraducteurChemin {
public:
    struct Volume {
        QString racine;
        QString etiquette;
        // An optical disc or a removable medium.
        bool amovible = false;
    };

    explicit TraducteurChemin(QList<Volume> volumes);

    // A drive letter, a colon and a backslash (or a slash).
    static bool estCheminDeDisque(const QString& nomFichier);

    // The path of the file on the mounted disc. The disc is the volume labelled
    // nomCd, letter case aside, or else the only removable volume. Raises
    // ErreurPlateforme when no disc fits or the file is not on it.
    QString traduit(const QString& nomFichier, const QString& nomCd) const;

    // The volume that holds the disc, or nullptr.
    const Volume* disque(const QString& nomCd) const;

    // What the system has mounted now.
    static QList<Volume> volumesMontes();
    static bool estAmovible(const QString& peripherique, const QString& systemeFichiers,
                            const QString& racine);

private:
    QList<Volume> m_volumes;
};
