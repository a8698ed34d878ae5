#pragma once

#include "importations/LignesImport.h"

#include <QAbstractTableModel>

// The lines an import of another catalogue proposes, to tick or untick; a
// line the archive cannot hold as it stands is red, with its reason.
class ModeleCatalogue : public QAbstractTableModel {
    Q_OBJECT
public:
    // The rubrique and the program are a CSV file's own; the window shows
    // them only for one.
    enum Colonne {
        ColonneNom,
        ColonneCd,
        ColonneRubrique,
        ColonneCategorie,
        ColonneOuvrirAvec,
        ColonneChemin,
        ColonneCommentaire,
        ColonneRemarque
    };
    static constexpr int NombreColonnes = 8;

    explicit ModeleCatalogue(QObject* parent = nullptr);

    void remplit(LignesImport lignes);
    const LignesImport& lignes() const { return m_lignes; }
    // Returns whether the line can now be written.
    bool translittere(int ligne);
    qsizetype translittereTout();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& valeur,
                 int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

signals:
    void cochesChangees();

private:
    void toutChange();

    LignesImport m_lignes;
};
