#pragma once

#include <QStringList>

class QWidget;

// A hidden start-up option for timing the program from outside: the program
// ends as soon as its window has been painted and nothing is left to do,
// saying on its output when that was ("Pret: " and CLOCK_MONOTONIC in ns)
// and its peak memory ("VmHWM:").
class MesureDemarrage {
public:
    static const QString Option;

    // Takes the option off the arguments; whether it was there.
    static bool retire(QStringList& arguments);
    // The moment the window was first on screen, told with the rest
    // ("Affichee: ", CLOCK_MONOTONIC in ns).
    static void noteAffichage();
    // Ends the event loop after the window's next paint, once it is idle.
    static void arme(QWidget* fenetre);
    // Ends it now: the window is painted, complete, and idle.
    static void arrete();
};
