#include "plateforme/VolumesMontes.h"

#include <QStorageInfo>
#include <QtTest>

class TestVolumesMontes : public QObject {
    Q_OBJECT
private slots:
    void estAmovible_data();
    void estAmovible();
    void listeComprendLaRacine();
    void seulAmovible_data();
    void seulAmovible();
};

void TestVolumesMontes::estAmovible_data() {
    QTest::addColumn<QString>("peripherique");
    QTest::addColumn<QString>("systemeFichiers");
    QTest::addColumn<QString>("racine");
    QTest::addColumn<bool>("attendu");
    QTest::newRow("lecteur de CD") << "/dev/sr0"
                                   << "iso9660"
                                   << "/media/moi/CD3" << true;
    QTest::newRow("image ISO montée") << "/dev/loop9"
                                      << "iso9660"
                                      << "/mnt/iso" << true;
    QTest::newRow("DVD") << "/dev/sr1"
                         << "udf"
                         << "/mnt/dvd" << true;
    QTest::newRow("clé montée par le bureau") << "/dev/nulle-part1"
                                              << "vfat"
                                              << "/media/moi/CLE" << true;
    QTest::newRow("clé sous /run/media") << "/dev/nulle-part1"
                                         << "exfat"
                                         << "/run/media/moi/CLE" << true;
    QTest::newRow("disque du système") << "/dev/nulle-part2"
                                       << "ext4"
                                       << "/" << false;
    QTest::newRow("mémoire") << "tmpfs"
                             << "tmpfs"
                             << "/run" << false;
}

void TestVolumesMontes::estAmovible() {
    QFETCH(QString, peripherique);
    QFETCH(QString, systemeFichiers);
    QFETCH(QString, racine);
    QFETCH(bool, attendu);
    QCOMPARE(VolumesMontes::estAmovible(peripherique, systemeFichiers, racine), attendu);
}

void TestVolumesMontes::listeComprendLaRacine() {
    const QString racine = QStorageInfo::root().rootPath();
    const auto volumes = VolumesMontes::liste();
    QVERIFY(std::any_of(volumes.begin(), volumes.end(),
                        [&](const VolumesMontes::Volume& v) { return v.racine == racine; }));
}

void TestVolumesMontes::seulAmovible_data() {
    QTest::addColumn<QList<bool>>("amovibles");
    QTest::addColumn<int>("attendu");
    QTest::newRow("aucun volume") << QList<bool>() << -1;
    QTest::newRow("des disques fixes") << QList<bool>{false, false} << -1;
    QTest::newRow("un seul amovible") << QList<bool>{false, true, false} << 1;
    QTest::newRow("deux amovibles") << QList<bool>{true, false, true} << -1;
}

void TestVolumesMontes::seulAmovible() {
    QFETCH(QList<bool>, amovibles);
    QFETCH(int, attendu);
    QList<VolumesMontes::Volume> volumes;
    for (qsizetype i = 0; i < amovibles.size(); ++i)
        volumes.append({QStringLiteral("/v%1").arg(i), QString(), amovibles[i]});
    const auto seul = VolumesMontes::seulAmovible(volumes);
    QCOMPARE(seul.has_value(), attendu >= 0);
    if (seul)
        QCOMPARE(seul->racine, QStringLiteral("/v%1").arg(attendu));
}

QTEST_GUILESS_MAIN(TestVolumesMontes)
#include "TestVolumesMontes.moc"
