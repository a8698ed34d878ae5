#include "DossierTest.h"
#include "plateforme/DossierApplication.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtTest>

class TestDossierApplication : public QObject {
    Q_OBJECT
private slots:
    void dossierApplication_data();
    void dossierApplication();
    void cheminAide();
};

void TestDossierApplication::dossierApplication_data() {
    QTest::addColumn<QString>("sorte");
    QTest::addColumn<bool>("aCoteDuProgramme");
    QTest::newRow("dossier où l'on peut écrire") << "construction" << true;
    QTest::newRow("programme installé") << "installe" << false;
    QTest::newRow("dossier où nul n'écrit") << "protege" << false;
}

// Writable, the program's folder keeps the archive beside the program; else the
// user's data folder takes it.
void TestDossierApplication::dossierApplication() {
    QFETCH(QString, sorte);
    QFETCH(bool, aCoteDuProgramme);
    QStandardPaths::setTestModeEnabled(true);
    DossierTest dossier;
    QString programme = dossier.chemin(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(programme));
    if (sorte == QStringLiteral("installe")) {
        const QString donnees = DossierApplication::dossierDonneesInstallees(programme);
        QVERIFY(QDir().mkpath(donnees));
        QFile aide(QDir(donnees).filePath(QStringLiteral("Rangix.Hlp")));
        QVERIFY(aide.open(QIODevice::WriteOnly));
    } else if (sorte == QStringLiteral("protege")) {
        // Not even root creates a file here.
        programme = QStringLiteral("/proc");
    }
    const QString utilisateur = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir(utilisateur).removeRecursively();
    const QString choisi = DossierApplication::choisitDossierApplication(programme);
    QCOMPARE(choisi, aCoteDuProgramme ? programme : utilisateur);
    QVERIFY(QFileInfo(choisi).isDir());
    if (sorte != QStringLiteral("protege"))
        QCOMPARE(QDir(programme).entryList(QDir::Files | QDir::Hidden), QStringList());
    QStandardPaths::setTestModeEnabled(false);
}

void TestDossierApplication::cheminAide() {
    DossierTest dossier;
    const QString programme = dossier.chemin(QStringLiteral("bin"));
    const QString installee = QDir(DossierApplication::dossierDonneesInstallees(programme))
                                  .filePath(QStringLiteral("Rangix.Hlp"));
    const QString nom = QStringLiteral("Rangix.Hlp");
    QCOMPARE(DossierApplication::cheminAide(nom, programme), nom);
    QVERIFY(QDir().mkpath(QFileInfo(installee).path()));
    QFile fichier(installee);
    QVERIFY(fichier.open(QIODevice::WriteOnly));
    fichier.close();
    QCOMPARE(DossierApplication::cheminAide(nom, programme), installee);
    // The application folder's own help comes first.
    dossier.ecrit(nom, "<p>aide</p>");
    QCOMPARE(DossierApplication::cheminAide(nom, programme), nom);
}

QTEST_MAIN(TestDossierApplication)
#include "TestDossierApplication.moc"
