#include "bureau/ApresAffichage.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {
// Long enough for a window manager to map the window, short enough that a
// window never painted does not keep the user waiting.
constexpr int AttenteMaximaleMs = 150;
} // namespace

ApresAffichage::ApresAffichage(QWidget* fenetre, std::function<void()> action)
    : QObject(QCoreApplication::instance()), m_fenetre(fenetre), m_action(std::move(action)) {
    QCoreApplication::instance()->installEventFilter(this);
    QTimer::singleShot(AttenteMaximaleMs, this, &ApresAffichage::lance);
}

void ApresAffichage::appelle(QWidget* fenetre, std::function<void()> action) {
    new ApresAffichage(fenetre, std::move(action));
}

bool ApresAffichage::eventFilter(QObject* objet, QEvent* evenement) {
    // The window paints its children, not always itself: any paint of a
    // widget of the window counts. A zero timer then runs once the events
    // already queued, the rest of the painting among them, are handled.
    if (evenement->type() == QEvent::Paint && objet->isWidgetType() &&
        static_cast<QWidget*>(objet)->window() == m_fenetre) {
        QCoreApplication::instance()->removeEventFilter(this);
        QTimer::singleShot(0, this, &ApresAffichage::lance);
    }
    return QObject::eventFilter(objet, evenement);
}

void ApresAffichage::lance() {
    if (m_lancee)
        return;
    m_lancee = true;
    QCoreApplication::instance()->removeEventFilter(this);
    deleteLater();
    m_action();
}
