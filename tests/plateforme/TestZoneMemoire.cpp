#include "plateforme/ZoneMemoire.h"

#include <QtTest>

#include <cstdint>
#include <cstring>

class TestZoneMemoire : public QObject {
    Q_OBJECT
private slots:
    void chaqueOctetSeRelit_data();
    void chaqueOctetSeRelit();
    void deplacee();
};

void TestZoneMemoire::chaqueOctetSeRelit_data() {
    QTest::addColumn<qulonglong>("octets");
    QTest::addColumn<bool>("projetee");
    QTest::newRow("petite") << qulonglong(100) << false;
    QTest::newRow("juste sous une grande page") << qulonglong((2 << 20) - 1) << false;
    QTest::newRow("une grande page") << qulonglong(2 << 20) << true;
    QTest::newRow("grandes pages et un bout") << qulonglong((5 << 20) + 12345) << true;
}

void TestZoneMemoire::chaqueOctetSeRelit() {
    QFETCH(qulonglong, octets);
    QFETCH(bool, projetee);
    ZoneMemoire zone(octets);
    QCOMPARE(zone.taille(), octets);
    QCOMPARE(zone.projetee(), projetee);
    // Large pages only serve a start on their boundary.
    if (projetee)
        QCOMPARE(reinterpret_cast<std::uintptr_t>(zone.donnees()) % (2 << 20), 0u);
    auto* o = static_cast<unsigned char*>(zone.donnees());
    for (qulonglong i = 0; i < octets; ++i)
        o[i] = static_cast<unsigned char>(i * 7 + i / 4096);
    for (qulonglong i = 0; i < octets; ++i) {
        if (o[i] != static_cast<unsigned char>(i * 7 + i / 4096))
            QFAIL(qPrintable(QStringLiteral("octet %1 changé").arg(i)));
    }
}

void TestZoneMemoire::deplacee() {
    ZoneMemoire zone(3 << 20);
    std::memset(zone.donnees(), 'r', zone.taille());
    void* donnees = zone.donnees();
    ZoneMemoire autre(std::move(zone));
    QCOMPARE(autre.donnees(), donnees);
    QCOMPARE(zone.donnees(), nullptr);
    QCOMPARE(zone.taille(), size_t(0));
    ZoneMemoire petite(10);
    petite = std::move(autre);
    QCOMPARE(petite.donnees(), donnees);
    QCOMPARE(static_cast<const char*>(petite.donnees())[(3 << 20) - 1], 'r');
    ZoneMemoire vide;
    QCOMPARE(vide.donnees(), nullptr);
}

QTEST_GUILESS_MAIN(TestZoneMemoire)
#include "TestZoneMemoire.moc"
