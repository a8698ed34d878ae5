#include "bureau/IconeRangix.h"
#include "plateforme/DossierApplication.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// What cmake --install puts in place, checked in a temporary prefix.
class TestInstallation : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fichiersInstalles_data();
    void fichiersInstalles();
    void iconeDuTheme();
    void entreeDeBureau();
    void typeMime();
    void validation_data();
    void validation();
    void versionDuProgrammeInstalle();
    void leProgrammeInstalleGardeSesDonneesChezLUtilisateur();

private:
    QString installe(const QString& chemin) const { return m_prefixe.filePath(chemin); }
    QByteArray lit(const QString& chemin) const;

    QTemporaryDir m_prefixe;
};

namespace {
const QString Bureau = QStringLiteral("share/applications/fr.rangix.Rangix.desktop");
const QString Metainfo = QStringLiteral("share/metainfo/fr.rangix.Rangix.metainfo.xml");
const QString Mime = QStringLiteral("share/mime/packages/rangix.xml");
const QString Icone = QStringLiteral("share/icons/hicolor/scalable/apps/rangix.svg");
const QString Manuel = QStringLiteral("share/man/man1/rangix.1");
} // namespace

QByteArray TestInstallation::lit(const QString& chemin) const {
    QFile fichier(installe(chemin));
    return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
}

void TestInstallation::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_prefixe.isValid());
    QProcess cmake;
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    cmake.start(QStringLiteral(COMMANDE_CMAKE),
                {QStringLiteral("--install"), QStringLiteral(DOSSIER_CONSTRUCTION),
                 QStringLiteral("--prefix"), m_prefixe.path()});
    QVERIFY(cmake.waitForFinished(120000));
    QVERIFY2(cmake.exitCode() == 0, cmake.readAll().constData());
}

void TestInstallation::fichiersInstalles_data() {
    QTest::addColumn<QString>("chemin");
    for (const QString& chemin :
         {QStringLiteral("bin/rangix"), QStringLiteral("share/rangix/Rangix.Hlp"), Bureau, Metainfo,
          Mime, Icone, Manuel})
        QTest::newRow(qPrintable(chemin)) << chemin;
}

void TestInstallation::fichiersInstalles() {
    QFETCH(QString, chemin);
    QVERIFY2(QFileInfo(installe(chemin)).isFile(), qPrintable(chemin));
    QVERIFY(QFileInfo(installe(chemin)).size() > 0);
}

void TestInstallation::iconeDuTheme() {
    QCOMPARE(QString::fromUtf8(lit(Icone)), IconeRangix::svg());
}

void TestInstallation::entreeDeBureau() {
    const QStringList lignes = QString::fromUtf8(lit(Bureau)).split(QLatin1Char('\n'));
    for (const QString& ligne : {QStringLiteral("Exec=rangix %f"), QStringLiteral("Icon=rangix"),
                                 QStringLiteral("Categories=Utility;Archiving;"),
                                 QStringLiteral("MimeType=application/x-rangix-archive;")})
        QVERIFY2(lignes.contains(ligne), qPrintable(ligne));
}

void TestInstallation::typeMime() {
    const QByteArray texte = lit(Mime);
    QVERIFY(texte.contains("<mime-type type=\"application/x-rangix-archive\">"));
    QVERIFY(texte.contains("<glob pattern=\"*.arv\"/>"));
}

void TestInstallation::validation_data() {
    QTest::addColumn<QString>("outil");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("entrée de bureau") << "desktop-file-validate" << QStringList{installe(Bureau)};
    QTest::newRow("AppStream") << "appstreamcli"
                               << QStringList{QStringLiteral("validate"),
                                              QStringLiteral("--no-net"), installe(Metainfo)};
    QTest::newRow("page de manuel")
        << "man"
        << QStringList{QStringLiteral("--warnings"), QStringLiteral("-l"), installe(Manuel)};
}

void TestInstallation::validation() {
    QFETCH(QString, outil);
    QFETCH(QStringList, arguments);
    const QString programme = QStandardPaths::findExecutable(outil);
    if (programme.isEmpty())
        QSKIP(qPrintable(outil + QStringLiteral(" n'est pas installé")));
    QProcess validation;
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    environnement.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    environnement.insert(QStringLiteral("MANPAGER"), QStringLiteral("cat"));
    validation.setProcessEnvironment(environnement);
    validation.start(programme, arguments);
    QVERIFY(validation.waitForFinished(60000));
    const QByteArray erreurs = validation.readAllStandardError();
    const QByteArray sortie = validation.readAllStandardOutput();
    QVERIFY2(validation.exitCode() == 0, (sortie + erreurs).constData());
    QVERIFY2(erreurs.isEmpty(), erreurs.constData());
}

void TestInstallation::versionDuProgrammeInstalle() {
    QProcess rangix;
    rangix.start(installe(QStringLiteral("bin/rangix")), {QStringLiteral("--version")});
    QVERIFY(rangix.waitForFinished(30000));
    QCOMPARE(rangix.exitCode(), 0);
    QCOMPARE(rangix.readAllStandardOutput(), QByteArray("Rangix " VERSION_PROJET "\n"));
}

void TestInstallation::leProgrammeInstalleGardeSesDonneesChezLUtilisateur() {
    const QString bin = installe(QStringLiteral("bin"));
    const QString donnees = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QCOMPARE(DossierApplication::choisitDossierApplication(bin), donnees);
    QVERIFY(QFileInfo(donnees).isDir());
    // The help is found where it was installed, the current folder lacking it.
    QTemporaryDir courant;
    const QString ancien = QDir::currentPath();
    QDir::setCurrent(courant.path());
    const QString aide = DossierApplication::cheminAide(QStringLiteral("Rangix.Hlp"), bin);
    QDir::setCurrent(ancien);
    QCOMPARE(QFileInfo(aide).canonicalFilePath(),
             QFileInfo(installe(QStringLiteral("share/rangix/Rangix.Hlp"))).canonicalFilePath());
}

QTEST_MAIN(TestInstallation)
#include "TestInstallation.moc"
