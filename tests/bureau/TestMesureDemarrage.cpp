#include "DossierTest.h"
#include "bureau/MesureDemarrage.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

class TestMesureDemarrage : public QObject {
    Q_OBJECT
private slots:
    void retire_data();
    void retire();
    void leProgrammeSArreteUneFoisSaFenetrePeinte();
};

void TestMesureDemarrage::retire_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QStringList>("reste");
    using R = QStringList;
    QTest::newRow("seule") << R{QStringLiteral("--mesure-demarrage")} << true << R{};
    QTest::newRow("devant l'archive")
        << R{QStringLiteral("--mesure-demarrage"), QStringLiteral("cd.arv")} << true
        << R{QStringLiteral("cd.arv")};
    QTest::newRow("ailleurs, c'est un nom d'archive")
        << R{QStringLiteral("mon"), QStringLiteral("--mesure-demarrage")} << false
        << R{QStringLiteral("mon"), QStringLiteral("--mesure-demarrage")};
    QTest::newRow("absente") << R{} << false << R{};
}

void TestMesureDemarrage::retire() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, present);
    QFETCH(QStringList, reste);
    QCOMPARE(MesureDemarrage::retire(arguments), present);
    QCOMPARE(arguments, reste);
}

void TestMesureDemarrage::leProgrammeSArreteUneFoisSaFenetrePeinte() {
    DossierTest dossier;
    dossier.ecrit(QStringLiteral("cd.arv"),
                  DossierTest::ligne({QStringLiteral("Jeux"), {}, {}, {}, {}, {}, {}}));
    QProcess rangix;
    rangix.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("rangix")),
                 {QStringLiteral("--mesure-demarrage"), dossier.chemin(QStringLiteral("cd.arv"))});
    QVERIFY(rangix.waitForFinished(60000));
    QCOMPARE(rangix.exitStatus(), QProcess::NormalExit);
    QCOMPARE(rangix.exitCode(), 0);
    // It says when its window was ready, and its peak memory.
    const QByteArray sortie = rangix.readAllStandardOutput();
    QVERIFY2(
        QRegularExpression(QStringLiteral("^Pret: [0-9]+$"), QRegularExpression::MultilineOption)
            .match(QString::fromLatin1(sortie))
            .hasMatch(),
        sortie.constData());
    QVERIFY2(sortie.contains("VmHWM:"), sortie.constData());
    // The window was on screen no later than it was ready: filled and painted.
    const auto instant = [&](const QByteArray& nom) {
        const qsizetype debut = sortie.indexOf(nom);
        return debut < 0
                   ? 0
                   : sortie.mid(debut + nom.size()).split('\n').constFirst().trimmed().toLongLong();
    };
    QVERIFY2(instant("Affichee: ") > 0, sortie.constData());
    QVERIFY(instant("Affichee: ") <= instant("Pret: "));
    // Started as a user starts it: the working copy was made.
    QVERIFY(dossier.existe(QStringLiteral("cd.Tmp")));
}

QTEST_GUILESS_MAIN(TestMesureDemarrage)
#include "TestMesureDemarrage.moc"
