#pragma once

#include <QtGlobal>
#include <atomic>

// What a reading on another thread shares with the window: how far it got,
// and whether it must stop.
struct SuiviLecture {
    std::atomic<qint64> octetsLus{0};
    std::atomic<qint64> octetsTotal{0};
    std::atomic<qint64> elements{0};
    std::atomic<bool> annule{false};
};
