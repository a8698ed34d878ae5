#include "plateforme/LigneDeCommande.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestLigneDeCommande : public QObject {
    Q_OBJECT
private slots:
    void reponseImmediate_data();
    void reponseImmediate();
    void leProgrammeRepondSansFenetre_data();
    void leProgrammeRepondSansFenetre();
};

void TestLigneDeCommande::reponseImmediate_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")}
                               << QStringLiteral("Rangix " VERSION_PROJET "\n");
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << LigneDeCommande::aide();
    // Anything else is the archive's path.
    QTest::newRow("rien") << QStringList() << QString();
    QTest::newRow("une archive") << QStringList{QStringLiteral("cd.arv")} << QString();
    QTest::newRow("--help suivi d'un mot")
        << QStringList{QStringLiteral("--help"), QStringLiteral("moi.arv")} << QString();
    QTest::newRow("option inconnue") << QStringList{QStringLiteral("--aide")} << QString();
}

void TestLigneDeCommande::reponseImmediate() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, attendu);
    const auto reponse = LigneDeCommande::reponseImmediate(arguments);
    QCOMPARE(reponse.has_value(), !attendu.isEmpty());
    if (reponse)
        QCOMPARE(*reponse, attendu);
}

void TestLigneDeCommande::leProgrammeRepondSansFenetre_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("--version") << "--version" << QStringLiteral("Rangix " VERSION_PROJET "\n");
    QTest::newRow("--help") << "--help" << LigneDeCommande::aide();
}

void TestLigneDeCommande::leProgrammeRepondSansFenetre() {
    QFETCH(QString, option);
    QFETCH(QString, attendu);
    const QString rangix = qEnvironmentVariable("RANGIX");
    QVERIFY2(!rangix.isEmpty(), "lancer par ctest, qui nomme le programme");
    QTemporaryDir dossier;
    QProcess programme;
    programme.setWorkingDirectory(dossier.path());
    // With no display at all, a window would end the program on an error.
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    environnement.remove(QStringLiteral("DISPLAY"));
    environnement.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environnement.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environnement.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    programme.setProcessEnvironment(environnement);
    programme.start(rangix, {option});
    QVERIFY(programme.waitForFinished(30000));
    QCOMPARE(programme.exitStatus(), QProcess::NormalExit);
    QCOMPARE(programme.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(programme.readAllStandardOutput()), attendu);
    QCOMPARE(programme.readAllStandardError(), QByteArray());
    QCOMPARE(QDir(dossier.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

QTEST_GUILESS_MAIN(TestLigneDeCommande)
#include "TestLigneDeCommande.moc"
