#pragma once

#include <QDate>
#include <QSet>
#include <QString>
#include <QTemporaryDir>

// A folder tree built for a test, standing for a disc.
class ArborescenceTest {
public:
    ArborescenceTest();
    ~ArborescenceTest();

    QString racine() const { return m_dossier.path(); }
    QString chemin(const QString& relatif) const { return m_dossier.filePath(relatif); }

    // A file of that size (sparse, so large ones cost nothing), its folders
    // made as needed, dated at noon of that day.
    void fichier(const QString& relatif, qint64 taille, QDate date) const;
    void date(const QString& relatif, QDate date) const;
    // No one may list the folder any more. Root reads every folder, so under
    // root the explorer is told to refuse folders of that name instead.
    void rendIllisible(const QString& relatif);

    // Noon of that day, in seconds since 1970.
    static qint64 midi(QDate date);

private:
    QTemporaryDir m_dossier;
    QStringList m_illisibles;
    QSet<QByteArray> m_refuses;
};
