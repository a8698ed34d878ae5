#pragma once

#include <QHash>
#include <QString>

class CatalogueImporte;

// The folders of a catalogue read as paths ("\Photos\2019", "/Photos/2019"),
// each made once, with those above it, the first time a path names it.
class DossiersParChemin {
public:
    explicit DossiersParChemin(CatalogueImporte& catalogue) : m_catalogue(catalogue) {}

    // The folder's index in the catalogue; -1 for the disc's root.
    qint32 dossier(qint32 disque, const QString& chemin);

private:
    qint32 trouve(qint32 disque, const QString& chemin);

    CatalogueImporte& m_catalogue;
    QHash<QString, qint32> m_dossiers;
    qint32 m_dernierDisque = -1;
    QString m_dernierChemin;
    qint32 m_dernier = -1;
};
