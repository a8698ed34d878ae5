#pragma once

#include <QSet>
#include <QString>

// What the archive already has, read once: which rubriques, catégories and
// contents an import must not make again.
class ExistantArchive {
public:
    ExistantArchive() = default;
    // Reads the archive; raises the reader's error.
    static ExistantArchive lit(const QString& archive);

    void ajoute(const QString& rubrique, const QString& categorie, const QString& contenu);
    bool aRubrique(const QString& rubrique) const;
    bool aCategorie(const QString& rubrique, const QString& categorie) const;
    bool aContenu(QStringView rubrique, QStringView categorie, QStringView contenu) const;

    // A content's three names as one number: an archive can hold millions.
    static quint64 cle(QStringView rubrique, QStringView categorie, QStringView contenu);

private:
    QSet<QString> m_rubriques;
    QSet<QString> m_categories;
    QSet<quint64> m_contenus;
};
