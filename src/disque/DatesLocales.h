#pragma once

#include <QDate>

// The local day of file times, the same as QDateTime gives, summer time
// included. QDateTime reads the time zone again for each time it converts;
// this reads it once, when made, and then asks the C library once for each
// local day met: the files of a disc tend to share their days.
class DatesLocales {
public:
    DatesLocales();

    QDate jour(qint64 secondesDepuisEpoque);

private:
    // The seconds of the last local day met, when its offset held all day.
    qint64 m_debut = 0;
    qint64 m_fin = 0;
    QDate m_jour;
};
