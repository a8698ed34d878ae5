#include "recherche/ModeleResultats.h"

void ModeleResultats::remplace(std::shared_ptr<LignesResultats> resultats) {
    beginResetModel();
    m_resultats = std::move(resultats);
    ++m_generation;
    endResetModel();
}

void ModeleResultats::vide() {
    remplace(nullptr);
}

void ModeleResultats::retire(int ligne) {
    if (ligne < 0 || ligne >= rowCount())
        return;
    beginRemoveRows({}, ligne, ligne);
    m_resultats->retire(ligne);
    endRemoveRows();
}

QString ModeleResultats::ligne(int ligne) const {
    return m_resultats ? m_resultats->ligne(ligne) : QString();
}

std::array<QString, 3> ModeleResultats::noms(int ligne) const {
    return m_resultats ? m_resultats->noms(ligne) : std::array<QString, 3>{};
}

int ModeleResultats::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !m_resultats)
        return 0;
    return static_cast<int>(m_resultats->nombre());
}

QVariant ModeleResultats::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return m_resultats->ligneAffichee(index.row());
    return {};
}
