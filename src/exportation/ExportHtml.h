#pragma once

#include "exportation/EcritureExport.h"

#include <QHash>
#include <QList>

// The one-file page: the records in archive order, in data blocks the page's
// script reads, their rubrique and catégorie names written once each at the
// end. Only those names are held until then.
class ExportHtml : public EcritureExport {
public:
    ExportHtml(QIODevice& sortie, const QString& nomSortie, const QString& titre);

    void commence() override;
    void ecrit(const LecteurArchive::ChampsBruts& champs) override;
    void termine() override;

private:
    int indiceRubrique(QByteArrayView nom);
    int indiceCategorie(int rubrique, QByteArrayView nom);
    void ecritTexte(QByteArrayView octets);

    QString m_titre;
    qsizetype m_dansBloc = 0;
    QHash<QByteArray, int> m_rubriques;
    QList<QByteArray> m_nomsRubriques;
    // Keyed by the rubrique's index, a zero byte, then the name.
    QHash<QByteArray, int> m_categories;
    QList<QByteArray> m_clesCategories;
    // Records come mostly grouped: the last names found are kept at hand.
    QByteArray m_derniereRubrique;
    int m_indiceDerniereRubrique = -1;
    QByteArray m_derniereCategorie;
    int m_indiceDerniereCategorie = -1;
};
