#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <limits>

// What a reader found in another program's catalogue: its discs, and the
// files and folders of each as a tree. A catalogue can hold millions of
// files, so an entry keeps only its own name, in one shared text, and the
// index of its folder.
class CatalogueImporte {
public:
    static constexpr qint64 DateInconnue = std::numeric_limits<qint64>::min();
    static constexpr qint64 TailleInconnue = -1;

    struct Element {
        qint64 taille = TailleInconnue;
        // Seconds since the epoch.
        qint64 date = DateInconnue;
        qint64 debutNom = 0;
        qint32 longueurNom = 0;
        // The folder that holds it, or -1 at the disc's root.
        qint32 parent = -1;
        qint32 disque = 0;
        // Indexes into the texts, or -1.
        qint32 commentaire = -1;
        qint32 categorie = -1;
        bool dossier = false;
    };

    struct Disque {
        QString nom;
        QString commentaire;
        QString categorie;
    };

    QString fichier;
    QList<Disque> disques;
    QList<Element> elements;

    // Room for about that many entries, named with that many characters.
    void reserve(qsizetype elements, qsizetype caracteres);

    // Returns the new disc's index.
    qint32 ajouteDisque(const QString& nom, const QString& commentaire = QString(),
                        const QString& categorie = QString());
    // Returns the new entry's index.
    qint32 ajoute(QStringView nom, qint32 parent, bool dossier, qint64 taille, qint64 date,
                  const QString& commentaire = QString(), const QString& categorie = QString());

    // For readers that learn an entry's name only after what it holds.
    void renomme(qint32 element, QStringView nom);
    // Forgets that entry and every one after it.
    void retireDepuis(qint32 element);

    void fixeCommentaire(qint32 element, const QString& commentaire);
    void fixeCategorie(qint32 element, const QString& categorie);
    // Gives each folder at a disc's root the sum of the known sizes under it.
    void sommeDossiers();

    QStringView nom(qint32 element) const;
    // "dossier/fichier.ext", from the disc's root.
    QString chemin(qint32 element) const;
    // The entry at the disc's root that holds it (itself at the root).
    qint32 entreeRacine(qint32 element) const;
    QString commentaire(qint32 element) const;
    QString categorie(qint32 element) const;

private:
    qint32 texte(const QString& texte);

    QString m_noms;
    QStringList m_textes;
};
