#pragma once

#include <QPoint>

class QAbstractItemView;
class QEvent;
class QMenu;

// A list's right-click menu opened from the keyboard: the Menu key or
// Shift+F10, at the current line as a right click there would open it.
class MenuClavier {
public:
    // True when the event asks for the menu; the menu is then open.
    static bool ouvreSurTouche(const QEvent& evenement, QAbstractItemView& liste, QMenu& menu);
    // Where the menu opens: under the current line's beginning, or the list's
    // top left corner when no line is current.
    static QPoint position(const QAbstractItemView& liste);
};
