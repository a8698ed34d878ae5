#include "fenetres/principale/ListeNoms.h"

ListeNoms::ListeNoms(ModeleNoms::Ordre ordre, QWidget* parent)
    : ListeUniforme(parent), m_modele(new ModeleNoms(ordre, this)) {
    setModel(m_modele);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view has by then made a neighbour current and selected it.
    connect(m_modele, &QAbstractItemModel::rowsRemoved, this, [this] {
        if (m_choixRetire)
            choisit(-1);
        m_choixRetire = false;
    });
}

void ListeNoms::rowsAboutToBeRemoved(const QModelIndex& parent, int debut, int fin) {
    const int choisie = ligneChoisie();
    m_choixRetire = choisie >= debut && choisie <= fin;
    ListeUniforme::rowsAboutToBeRemoved(parent, debut, fin);
}

int ListeNoms::ligneChoisie() const {
    const QModelIndex courant = currentIndex();
    return courant.isValid() && selectionModel()->isSelected(courant) ? courant.row() : -1;
}

QString ListeNoms::texteChoisi() const {
    const int ligne = ligneChoisie();
    return ligne < 0 ? QString() : m_modele->texte(ligne);
}

void ListeNoms::choisit(int ligne) {
    if (ligne < 0 || ligne >= m_modele->nombre()) {
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
        return;
    }
    selectionModel()->setCurrentIndex(m_modele->index(ligne), QItemSelectionModel::ClearAndSelect);
}
