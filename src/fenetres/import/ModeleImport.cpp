/*
 * Holds an import proposal as a five-column Qt table model whose lines the view can tick, untick
 * and rename, and reports every change of ticks through cochesChangees. remplit takes the lines,
 * the names the catégorie already has and an optional path source, ticks every line and then runs
 * PropositionImport::evalue, which settles each line's reason. A line's path comes from its own
 * nomFichier or, when Chemins::relatif is set, from that callback joined to the prefix.
 * prendRestes empties the model and hands the old containers back so the caller decides where they
 * are freed.
 */
#include "fenetres/import/ModeleImport.h"

#include "disque/TexteImport.h"

#include <QBrush>
#include <QColor>

#include <utility>

ModeleImport::ModeleImport(QObject* parent) : QAbstractTableModel(parent) {}

// Every line is ticked before evalue runs, so evalue starts from a fully ticked list; the reset
// brackets the whole change so views reread all rows.
void ModeleImport::remplit(QList<Ligne> lignes, const QStringList& existants, Chemins chemins) {
    beginResetModel();
    m_lignes = std::move(lignes);
    m_chemins = std::move(chemins);
    // The existing names become a set for lookups by evalue.
    m_existants = QSet<QString>(existants.begin(), existants.end());
    for (Ligne& ligne : m_lignes)
        ligne.coche = true;
    evalue();
    endResetModel();
    emit cochesChangees();
}

void ModeleImport::vide() {
    prendRestes();
}

// std::exchange leaves each member default-constructed, so afterwards the model has zero rows and
// no path source, while the returned Restes owns the old storage.
ModeleImport::Restes ModeleImport::prendRestes() {
    beginResetModel();
    Restes restes{std::exchange(m_lignes, {}), std::exchange(m_existants, {}),
                  std::exchange(m_chemins, {})};
    endResetModel();
    emit cochesChangees();
    return restes;
}

// Without a relatif callback evalue works from the lines' own nomFichier; with one, it asks for
// each path through nomFichier(ligne, sortie) so the prefix is applied.
void ModeleImport::evalue() {
    if (!m_chemins.relatif) {
        PropositionImport::evalue(m_lignes, m_existants);
        return;
    }
    PropositionImport::evalue(m_lignes, m_existants, [this](qsizetype ligne, QString& sortie) {
        nomFichier(ligne, sortie);
    });
}

void ModeleImport::nomFichier(qsizetype ligne, QString& sortie) const {
    if (m_chemins.relatif)
        TexteImport::nomFichier(m_chemins.prefixe, m_chemins.relatif(ligne), sortie);
    else
        sortie = m_lignes.at(ligne).nomFichier;
}

// The view points into the buffer of chemins, not into the model, so it is good only until chemins
// is used for another line.
QByteArrayView ModeleImport::nomFichier(qsizetype ligne, CheminsImport& chemins) const {
    if (m_chemins.relatif)
        return chemins.chemin(m_chemins.relatif(ligne));
    return chemins.encode(m_lignes.at(ligne).nomFichier);
}

CheminsImport ModeleImport::cheminsOctets() const {
    return CheminsImport(m_chemins.prefixe);
}

QString ModeleImport::nomFichier(qsizetype ligne) const {
    QString chemin;
    nomFichier(ligne, chemin);
    return chemin;
}

// Walks all lines on each call, so the cost grows with the row count.
int ModeleImport::nombreCoches() const {
    int nombre = 0;
    for (const Ligne& ligne : m_lignes)
        nombre += ligne.coche ? 1 : 0;
    return nombre;
}

int ModeleImport::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_lignes.size());
}

int ModeleImport::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : NombreColonnes;
}

// Rows past the end give an empty value; a line is marked when its reason is not empty, and the
// Remarque column falls to the default branch and shows that reason.
QVariant ModeleImport::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_lignes.size())
        return {};
    const Ligne& ligne = m_lignes.at(index.row());
    const bool marquee = !ligne.raison.isEmpty();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (index.column()) {
        case ColonneNom:
            return ligne.nom;
        case ColonneChemin:
            return nomFichier(index.row());
        case ColonneTaille:
            return TexteImport::taille(ligne.taille);
        case ColonneDate:
            return TexteImport::date(ligne.date);
        default:
            return ligne.raison;
        }
    case Qt::CheckStateRole:
        if (index.column() == ColonneNom)
            return ligne.coche ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == ColonneTaille)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::ForegroundRole:
        return marquee ? QBrush(QColor(0xA0, 0, 0)) : QVariant();
    case Qt::BackgroundRole:
        return marquee ? QBrush(QColor(0xFF, 0xEB, 0xEB)) : QVariant();
    case Qt::ToolTipRole:
        if (marquee)
            return ligne.raison;
        // A marked line's tooltip is its reason in every column; otherwise only the path column
        // has one, the full path.
        return index.column() == ColonneChemin ? QVariant(nomFichier(index.row())) : QVariant();
    default:
        return {};
    }
}

// Only the name column accepts changes; ticking a marked line is refused with false, while
// unticking is always accepted.
bool ModeleImport::setData(const QModelIndex& index, const QVariant& valeur, int role) {
    if (!index.isValid() || index.column() != ColonneNom || index.row() >= m_lignes.size())
        return false;
    Ligne& ligne = m_lignes[index.row()];
    if (role == Qt::CheckStateRole) {
        const bool coche = valeur.toInt() == Qt::Checked;
        if (coche && !ligne.raison.isEmpty())
            return false;
        ligne.coche = coche;
        emit dataChanged(index, index, {Qt::CheckStateRole});
        emit cochesChangees();
        return true;
    }
    if (role != Qt::EditRole)
        return false;
    // Any row's reason and tick may change after a rename, so the whole table is announced as
    // changed below.
    ligne.nom = valeur.toString();
    // A new name can free or take another line's name.
    evalue();
    emit dataChanged(this->index(0, 0), this->index(rowCount() - 1, NombreColonnes - 1));
    emit cochesChangees();
    return true;
}

// Names are editable on every row, but only a row without a reason gets a checkbox.
Qt::ItemFlags ModeleImport::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags drapeaux = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == ColonneNom) {
        drapeaux |= Qt::ItemIsEditable;
        if (m_lignes.at(index.row()).raison.isEmpty())
            drapeaux |= Qt::ItemIsUserCheckable;
    }
    return drapeaux;
}

// Any section past Date is headed "Remarque".
QVariant ModeleImport::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case ColonneNom:
        return QStringLiteral("Nom");
    case ColonneChemin:
        return QStringLiteral("Chemin sur le disque");
    case ColonneTaille:
        return QStringLiteral("Taille");
    case ColonneDate:
        return QStringLiteral("Date");
    default:
        return QStringLiteral("Remarque");
    }
}
