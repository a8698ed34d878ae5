#pragma once

#include <QDate>

#include <atomic>

// The local day of file times, the same as QDateTime gives, summer time
// included. QDateTime reads the time zone again for each time it converts;
// this reads it once, when made, and then asks the C library once for each
// day met (the files of a disc tend to share their days), which it keeps.
// Threads converting side by side share one: the C library converts under a
// lock that each of them would otherwise wait on for every day it meets.
class DatesLocales {
public:
    DatesLocales();
    ~DatesLocales();
    DatesLocales(const DatesLocales&) = delete;
    DatesLocales& operator=(const DatesLocales&) = delete;

    // May be called from several threads at once.
    QDate jour(qint64 secondesDepuisEpoque);
    // The same day in figures: a day kept needs no QDate, whose reckoning
    // from the day's number is much of what a date costs.
    void jour(qint64 secondesDepuisEpoque, int& annee, int& mois, int& jourDuMois);

private:
    // The days kept, each in the place its number gives: the day's number
    // plus one in the high half, its offset in the low half; 0 for none.
    // Made at the first day kept: a date converted alone needs none.
    std::atomic<std::atomic<quint64>*> m_jours{nullptr};
};
