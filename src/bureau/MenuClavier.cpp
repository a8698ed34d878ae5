#include "bureau/MenuClavier.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <algorithm>

namespace {
bool demandeLeMenu(const QEvent& evenement) {
    if (evenement.type() == QEvent::KeyPress) {
        const auto& touche = static_cast<const QKeyEvent&>(evenement);
        return (touche.key() == Qt::Key_Menu && touche.modifiers() == Qt::NoModifier) ||
               (touche.key() == Qt::Key_F10 && touche.modifiers() == Qt::ShiftModifier);
    }
    // Some platforms turn the Menu key into a context menu event themselves.
    return evenement.type() == QEvent::ContextMenu &&
           static_cast<const QContextMenuEvent&>(evenement).reason() == QContextMenuEvent::Keyboard;
}
} // namespace

bool MenuClavier::ouvreSurTouche(const QEvent& evenement, QAbstractItemView& liste, QMenu& menu) {
    if (!demandeLeMenu(evenement))
        return false;
    menu.popup(position(liste));
    return true;
}

QPoint MenuClavier::position(const QAbstractItemView& liste) {
    const QWidget* vue = liste.viewport();
    QPoint point(0, 0);
    const QModelIndex courant = liste.currentIndex();
    if (courant.isValid()) {
        const QRect ligne = liste.visualRect(courant);
        point = QPoint(ligne.left(), ligne.bottom());
    }
    // A current line scrolled out of sight leaves the menu at the list's edge.
    point.setX(std::clamp(point.x(), 0, std::max(0, vue->width() - 1)));
    point.setY(std::clamp(point.y(), 0, std::max(0, vue->height() - 1)));
    return vue->mapToGlobal(point);
}
