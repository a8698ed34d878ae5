#include "disque/DatesLocales.h"

#include <QDateTime>
#include <QTimeZone>
#include <QtTest>

#include <array>
#include <ctime>
#include <thread>
#include <vector>

// Every date must read as QDateTime reads it in local time, around each
// change of offset too, with one converter used for a whole run of dates
// as an import uses it.
class TestDatesLocales : public QObject {
    Q_OBJECT
private slots:
    void commeQDateTime_data();
    void commeQDateTime();
    void enChiffres_data();
    void enChiffres();
    void partageeEntreFils_data();
    void partageeEntreFils();
    void nouvelleZoneLue();
    void cleanup();

private:
    QByteArray m_zoneAvant = qgetenv("TZ");
};

namespace {
void fixeZone(const QByteArray& zone) {
    qputenv("TZ", zone);
    tzset();
}

qint64 secondes(int annee, int mois, int jour) {
    return QDateTime(QDate(annee, mois, jour), QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch();
}
} // namespace

void TestDatesLocales::cleanup() {
    if (m_zoneAvant.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", m_zoneAvant);
    tzset();
}

void TestDatesLocales::commeQDateTime_data() {
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<int>("annee");
    // Offsets of whole hours with summer time, of half and three quarters of
    // an hour, summer time of half an hour, a day skipped, a negative offset
    // of half an hour, and the odd seconds of the early seventies.
    const QList<QByteArray> zones{"Europe/Paris",     "America/New_York",    "Asia/Kolkata",
                                  "Asia/Kathmandu",   "Australia/Lord_Howe", "Pacific/Apia",
                                  "America/St_Johns", "Pacific/Chatham",     "UTC",
                                  "Africa/Monrovia"};
    for (const QByteArray& zone : zones) {
        for (int annee : {1971, 1996, 2011, 2024, 2037, 2041})
            QTest::addRow("%s %d", zone.constData(), annee) << zone << annee;
    }
    QTest::newRow("zone POSIX") << QByteArray("CET-1CEST,M3.5.0,M10.5.0/3") << 2024;
}

namespace {
// Across the year at steps that move within the hour, then around each
// change of offset, to the second.
QList<qint64> tempsDeLAnnee(int annee) {
    QList<qint64> temps;
    for (qint64 t = secondes(annee, 1, 1) - 86400; t < secondes(annee + 1, 1, 1); t += 3593)
        temps << t;
    const QTimeZone systeme = QTimeZone::systemTimeZone();
    const auto changements = systeme.transitions(
        QDateTime::fromSecsSinceEpoch(secondes(annee, 1, 1) - 86400, QTimeZone::utc()),
        QDateTime::fromSecsSinceEpoch(secondes(annee + 1, 1, 1), QTimeZone::utc()));
    for (const QTimeZone::OffsetData& changement : changements) {
        const qint64 t = changement.atUtc.toSecsSinceEpoch();
        for (qint64 ecart : {-86400, -3601, -3600, -1801, -1, 0, 1, 1799, 3599, 3600, 86399})
            temps << t + ecart;
    }
    return temps;
}
} // namespace

void TestDatesLocales::commeQDateTime() {
    QFETCH(QByteArray, zone);
    QFETCH(int, annee);
    fixeZone(zone);
    const QList<qint64> temps = tempsDeLAnnee(annee);
    DatesLocales dates;
    for (qint64 t : temps) {
        const QDate attendu = QDateTime::fromSecsSinceEpoch(t).date();
        if (dates.jour(t) != attendu)
            QFAIL(qPrintable(
                QStringLiteral("%1 : %2 au lieu de %3")
                    .arg(t)
                    .arg(dates.jour(t).toString(Qt::ISODate), attendu.toString(Qt::ISODate))));
    }
}

void TestDatesLocales::enChiffres_data() {
    commeQDateTime_data();
}

// The figures of a day kept are reckoned apart from QDate: they must be its.
void TestDatesLocales::enChiffres() {
    QFETCH(QByteArray, zone);
    QFETCH(int, annee);
    fixeZone(zone);
    DatesLocales dates;
    for (qint64 t : tempsDeLAnnee(annee)) {
        int a = 0, m = 0, j = 0;
        dates.jour(t, a, m, j);
        const QDate attendu = QDateTime::fromSecsSinceEpoch(t).date();
        if (QDate(a, m, j) != attendu)
            QFAIL(qPrintable(QStringLiteral("%1 : %2-%3-%4 au lieu de %5")
                                 .arg(t)
                                 .arg(a)
                                 .arg(m)
                                 .arg(j)
                                 .arg(attendu.toString(Qt::ISODate))));
    }
}

void TestDatesLocales::partageeEntreFils_data() {
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("heure d'été") << QByteArray("Europe/Paris");
    QTest::newRow("décalage d'une demi-heure") << QByteArray("Australia/Lord_Howe");
}

// Threads that share one converter, each meeting the days in its own order,
// each read every day as QDateTime does.
void TestDatesLocales::partageeEntreFils() {
    QFETCH(QByteArray, zone);
    fixeZone(zone);
    QList<qint64> temps;
    for (int annee : {1996, 2024})
        temps << tempsDeLAnnee(annee);
    QList<QDate> attendus;
    for (qint64 t : temps)
        attendus << QDateTime::fromSecsSinceEpoch(t).date();
    DatesLocales dates;
    constexpr int Fils = 8;
    std::array<int, Fils> fautes{};
    std::vector<std::thread> fils;
    for (int f = 0; f < Fils; ++f) {
        fils.emplace_back([&, f] {
            for (qsizetype k = 0; k < temps.size(); ++k) {
                // From a different place each, one way or the other.
                qsizetype i = (k + f * temps.size() / Fils) % temps.size();
                if (f % 2)
                    i = temps.size() - 1 - i;
                int a = 0, m = 0, j = 0;
                dates.jour(temps[i], a, m, j);
                if (QDate(a, m, j) != attendus[i] || dates.jour(temps[i]) != attendus[i])
                    ++fautes[static_cast<size_t>(f)];
            }
        });
    }
    for (std::thread& t : fils)
        t.join();
    for (int f = 0; f < Fils; ++f)
        QCOMPARE(fautes[static_cast<size_t>(f)], 0);
}

void TestDatesLocales::nouvelleZoneLue() {
    const qint64 t = secondes(2024, 6, 1) + 2 * 3600;
    fixeZone("Pacific/Kiritimati");
    QCOMPARE(DatesLocales().jour(t), QDate(2024, 6, 1));
    fixeZone("Pacific/Pago_Pago");
    QCOMPARE(DatesLocales().jour(t), QDate(2024, 5, 31));
    // The zone of the environment, even if nothing read it since it changed.
    qputenv("TZ", "Pacific/Kiritimati");
    QCOMPARE(DatesLocales().jour(t), QDate(2024, 6, 1));
}

QTEST_GUILESS_MAIN(TestDatesLocales)
#include "TestDatesLocales.moc"
