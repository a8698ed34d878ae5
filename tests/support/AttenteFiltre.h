#pragma once

#include "recherche/FiltreRapide.h"

#include <QDeadlineTimer>
#include <QSignalSpy>

// Waits until the quick search's latest request has been handed over; false
// when the time runs out first. Results are handed over on this thread, while
// it handles events: none is missed between the check and the wait.
inline bool attendRemise(FiltreRapide& filtre, int millisecondes = 120000) {
    const QDeadlineTimer limite(millisecondes);
    QSignalSpy remises(&filtre, &FiltreRapide::termine);
    while (filtre.enCours()) {
        if (limite.hasExpired() || !remises.wait(static_cast<int>(limite.remainingTime())))
            return false;
    }
    return true;
}
