#include "disque/DatesLocales.h"

#include <QDateTime>

#include <ctime>

namespace {
constexpr qint64 Jour = 86400;
// The times the C library converts as QDateTime does; outside, QDateTime
// itself answers.
constexpr qint64 Limite = qint64(1) << 40;
// Room for the days of some twenty years of files, each kept in its place.
constexpr qint64 PlacesJours = 8192;
constexpr qint64 JourJulien1970 = 2440588;

struct Local {
    QDate jour;
    long decalage = 0;
};

Local local(qint64 secondes) {
    const auto t = static_cast<time_t>(secondes);
    tm champs{};
    if (!localtime_r(&t, &champs))
        return {};
    return {QDate(champs.tm_year + 1900, champs.tm_mon + 1, champs.tm_mday), champs.tm_gmtoff};
}
} // namespace

DatesLocales::DatesLocales() {
    // localtime_r reads the zone only the first time: a new one is read here.
    tzset();
}

DatesLocales::~DatesLocales() {
    delete[] m_jours.load(std::memory_order_acquire);
}

namespace {
// The Gregorian date of a day counted from 1970-01-01, the day itself
// included; days before 1970 are never kept.
void dateDuJour(qint64 jour, int& annee, int& mois, int& jourDuMois) {
    // Counted from 0000-03-01, in eras of 400 years, so that the leap day
    // ends each year.
    const qint64 z = jour + 719468;
    const qint64 ere = z / 146097;
    const qint64 jourEre = z - ere * 146097;
    const qint64 anEre = (jourEre - jourEre / 1460 + jourEre / 36524 - jourEre / 146096) / 365;
    const qint64 jourAn = jourEre - (365 * anEre + anEre / 4 - anEre / 100);
    const qint64 moisMars = (5 * jourAn + 2) / 153;
    jourDuMois = static_cast<int>(jourAn - (153 * moisMars + 2) / 5 + 1);
    mois = static_cast<int>(moisMars < 10 ? moisMars + 3 : moisMars - 9);
    annee = static_cast<int>(anEre + ere * 400 + (mois <= 2 ? 1 : 0));
}
} // namespace

void DatesLocales::jour(qint64 secondes, int& annee, int& mois, int& jourDuMois) {
    if (secondes >= Jour && secondes < Limite) {
        const qint64 numero = secondes / Jour;
        if (const std::atomic<quint64>* jours = m_jours.load(std::memory_order_acquire)) {
            const quint64 connu =
                jours[static_cast<size_t>(numero % PlacesJours)].load(std::memory_order_relaxed);
            if (static_cast<qint64>(connu >> 32) == numero + 1) {
                const auto decalage = static_cast<qint32>(static_cast<quint32>(connu));
                dateDuJour((secondes + decalage) / Jour, annee, mois, jourDuMois);
                return;
            }
        }
    }
    jour(secondes).getDate(&annee, &mois, &jourDuMois);
}

QDate DatesLocales::jour(qint64 secondes) {
    if (secondes < Jour || secondes >= Limite)
        return QDateTime::fromSecsSinceEpoch(secondes).date();
    const qint64 numero = secondes / Jour;
    const auto place = static_cast<size_t>(numero % PlacesJours);
    std::atomic<quint64>* jours = m_jours.load(std::memory_order_acquire);
    if (jours) {
        const quint64 connu = jours[place].load(std::memory_order_relaxed);
        if (static_cast<qint64>(connu >> 32) == numero + 1) {
            const auto decalage = static_cast<qint32>(static_cast<quint32>(connu));
            return QDate::fromJulianDay(JourJulien1970 + (secondes + decalage) / Jour);
        }
    }
    const Local ici = local(secondes);
    if (!ici.jour.isValid())
        return QDateTime::fromSecsSinceEpoch(secondes).date();
    // The day is kept when its first and last seconds have the offset of
    // this one: a day when the clocks change is asked second by second.
    const qint64 debut = numero * Jour;
    const Local premier = local(debut);
    const Local dernier = local(debut + Jour - 1);
    if (premier.jour.isValid() && dernier.jour.isValid() && premier.decalage == ici.decalage &&
        dernier.decalage == ici.decalage) {
        if (!jours) {
            auto* neuves = new std::atomic<quint64>[PlacesJours];
            for (qint64 i = 0; i < PlacesJours; ++i)
                neuves[i].store(0, std::memory_order_relaxed);
            if (m_jours.compare_exchange_strong(jours, neuves, std::memory_order_acq_rel))
                jours = neuves;
            else
                delete[] neuves;
        }
        // One word per day: a thread reads a day whole, or not at all.
        jours[place].store((quint64(numero + 1) << 32) |
                               static_cast<quint32>(static_cast<qint32>(ici.decalage)),
                           std::memory_order_relaxed);
    }
    return ici.jour;
}
