#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

// Runs an action once a window is on screen: after its first paint since the
// call, or after a short wait if none comes (a window started minimised, a
// slow window manager). The action runs once.
class ApresAffichage : public QObject {
    Q_OBJECT
public:
    static void appelle(QWidget* fenetre, std::function<void()> action);

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    ApresAffichage(QWidget* fenetre, std::function<void()> action);
    void lance();

    QPointer<QWidget> m_fenetre;
    std::function<void()> m_action;
    bool m_lancee = false;
};
