#include "importations/ExistantArchive.h"

#include "archive/Enregistrement.h"
#include "archive/LecteurArchive.h"

namespace {
QString categorie(const QString& rubrique, const QString& categorie) {
    return rubrique + QChar(0x1F) + categorie;
}
} // namespace

ExistantArchive ExistantArchive::lit(const QString& archive) {
    ExistantArchive existant;
    LecteurArchive lecteur(archive);
    Enregistrement enregistrement;
    while (!lecteur.finFichier()) {
        lecteur.lit(enregistrement, LecteurArchive::ChampRubrique | LecteurArchive::ChampCategorie |
                                        LecteurArchive::ChampContenu);
        existant.ajoute(enregistrement.Rubrique, enregistrement.Categorie, enregistrement.Contenu);
    }
    return existant;
}

void ExistantArchive::ajoute(const QString& rubrique, const QString& cat, const QString& contenu) {
    m_rubriques.insert(rubrique);
    if (!cat.isEmpty())
        m_categories.insert(categorie(rubrique, cat));
    if (!contenu.isEmpty())
        m_contenus.insert(cle(rubrique, cat, contenu));
}

bool ExistantArchive::aRubrique(const QString& rubrique) const {
    return m_rubriques.contains(rubrique);
}

bool ExistantArchive::aCategorie(const QString& rubrique, const QString& cat) const {
    return m_categories.contains(categorie(rubrique, cat));
}

bool ExistantArchive::aContenu(QStringView rubrique, QStringView cat, QStringView contenu) const {
    return m_contenus.contains(cle(rubrique, cat, contenu));
}

quint64 ExistantArchive::cle(QStringView rubrique, QStringView cat, QStringView contenu) {
    // 64 bits: two names of one archive practically never meet.
    return qHash(rubrique, qHash(cat, qHash(contenu, size_t(0x9E3779B97F4A7C15ull))));
}
