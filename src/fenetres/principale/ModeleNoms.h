#pragma once

#include <QAbstractListModel>
#include <QStringList>

// The names of a list box, for a list view: kept in the lists' order
// (OrdreNoms) or in the order they were added. A whole list is sorted once;
// a name added later goes straight to its place.
class ModeleNoms : public QAbstractListModel {
    Q_OBJECT
public:
    enum Ordre { Trie, OrdreDAjout };

    explicit ModeleNoms(Ordre ordre, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    int nombre() const { return static_cast<int>(m_noms.size()); }
    QString texte(int ligne) const { return m_noms.value(ligne); }
    const QStringList& noms() const { return m_noms; }

    // Adds the names, each where the order puts it.
    void ajoute(const QStringList& noms);
    // Adds one name where the order puts it (after its equals); its line.
    int insere(const QString& nom);
    void retire(int ligne);
    void vide();

private:
    Ordre m_ordre;
    QStringList m_noms;
};
