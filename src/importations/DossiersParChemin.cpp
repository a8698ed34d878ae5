#include "importations/DossiersParChemin.h"

#include "importations/CatalogueImporte.h"

qint32 DossiersParChemin::dossier(qint32 disque, const QString& chemin) {
    // The files of a folder come one after the other.
    if (disque == m_dernierDisque && chemin == m_dernierChemin)
        return m_dernier;
    m_dernierDisque = disque;
    m_dernierChemin = chemin;
    m_dernier = trouve(disque, chemin);
    return m_dernier;
}

qint32 DossiersParChemin::trouve(qint32 disque, const QString& chemin) {
    const QString cle = QString::number(disque) + QChar(0x1F) + chemin;
    const auto trouve = m_dossiers.constFind(cle);
    if (trouve != m_dossiers.constEnd())
        return trouve.value();
    qint32 parent = -1;
    QString partiel = QString::number(disque) + QChar(0x1F);
    qsizetype debut = 0;
    while (debut <= chemin.size()) {
        qsizetype fin = debut;
        while (fin < chemin.size() && chemin.at(fin) != u'\\' && chemin.at(fin) != u'/')
            ++fin;
        const QStringView partie = QStringView(chemin).mid(debut, fin - debut);
        debut = fin + 1;
        if (partie.isEmpty())
            continue;
        partiel += QLatin1Char('/');
        partiel += partie;
        const auto existant = m_dossiers.constFind(partiel);
        if (existant != m_dossiers.constEnd()) {
            parent = existant.value();
            continue;
        }
        parent = m_catalogue.ajoute(partie, parent, true, CatalogueImporte::TailleInconnue,
                                    CatalogueImporte::DateInconnue);
        m_catalogue.elements[parent].disque = disque;
        m_dossiers.insert(partiel, parent);
    }
    m_dossiers.insert(cle, parent);
    return parent;
}
