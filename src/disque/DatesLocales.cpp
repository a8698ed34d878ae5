#include "disque/DatesLocales.h"

#include <QDateTime>

#include <ctime>

namespace {
constexpr qint64 Jour = 86400;
// The times the C library converts as QDateTime does; outside, QDateTime
// itself answers.
constexpr qint64 Limite = qint64(1) << 40;

struct Local {
    QDate jour;
    long decalage = 0;
    qint64 depuisMinuit = 0;
};

Local local(qint64 secondes) {
    const auto t = static_cast<time_t>(secondes);
    tm champs{};
    if (!localtime_r(&t, &champs))
        return {};
    return {QDate(champs.tm_year + 1900, champs.tm_mon + 1, champs.tm_mday), champs.tm_gmtoff,
            champs.tm_hour * 3600 + champs.tm_min * 60 + champs.tm_sec};
}
} // namespace

DatesLocales::DatesLocales() {
    // localtime_r reads the zone only the first time: a new one is read here.
    tzset();
}

QDate DatesLocales::jour(qint64 secondes) {
    if (secondes >= m_debut && secondes < m_fin)
        return m_jour;
    if (secondes < Jour || secondes >= Limite)
        return QDateTime::fromSecsSinceEpoch(secondes).date();
    const Local ici = local(secondes);
    if (!ici.jour.isValid())
        return QDateTime::fromSecsSinceEpoch(secondes).date();
    // The day is kept when its first and last seconds have the offset of
    // this one: a day when the clocks change is asked second by second.
    const qint64 debut = secondes - ici.depuisMinuit;
    const Local premier = local(debut);
    const Local dernier = local(debut + Jour - 1);
    if (premier.jour == ici.jour && dernier.jour == ici.jour && premier.decalage == ici.decalage &&
        dernier.decalage == ici.decalage) {
        m_debut = debut;
        m_fin = debut + Jour;
        m_jour = ici.jour;
    }
    return ici.jour;
}
