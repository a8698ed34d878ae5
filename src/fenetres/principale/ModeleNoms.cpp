#include "fenetres/principale/ModeleNoms.h"

#include "archive/OrdreNoms.h"
#include "archive/Texte.h"

#include <algorithm>
#include <numeric>

ModeleNoms::ModeleNoms(Ordre ordre, QObject* parent) : QAbstractListModel(parent), m_ordre(ordre) {}

int ModeleNoms::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : nombre();
}

QModelIndex ModeleNoms::index(int row, int column, const QModelIndex& parent) const {
    return row >= 0 && row < nombre() && column == 0 && !parent.isValid() ? createIndex(row, 0)
                                                                          : QModelIndex();
}

QVariant ModeleNoms::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= nombre())
        return {};
    // Only what the view can show; the name itself is texte()'s.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return Texte::affiche(m_noms.octets(m_lignes[static_cast<size_t>(index.row())]));
    return {};
}

QString ModeleNoms::texte(int ligne) const {
    return ligne < 0 || ligne >= nombre() ? QString() : nom(ligne);
}

QStringList ModeleNoms::noms() const {
    QStringList tous;
    tous.reserve(nombre());
    for (int ligne = 0; ligne < nombre(); ++ligne)
        tous << nom(ligne);
    return tous;
}

void ModeleNoms::ajoute(const QStringList& noms) {
    BlocNoms bloc;
    for (const QString& n : noms)
        bloc.ajoute(n);
    ajoute(std::move(bloc));
}

void ModeleNoms::ajoute(BlocNoms&& noms) {
    if (noms.estVide())
        return;
    if (!m_lignes.empty()) {
        fusionne(std::move(noms));
        return;
    }
    // A whole list arrives at once: one sort, one signal.
    std::vector<quint32> lignes;
    if (m_ordre == Trie) {
        // The reading may have sorted them as it went.
        lignes = noms.ordreConnu() ? noms.prendOrdre()
                                   : OrdreNoms::ordreOctets(noms.nombre(), [&](qsizetype i) {
                                         return noms.octets(i);
                                     });
    } else {
        lignes.resize(static_cast<size_t>(noms.nombre()));
        std::iota(lignes.begin(), lignes.end(), 0u);
    }
    beginInsertRows(QModelIndex(), 0, static_cast<int>(lignes.size()) - 1);
    m_noms = std::move(noms);
    m_lignes = std::move(lignes);
    endInsertRows();
}

void ModeleNoms::fusionne(BlocNoms&& noms) {
    const auto avant = m_lignes.size();
    const auto premier = static_cast<quint32>(m_noms.nombre());
    const auto nouveaux = static_cast<size_t>(noms.nombre());
    // Names sorted by whoever made them only merge among the others.
    const bool ordreConnu = noms.ordreConnu();
    const std::vector<quint32> ordreNouveaux =
        ordreConnu ? noms.prendOrdre() : std::vector<quint32>();
    beginInsertRows(QModelIndex(), static_cast<int>(avant), static_cast<int>(avant + nouveaux) - 1);
    m_noms.ajoute(std::move(noms));
    m_lignes.reserve(avant + nouveaux);
    for (size_t i = 0; i < nouveaux; ++i)
        m_lignes.push_back(premier + static_cast<quint32>(i));
    endInsertRows();
    if (m_ordre != Trie)
        return;
    // Added at the end, then moved to their places in one pass: the lines
    // chosen follow their names.
    const auto nom = [&](qsizetype ligne) {
        return m_noms.octets(m_lignes[static_cast<size_t>(ligne)]);
    };
    const std::vector<quint32> ordre =
        ordreConnu ? OrdreNoms::fusionneOrdonnes(static_cast<qsizetype>(avant), ordreNouveaux, nom)
                   : OrdreNoms::fusionneOctets(static_cast<qsizetype>(avant),
                                               static_cast<qsizetype>(m_lignes.size()), nom);
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<quint32> place(ordre.size());
    std::vector<quint32> lignes(ordre.size());
    for (size_t i = 0; i < ordre.size(); ++i) {
        place[ordre[i]] = static_cast<quint32>(i);
        lignes[i] = m_lignes[ordre[i]];
    }
    const QModelIndexList anciens = persistentIndexList();
    QModelIndexList nouveauxIndices;
    nouveauxIndices.reserve(anciens.size());
    for (const QModelIndex& ancien : anciens)
        nouveauxIndices << index(static_cast<int>(place[static_cast<size_t>(ancien.row())]));
    changePersistentIndexList(anciens, nouveauxIndices);
    m_lignes = std::move(lignes);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int ModeleNoms::insere(QStringView nouveau) {
    int ligne = nombre();
    if (m_ordre == Trie) {
        const auto place = std::upper_bound(m_lignes.begin(), m_lignes.end(), nouveau,
                                            [&](QStringView n, quint32 indice) {
                                                return OrdreNoms::avant(n, m_noms.texte(indice));
                                            });
        ligne = static_cast<int>(place - m_lignes.begin());
    }
    beginInsertRows(QModelIndex(), ligne, ligne);
    m_noms.ajoute(nouveau);
    m_lignes.insert(m_lignes.begin() + ligne, static_cast<quint32>(m_noms.nombre() - 1));
    endInsertRows();
    return ligne;
}

void ModeleNoms::retire(int ligne) {
    if (ligne < 0 || ligne >= nombre())
        return;
    beginRemoveRows(QModelIndex(), ligne, ligne);
    m_lignes.erase(m_lignes.begin() + ligne);
    endRemoveRows();
}

namespace {
// What the lists left at the program's end: never freed, yet still reachable,
// which a leak checker does not count as lost.
struct Laisses {
    BlocNoms noms;
    std::vector<quint32> lignes;
    Laisses* suivants;
};
Laisses* laisses = nullptr;
} // namespace

void ModeleNoms::laisseAuSysteme() {
    beginResetModel();
    laisses = new Laisses{std::move(m_noms), std::move(m_lignes), laisses};
    m_noms = BlocNoms();
    m_lignes = std::vector<quint32>();
    endResetModel();
}

void ModeleNoms::vide() {
    if (m_lignes.empty() && m_noms.estVide())
        return;
    beginResetModel();
    m_noms.vide();
    m_lignes.clear();
    endResetModel();
}
