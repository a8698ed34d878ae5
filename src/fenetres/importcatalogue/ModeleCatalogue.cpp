/*
 * Serves the lines of an import to a table view: each row is one line held in m_lignes, and each
 * of the eight columns is one of its fields or its remark. remplit replaces the lines under a
 * model reset, while the two transliterations rewrite names in place and then declare every cell
 * changed. Ticks in the Nom column are the only edit, and they are written through LignesImport.
 * cochesChangees follows every refill, every transliteration and every accepted tick, so a
 * listener can recount the ticked lines.
 */
#include "fenetres/importcatalogue/ModeleCatalogue.h"

#include <QBrush>
#include <QColor>

ModeleCatalogue::ModeleCatalogue(QObject* parent) : QAbstractTableModel(parent) {}

void ModeleCatalogue::remplit(LignesImport lignes) {
    beginResetModel();
    m_lignes = std::move(lignes);
    endResetModel();
    emit cochesChangees();
}

void ModeleCatalogue::toutChange() {
    // With no rows, index(-1, …) would be invalid, so only the tick signal goes out.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, NombreColonnes - 1));
    emit cochesChangees();
}

bool ModeleCatalogue::translittere(int ligne) {
    const bool ecrite = m_lignes.translittere(ligne);
    // The new names can make or end doubles elsewhere.
    toutChange();
    return ecrite;
}

qsizetype ModeleCatalogue::translittereTout() {
    const qsizetype devenues = m_lignes.translittereTout();
    toutChange();
    return devenues;
}

int ModeleCatalogue::rowCount(const QModelIndex& parent) const {
    // A table has no children: any valid parent gets zero rows, and the top level gets one row for
    // each line.
    return parent.isValid() ? 0 : static_cast<int>(m_lignes.nombre());
}

int ModeleCatalogue::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : NombreColonnes;
}

QVariant ModeleCatalogue::data(const QModelIndex& index, int role) const {
    // An index past the last line, as one taken before a refill could be, gets an empty value.
    if (!index.isValid() || index.row() >= m_lignes.nombre())
        return {};
    const qsizetype ligne = index.row();
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case ColonneNom:
            return m_lignes.nom(ligne);
        case ColonneCd:
            return m_lignes.cd(ligne);
        case ColonneRubrique:
            return m_lignes.rubrique(ligne);
        case ColonneCategorie:
            return m_lignes.categorie(ligne);
        case ColonneOuvrirAvec:
            return m_lignes.ouvrirAvec(ligne);
        case ColonneChemin:
            return m_lignes.nomFichier(ligne);
        case ColonneCommentaire:
            return m_lignes.commentaire(ligne);
        // ColonneRemarque and any higher column show the reason, or the word translittéré for a
        // line that has no reason but whose name was transliterated.
        default: {
            const QString raison = m_lignes.raison(ligne);
            if (raison.isEmpty() && m_lignes.translitteree(ligne))
                return QStringLiteral("translittéré");
            return raison;
        }
        }
    case Qt::CheckStateRole:
        // Only the Nom column carries a tick; the other columns return nothing, so no box is drawn
        // there.
        if (index.column() == ColonneNom)
            return m_lignes.coche(ligne) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::ForegroundRole:
        // A line with a reason is red on pale pink in every column, with the reason as its
        // tooltip; a line without one keeps the view's colours.
        return m_lignes.raison(ligne).isEmpty() ? QVariant() : QBrush(QColor(0xA0, 0, 0));
    case Qt::BackgroundRole:
        return m_lignes.raison(ligne).isEmpty() ? QVariant() : QBrush(QColor(0xFF, 0xEB, 0xEB));
    case Qt::ToolTipRole: {
        const QString raison = m_lignes.raison(ligne);
        return raison.isEmpty() ? QVariant() : QVariant(raison);
    }
    default:
        return {};
    }
}

bool ModeleCatalogue::setData(const QModelIndex& index, const QVariant& valeur, int role) {
    if (!index.isValid() || index.column() != ColonneNom || role != Qt::CheckStateRole ||
        index.row() >= m_lignes.nombre())
        return false;
    // Qt::Checked is 2, so a partly checked value (1) unticks the line. When fixeCoche refuses, no
    // signal is sent.
    if (!m_lignes.fixeCoche(index.row(), valeur.toInt() == Qt::Checked))
        return false;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    emit cochesChangees();
    return true;
}

Qt::ItemFlags ModeleCatalogue::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags drapeaux = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Asking for the reason of every painted line would cost the painting.
    if (index.column() == ColonneNom)
        drapeaux |= Qt::ItemIsUserCheckable;
    return drapeaux;
}

QVariant ModeleCatalogue::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case ColonneNom:
        return QStringLiteral("Nom");
    case ColonneCd:
        return QStringLiteral("CD");
    case ColonneRubrique:
        return QStringLiteral("Rubrique");
    case ColonneCategorie:
        return QStringLiteral("Catégorie");
    case ColonneOuvrirAvec:
        return QStringLiteral("Ouvrir avec");
    case ColonneChemin:
        return QStringLiteral("Chemin sur le disque");
    case ColonneCommentaire:
        return QStringLiteral("Commentaire");
    default:
        return QStringLiteral("Remarque");
    }
}
