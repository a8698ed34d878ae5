#pragma once

#include "fenetres/recherche/ResultatsApprofondis.h"

#include <QAbstractListModel>
#include <memory>

// The deep search's lines as its list shows them: each line is read from the
// archive and made only when it is drawn.
class ModeleApprofondi : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void remplace(std::unique_ptr<ResultatsApprofondis> resultats);
    void vide();
    void retire(int ligne);
    QString ligne(int ligne) const;
    std::array<QString, 3> noms(int ligne) const;
    // Changes each time the lines are replaced.
    quint64 generation() const { return m_generation; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::unique_ptr<ResultatsApprofondis> m_resultats;
    quint64 m_generation = 0;
};
