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
    void laLigneDeCommandeInstalleeLitLArchiveDeLaFenetre();
    void completionDeLaLigneDeCommande_data();
    void completionDeLaLigneDeCommande();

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
const QString ManuelLigne = QStringLiteral("share/man/man1/rangix-cli.1");
const QString Completion = QStringLiteral("share/bash-completion/completions/rangix-cli");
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
          Mime, Icone, Manuel, QStringLiteral("bin/rangix-cli"), ManuelLigne, Completion})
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
    QTest::newRow("page de manuel de rangix-cli")
        << "man"
        << QStringList{QStringLiteral("--warnings"), QStringLiteral("-l"), installe(ManuelLigne)};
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

void TestInstallation::laLigneDeCommandeInstalleeLitLArchiveDeLaFenetre() {
    // The user's data folder of a fresh account.
    QTemporaryDir donnees;
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    environnement.insert(QStringLiteral("XDG_DATA_HOME"), donnees.path());
    const QString archive = donnees.filePath(QStringLiteral("Rangix/Archive.arv"));
    QProcess ligne;
    ligne.setProcessEnvironment(environnement);
    ligne.start(installe(QStringLiteral("bin/rangix-cli")), {QStringLiteral("compter")});
    QVERIFY(ligne.waitForFinished(30000));
    QCOMPARE(ligne.exitCode(), 2);
    QCOMPARE(QString::fromUtf8(ligne.readAllStandardError()),
             QStringLiteral("rangix-cli : l'archive « %1 » n'existe pas\n").arg(archive));

    QFile fichier(archive);
    QVERIFY(fichier.open(QIODevice::WriteOnly));
    fichier.write("\"Jeux\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n");
    fichier.close();
    ligne.start(installe(QStringLiteral("bin/rangix-cli")), {QStringLiteral("compter")});
    QVERIFY(ligne.waitForFinished(30000));
    QCOMPARE(ligne.readAllStandardError(), QByteArray());
    QCOMPARE(ligne.readAllStandardOutput(),
             QByteArray("rubriques\t1\ncategories\t0\ncontenus\t0\ntotal\t1\n"));
    QCOMPARE(ligne.exitCode(), 0);
}

void TestInstallation::completionDeLaLigneDeCommande_data() {
    QTest::addColumn<QString>("ligne");
    QTest::addColumn<QString>("propositions");
    QTest::newRow("verbe") << QStringLiteral("rangix-cli ch") << QStringLiteral("chercher");
    QTest::newRow("format d'un export")
        << QStringLiteral("rangix-cli exporter --format ") << QStringLiteral("csv json html");
    QTest::newRow("format") << QStringLiteral("rangix-cli --format ")
                            << QStringLiteral("tsv csv json");
    QTest::newRow("champs") << QStringLiteral("rangix-cli chercher --champs c")
                            << QStringLiteral("categorie contenu commentaire cd");
    QTest::newRow("option d'un verbe")
        << QStringLiteral("rangix-cli importer /media --par") << QStringLiteral("--par-entree");
}

void TestInstallation::completionDeLaLigneDeCommande() {
    QFETCH(QString, ligne);
    QFETCH(QString, propositions);
    if (QStandardPaths::findExecutable(QStringLiteral("bash")).isEmpty())
        QSKIP("bash n'est pas installé");
    QProcess bash;
    bash.start(
        QStringLiteral("bash"),
        {QStringLiteral("-c"),
         QStringLiteral("source \"$1\"; COMP_WORDS=($2); [[ $2 == *' ' ]] && COMP_WORDS+=(''); "
                        "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _rangix_cli; "
                        "echo \"${COMPREPLY[*]}\""),
         QStringLiteral("completion"), installe(Completion), ligne});
    QVERIFY(bash.waitForFinished(30000));
    QCOMPARE(QString::fromUtf8(bash.readAllStandardOutput()).trimmed(), propositions);
}

QTEST_MAIN(TestInstallation)
#include "TestInstallation.moc"
