#include "fenetres/recherche/ModeleApprofondi.h"

void ModeleApprofondi::remplace(std::unique_ptr<ResultatsApprofondis> resultats) {
    beginResetModel();
    m_resultats = std::move(resultats);
    ++m_generation;
    endResetModel();
}

void ModeleApprofondi::vide() {
    remplace(nullptr);
}

void ModeleApprofondi::retire(int ligne) {
    if (ligne < 0 || ligne >= rowCount())
        return;
    beginRemoveRows({}, ligne, ligne);
    m_resultats->retire(ligne);
    endRemoveRows();
}

QString ModeleApprofondi::ligne(int ligne) const {
    return m_resultats ? m_resultats->ligne(ligne) : QString();
}

std::array<QString, 3> ModeleApprofondi::noms(int ligne) const {
    return m_resultats ? m_resultats->noms(ligne) : std::array<QString, 3>{};
}

int ModeleApprofondi::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !m_resultats)
        return 0;
    return static_cast<int>(m_resultats->nombre());
}

QVariant ModeleApprofondi::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return m_resultats->ligne(index.row());
    return {};
}
