#pragma once

#include <QDate>

#include <vector>

// The local day of file times, the same as QDateTime gives, summer time
// included. QDateTime reads the time zone again for each time it converts;
// this reads it once, when made, and then asks the C library once for each
// day met (the files of a disc tend to share their days), which it keeps:
// the C library converts under a lock that threads converting side by side
// would wait on.
class DatesLocales {
public:
    DatesLocales();

    QDate jour(qint64 secondesDepuisEpoque);

private:
    // A day in universal time whose offset held all day, kept in the place
    // its number gives.
    struct JourConnu {
        qint64 numero = -1;
        qint64 decalage = 0;
    };
    std::vector<JourConnu> m_jours;
};
