#pragma once

#include "recherche/LignesResultats.h"

#include <QAbstractListModel>
#include <memory>

// The result lines as a list view shows them: each line is made only when
// it is drawn, and a long one only as far as it can be seen; ligne() gives
// it whole.
class ModeleResultats : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void remplace(std::shared_ptr<LignesResultats> resultats);
    void vide();
    void retire(int ligne);
    QString ligne(int ligne) const;
    std::array<QString, 3> noms(int ligne) const;
    // Changes each time the lines are replaced.
    quint64 generation() const { return m_generation; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::shared_ptr<LignesResultats> m_resultats;
    quint64 m_generation = 0;
};
