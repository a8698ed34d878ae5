#include "exportation/ExportHtml.h"

#include "exportation/PageHtml.h"

ExportHtml::ExportHtml(QIODevice& sortie, const QString& nomSortie, const QString& titre)
    : EcritureExport(sortie, nomSortie), m_titre(titre) {}

void ExportHtml::commence() {
    ajoute(PageHtml::debut(m_titre));
}

void ExportHtml::ecritTexte(QByteArrayView octets) {
    ajoute("\"");
    ajoute(octets, tableJson(true));
    ajoute("\"");
}

int ExportHtml::indiceRubrique(QByteArrayView nom) {
    if (m_indiceDerniereRubrique >= 0 && nom == m_derniereRubrique)
        return m_indiceDerniereRubrique;
    m_derniereRubrique = nom.toByteArray();
    auto trouve = m_rubriques.constFind(m_derniereRubrique);
    if (trouve == m_rubriques.constEnd()) {
        trouve = m_rubriques.insert(m_derniereRubrique, int(m_nomsRubriques.size()));
        m_nomsRubriques.append(m_derniereRubrique);
    }
    m_indiceDerniereCategorie = -1;
    return m_indiceDerniereRubrique = trouve.value();
}

int ExportHtml::indiceCategorie(int rubrique, QByteArrayView nom) {
    if (m_indiceDerniereCategorie >= 0 && nom == m_derniereCategorie)
        return m_indiceDerniereCategorie;
    m_derniereCategorie = nom.toByteArray();
    const QByteArray cle = QByteArray::number(rubrique) + '\0' + m_derniereCategorie;
    auto trouve = m_categories.constFind(cle);
    if (trouve == m_categories.constEnd()) {
        trouve = m_categories.insert(cle, int(m_clesCategories.size()));
        m_clesCategories.append(cle);
    }
    return m_indiceDerniereCategorie = trouve.value();
}

void ExportHtml::ecrit(const LecteurArchive::ChampsBruts& champs) {
    if (m_dansBloc == PageHtml::RecordsParBloc) {
        ajoute(PageHtml::entreBlocs());
        m_dansBloc = 0;
    }
    if (m_dansBloc++ > 0)
        ajoute(",");
    const int rubrique = indiceRubrique(champs[0]);
    ajoute("[");
    ajouteNombre(rubrique);
    ajoute(",");
    ajouteNombre(indiceCategorie(rubrique, champs[1]));
    for (qsizetype i = 2; i < qsizetype(champs.size()); ++i) {
        ajoute(",");
        ecritTexte(champs[i]);
    }
    ajoute("]\n");
}

void ExportHtml::termine() {
    ajoute(PageHtml::avantNoms());
    ajoute("{\"rubriques\":[");
    for (qsizetype i = 0; i < m_nomsRubriques.size(); ++i) {
        if (i > 0)
            ajoute(",");
        ecritTexte(m_nomsRubriques[i]);
    }
    ajoute("],\n\"categories\":[");
    for (qsizetype i = 0; i < m_clesCategories.size(); ++i) {
        const QByteArray& cle = m_clesCategories[i];
        const qsizetype zero = cle.indexOf('\0');
        ajoute(i > 0 ? QByteArrayView(",[") : QByteArrayView("["));
        ajoute(QByteArrayView(cle).first(zero));
        ajoute(",");
        ecritTexte(QByteArrayView(cle).sliced(zero + 1));
        ajoute("]");
    }
    ajoute("]}");
    ajoute(PageHtml::fin());
    vide();
}
