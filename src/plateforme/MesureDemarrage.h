#pragma once

#include <QObject>
#include <QStringList>

class QWidget;

// A hidden start-up option for timing the program from outside: the program
// ends as soon as its window has been painted and nothing is left to do.
class MesureDemarrage : public QObject {
    Q_OBJECT
public:
    static const QString Option;

    // Takes the option off the arguments; whether it was there.
    static bool retire(QStringList& arguments);
    // Ends the event loop after the window's first paint, once it is idle.
    static void arme(QWidget* fenetre);

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    using QObject::QObject;
};
