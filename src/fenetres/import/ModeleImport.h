#pragma once

#include "disque/CheminsImport.h"
#include "disque/PropositionImport.h"

#include <QAbstractTableModel>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>

// The contents proposed by an import, one line each, to tick or untick. A
// line the archive could not hold as it stands, or whose name the catégorie
// already has, is marked with the reason and cannot be ticked until its name
// is put right.
class ModeleImport : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Colonne { ColonneNom, ColonneChemin, ColonneTaille, ColonneDate, ColonneRemarque };
    static constexpr int NombreColonnes = 5;

    using Ligne = PropositionImport::Ligne;

    explicit ModeleImport(QObject* parent = nullptr);

    // Where lines made without their paths find them: the reading's path
    // of the same rank, under the folder read. It stays valid until the
    // model is filled again or emptied.
    struct Chemins {
        std::function<QStringView(qsizetype ligne)> relatif;
        // The folder's path from the disc's root, with a final '/', or empty.
        QString prefixe;
    };
    // Ticks every line that can be imported as it stands.
    void remplit(QList<Ligne> lignes, const QStringList& existants, Chemins chemins = {});
    void vide();
    // What the model held, once emptied as vide() empties it.
    struct Restes {
        QList<Ligne> lignes;
        QSet<QString> existants;
        Chemins chemins;
    };
    // Empties the model and hands over what it held, for a long list to be
    // freed where no one waits for it.
    Restes prendRestes();
    const QList<Ligne>& lignes() const { return m_lignes; }
    // The line's path, "D:\dossier\fichier.ext".
    QString nomFichier(qsizetype ligne) const;
    // The same, in a text kept from one call to the next.
    void nomFichier(qsizetype ligne, QString& sortie) const;
    // The same in the archive's bytes, from a source made by cheminsOctets()
    // and kept from one line to the next; valid until its next use.
    QByteArrayView nomFichier(qsizetype ligne, CheminsImport& chemins) const;
    CheminsImport cheminsOctets() const;
    int nombreCoches() const;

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
    // Finds each line's reason again; a line that gets one is unticked.
    void evalue();

    QList<Ligne> m_lignes;
    QSet<QString> m_existants;
    Chemins m_chemins;
};
