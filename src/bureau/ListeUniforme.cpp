#include "bureau/ListeUniforme.h"

#include <QCursor>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <limits>

namespace {
int borne(qint64 valeur) {
    return static_cast<int>(std::clamp<qint64>(valeur, std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max()));
}
} // namespace

ListeUniforme::ListeUniforme(QWidget* parent) : QListView(parent) {
    setUniformItemSizes(true);
    // A step is still one line.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
}

int ListeUniforme::nombre() const {
    return model() ? model()->rowCount(rootIndex()) : 0;
}

QSize ListeUniforme::ligne() const {
    if (!m_ligneConnue && nombre() > 0) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        const QModelIndex premiere = model()->index(0, modelColumn(), rootIndex());
        if (QAbstractItemDelegate* delegue = itemDelegateForIndex(premiere))
            m_ligne = delegue->sizeHint(option, premiere);
        m_ligneConnue = true;
    }
    return m_ligneConnue ? m_ligne : QSize();
}

void ListeUniforme::oublieLigne() {
    m_ligneConnue = false;
    m_ligne = QSize();
}

void ListeUniforme::doItemsLayout() {
    oublieLigne();
    // Past the list's own layout, which would list every line's place.
    QAbstractItemView::doItemsLayout();
}

void ListeUniforme::reset() {
    oublieLigne();
    QListView::reset();
}

void ListeUniforme::rowsInserted(const QModelIndex& parent, int debut, int fin) {
    oublieLigne();
    QListView::rowsInserted(parent, debut, fin);
}

void ListeUniforme::rowsAboutToBeRemoved(const QModelIndex& parent, int debut, int fin) {
    oublieLigne();
    QListView::rowsAboutToBeRemoved(parent, debut, fin);
}

QRect ListeUniforme::visualRect(const QModelIndex& index) const {
    const QSize taille = ligne();
    if (!index.isValid() || index.parent() != rootIndex() || index.column() != modelColumn() ||
        taille.height() <= 0)
        return {};
    // As wide as the view, or as the first line when it is wider.
    return QRect(-horizontalOffset(),
                 borne(qint64(index.row()) * taille.height() - verticalOffset()),
                 std::max(taille.width(), viewport()->width()), taille.height());
}

std::pair<int, int> ListeUniforme::lignesDans(const QRect& zone) const {
    const int n = nombre();
    const QSize taille = ligne();
    if (n <= 0 || taille.height() <= 0 || zone.isEmpty() || zone.right() + horizontalOffset() < 0 ||
        zone.left() + horizontalOffset() >= std::max(taille.width(), viewport()->width()))
        return {0, -1};
    const qint64 haut = std::max<qint64>(0, qint64(zone.top()) + verticalOffset());
    const qint64 bas = qint64(zone.bottom()) + verticalOffset();
    if (bas < 0)
        return {0, -1};
    return {static_cast<int>(std::min<qint64>(haut / taille.height(), n)),
            static_cast<int>(std::min<qint64>(bas / taille.height(), n - 1))};
}

QModelIndex ListeUniforme::indexAt(const QPoint& point) const {
    const auto [premiere, derniere] = lignesDans(QRect(point, QSize(1, 1)));
    if (premiere > derniere)
        return {};
    return model()->index(premiere, modelColumn(), rootIndex());
}

void ListeUniforme::scrollTo(const QModelIndex& index, ScrollHint hint) {
    const QRect ligne = visualRect(index);
    if (!ligne.isValid())
        return;
    const QRect zone = viewport()->rect();
    if (hint == EnsureVisible && zone.contains(ligne)) {
        viewport()->update(ligne);
        return;
    }
    const bool dessus = hint == EnsureVisible && ligne.top() < zone.top();
    const bool dessous = hint == EnsureVisible && ligne.bottom() > zone.bottom();
    int valeur = verticalScrollBar()->value();
    if (hint == PositionAtTop || dessus)
        valeur += ligne.top();
    else if (hint == PositionAtBottom || dessous)
        valeur += std::min(ligne.top(), ligne.bottom() - zone.height() + 1);
    else if (hint == PositionAtCenter)
        valeur += ligne.top() - (zone.height() - ligne.height()) / 2;
    verticalScrollBar()->setValue(valeur);
}

QModelIndex ListeUniforme::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    Q_UNUSED(modifiers);
    const int n = nombre();
    if (n <= 0)
        return {};
    const QModelIndex courant = currentIndex();
    if (!courant.isValid())
        return model()->index(0, modelColumn(), rootIndex());
    // A page keeps one line of the one before in sight.
    const int hauteur = ligne().height();
    const int page = hauteur > 0 ? std::max(1, viewport()->height() / hauteur - 1) : 1;
    int ligne = courant.row();
    switch (action) {
    case MoveUp:
    case MovePrevious:
        --ligne;
        break;
    case MoveDown:
    case MoveNext:
        ++ligne;
        break;
    case MovePageUp:
        ligne -= page;
        break;
    case MovePageDown:
        ligne += page;
        break;
    case MoveHome:
        ligne = 0;
        break;
    case MoveEnd:
        ligne = n - 1;
        break;
    default:
        break;
    }
    return model()->index(std::clamp(ligne, 0, n - 1), modelColumn(), rootIndex());
}

void ListeUniforme::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) {
    if (!selectionModel())
        return;
    QItemSelection choix;
    auto [premiere, derniere] = lignesDans(rect.normalized());
    // A click chooses the line under it alone.
    if (rect.width() == 1 && rect.height() == 1)
        premiere = derniere;
    if (premiere <= derniere && derniere >= 0)
        choix.select(model()->index(premiere, modelColumn(), rootIndex()),
                     model()->index(derniere, modelColumn(), rootIndex()));
    selectionModel()->select(choix, flags);
}

QRegion ListeUniforme::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    const auto [premiere, derniere] = lignesDans(viewport()->rect());
    for (const QItemSelectionRange& plage : selection) {
        if (plage.parent() != rootIndex() || plage.left() > modelColumn() ||
            plage.right() < modelColumn())
            continue;
        const int debut = std::max(plage.top(), premiere);
        const int fin = std::min(plage.bottom(), derniere);
        if (debut <= fin)
            region += visualRect(model()->index(debut, modelColumn(), rootIndex()))
                          .united(visualRect(model()->index(fin, modelColumn(), rootIndex())));
    }
    return region;
}

int ListeUniforme::horizontalOffset() const {
    return horizontalScrollBar()->value();
}

int ListeUniforme::verticalOffset() const {
    return verticalScrollBar()->value();
}

void ListeUniforme::scrollContentsBy(int dx, int dy) {
    // The list's own would look for its table of places.
    QAbstractItemView::scrollContentsBy(dx, dy);
}

void ListeUniforme::updateGeometries() {
    const int n = nombre();
    const QSize taille = ligne();
    if (geometry().isEmpty() || n <= 0 || taille.height() <= 0) {
        horizontalScrollBar()->setRange(0, 0);
        verticalScrollBar()->setRange(0, 0);
    } else {
        const QSize vue = viewport()->size();
        verticalScrollBar()->setSingleStep(taille.height());
        verticalScrollBar()->setPageStep(vue.height());
        verticalScrollBar()->setRange(
            0, borne(std::max<qint64>(0, qint64(n) * taille.height() - vue.height())));
        horizontalScrollBar()->setSingleStep(std::max(1, taille.width()));
        horizontalScrollBar()->setPageStep(vue.width());
        horizontalScrollBar()->setRange(0, std::max(0, taille.width() - vue.width()));
    }
    QAbstractItemView::updateGeometries();
}

void ListeUniforme::paintEvent(QPaintEvent* evenement) {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QPainter peintre(viewport());
    const auto [premiere, derniere] = lignesDans(evenement->rect());
    const QModelIndex courant = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && courant.isValid();
    const QModelIndex survolee = viewport()->underMouse()
                                     ? indexAt(viewport()->mapFromGlobal(QCursor::pos()))
                                     : QModelIndex();
    const QStyle::State etat = option.state;
    for (int ligne = premiere; ligne <= derniere; ++ligne) {
        const QModelIndex index = model()->index(ligne, modelColumn(), rootIndex());
        option.rect = visualRect(index);
        option.state = etat;
        if (selectionModel() && selectionModel()->isSelected(index))
            option.state |= QStyle::State_Selected;
        if (etat & QStyle::State_Enabled) {
            if (model()->flags(index) & Qt::ItemIsEnabled) {
                option.palette.setCurrentColorGroup(QPalette::Normal);
            } else {
                option.state &= ~QStyle::State_Enabled;
                option.palette.setCurrentColorGroup(QPalette::Disabled);
            }
        }
        if (focus && index == courant)
            option.state |= QStyle::State_HasFocus;
        // The row's background takes no hover; the line's own may.
        style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &peintre, this);
        option.state.setFlag(QStyle::State_MouseOver, index == survolee);
        if (QAbstractItemDelegate* delegue = itemDelegateForIndex(index))
            delegue->paint(&peintre, option, index);
    }
}
