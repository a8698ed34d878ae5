#include "importations/CatalogueImporte.h"

#include "plateforme/ZoneMemoire.h"

qint32 CatalogueImporte::ajouteDisque(const QString& nom, const QString& commentaire,
                                      const QString& categorie) {
    disques.append({nom, commentaire, categorie});
    return static_cast<qint32>(disques.size() - 1);
}

qint32 CatalogueImporte::texte(const QString& texte) {
    if (texte.isEmpty())
        return -1;
    // Comments and categories often repeat one after the other.
    if (!m_textes.isEmpty() && m_textes.constLast() == texte)
        return static_cast<qint32>(m_textes.size() - 1);
    m_textes.append(texte);
    return static_cast<qint32>(m_textes.size() - 1);
}

qint32 CatalogueImporte::ajoute(QStringView nom, qint32 parent, bool dossier, qint64 taille,
                                qint64 date, const QString& commentaire, const QString& categorie) {
    Element element;
    element.taille = taille;
    element.date = date;
    element.debutNom = m_noms.size();
    element.longueurNom = static_cast<qint32>(nom.size());
    element.parent = parent;
    element.disque = static_cast<qint32>(disques.size() - 1);
    element.commentaire = texte(commentaire);
    element.categorie = texte(categorie);
    element.dossier = dossier;
    m_noms.append(nom);
    elements.append(element);
    return static_cast<qint32>(elements.size() - 1);
}

void CatalogueImporte::renomme(qint32 element, QStringView nom) {
    Element& e = elements[element];
    e.debutNom = m_noms.size();
    e.longueurNom = static_cast<qint32>(nom.size());
    m_noms.append(nom);
}

void CatalogueImporte::retireDepuis(qint32 element) {
    if (element >= elements.size())
        return;
    m_noms.truncate(std::min(m_noms.size(), elements.at(element).debutNom));
    elements.resize(element);
}

QStringView CatalogueImporte::nom(qint32 element) const {
    const Element& e = elements.at(element);
    return QStringView(m_noms).mid(e.debutNom, e.longueurNom);
}

QString CatalogueImporte::chemin(qint32 element) const {
    qsizetype longueur = 0;
    for (qint32 i = element; i >= 0; i = elements.at(i).parent)
        longueur += elements.at(i).longueurNom + 1;
    QString resultat(longueur - 1, Qt::Uninitialized);
    qsizetype fin = resultat.size();
    for (qint32 i = element; i >= 0; i = elements.at(i).parent) {
        const QStringView morceau = nom(i);
        fin -= morceau.size();
        std::copy(morceau.begin(), morceau.end(), resultat.begin() + fin);
        if (fin > 0)
            resultat[--fin] = QLatin1Char('/');
    }
    return resultat;
}

qint32 CatalogueImporte::entreeRacine(qint32 element) const {
    while (elements.at(element).parent >= 0)
        element = elements.at(element).parent;
    return element;
}

QString CatalogueImporte::commentaire(qint32 element) const {
    const qint32 i = elements.at(element).commentaire;
    return i < 0 ? QString() : m_textes.at(i);
}

QString CatalogueImporte::categorie(qint32 element) const {
    const qint32 i = elements.at(element).categorie;
    return i < 0 ? QString() : m_textes.at(i);
}

void CatalogueImporte::fixeCommentaire(qint32 element, const QString& commentaire) {
    elements[element].commentaire = texte(commentaire);
}

void CatalogueImporte::fixeCategorie(qint32 element, const QString& categorie) {
    elements[element].categorie = texte(categorie);
}

void CatalogueImporte::sommeDossiers() {
    for (Element& element : elements)
        if (element.dossier && element.parent < 0)
            element.taille = 0;
    // A folder comes before what it holds: each entry's root is its folder's.
    QList<qint32> racines(elements.size());
    for (qint32 i = 0; i < elements.size(); ++i) {
        const Element& element = elements.at(i);
        racines[i] = element.parent < 0 ? i : racines.at(element.parent);
        if (!element.dossier && element.taille >= 0 && element.parent >= 0)
            elements[racines.at(i)].taille += element.taille;
    }
}

void CatalogueImporte::reserve(qsizetype nombre, qsizetype caracteres) {
    elements.reserve(nombre);
    m_noms.reserve(caracteres);
    // A million entries would otherwise pay a fault on each page they fill.
    ZoneMemoire::conseilleGrandesPages(elements.constData(),
                                       static_cast<std::size_t>(nombre) * sizeof(Element));
    ZoneMemoire::conseilleGrandesPages(m_noms.constData(),
                                       static_cast<std::size_t>(caracteres) * sizeof(QChar));
}
