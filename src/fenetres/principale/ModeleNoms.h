#pragma once

#include "archive/BlocNoms.h"

#include <QAbstractListModel>
#include <QStringList>

#include <vector>

// The names of a list box, for a list view: kept in the lists' order
// (OrdreNoms) or in the order they were added. A whole list is sorted once;
// a name added later goes straight to its place. The names lie end to end in
// one text, so that a list of hundreds of thousands stays small.
class ModeleNoms : public QAbstractListModel {
    Q_OBJECT
public:
    enum Ordre { Trie, OrdreDAjout };

    explicit ModeleNoms(Ordre ordre, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // The list view lays out a long list by asking the index of every line:
    // answered without the base class's checks through virtual calls.
    QModelIndex index(int row, int column = 0,
                      const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    int nombre() const { return static_cast<int>(m_lignes.size()); }
    // The name on a line; empty for a line that does not exist.
    QString texte(int ligne) const;
    QStringList noms() const;

    // Adds the names, each where the order puts it.
    void ajoute(const QStringList& noms);
    void ajoute(BlocNoms&& noms);
    // Adds one name where the order puts it (after its equals); its line.
    int insere(QStringView nom);
    void retire(int ligne);
    void vide();
    // Empties the list at the program's end, leaving its names to the system,
    // which takes the process's memory back whole: each piece of a long list
    // freed on its own is unmapped by a call that makes every processor that
    // ran one of the program's threads forget its mappings.
    void laisseAuSysteme();

private:
    void fusionne(BlocNoms&& noms);
    QString nom(int ligne) const { return m_noms.texte(m_lignes[static_cast<size_t>(ligne)]); }

    Ordre m_ordre;
    // Every name added since the list was last emptied, in the order of adding;
    // each line gives the place of its name there.
    BlocNoms m_noms;
    std::vector<quint32> m_lignes;
};
