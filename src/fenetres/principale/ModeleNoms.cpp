#include "fenetres/principale/ModeleNoms.h"

#include "fenetres/principale/OrdreNoms.h"

ModeleNoms::ModeleNoms(Ordre ordre, QObject* parent) : QAbstractListModel(parent), m_ordre(ordre) {}

int ModeleNoms::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : nombre();
}

QVariant ModeleNoms::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= nombre())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return m_noms[index.row()];
    return {};
}

void ModeleNoms::ajoute(const QStringList& noms) {
    if (noms.isEmpty())
        return;
    if (m_noms.isEmpty() || m_ordre == OrdreDAjout) {
        // A whole list arrives at once: one sort, one signal.
        QStringList nouveaux = noms;
        if (m_ordre == Trie)
            OrdreNoms::trie(nouveaux);
        const int debut = nombre();
        beginInsertRows(QModelIndex(), debut, debut + static_cast<int>(nouveaux.size()) - 1);
        m_noms.append(std::move(nouveaux));
        endInsertRows();
        return;
    }
    for (const QString& nom : noms)
        insere(nom);
}

int ModeleNoms::insere(const QString& nom) {
    const int ligne =
        m_ordre == Trie ? static_cast<int>(OrdreNoms::position(m_noms, nom)) : nombre();
    beginInsertRows(QModelIndex(), ligne, ligne);
    m_noms.insert(ligne, nom);
    endInsertRows();
    return ligne;
}

void ModeleNoms::retire(int ligne) {
    if (ligne < 0 || ligne >= nombre())
        return;
    beginRemoveRows(QModelIndex(), ligne, ligne);
    m_noms.removeAt(ligne);
    endRemoveRows();
}

void ModeleNoms::vide() {
    if (m_noms.isEmpty())
        return;
    beginResetModel();
    m_noms.clear();
    endResetModel();
}
