/*
 * Installs the build into a temporary prefix with cmake --install once, before any test, then
 * checks the installed tree: each expected file is present and not empty, the desktop entry, MIME
 * type, icon, metainfo and gzip files hold what desktops and packaging tools expect, the installed
 * programs run and find their data, and the Debian package built by cpack depends only on allowed
 * packages. Tests reach files through installe() and lit(), which resolve paths against m_prefixe,
 * so they all rely on initTestCase having installed there first. A test whose external tool is not
 * in the path is skipped, not failed.
 */
#include "bureau/ApplicationRangix.h"
#include "bureau/IconeRangix.h"
#include "plateforme/DossierApplication.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

// What cmake --install puts in place, checked in a temporary prefix.
class TestInstallation : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fichiersInstalles_data();
    void fichiersInstalles();
    void iconeDuTheme();
    void entreeDeBureau();
    void leBureauReconnaitLaFenetre();
    void typeMime();
    void validation_data();
    void validation();
    void versionDuProgrammeInstalle();
    void leProgrammeInstalleGardeSesDonneesChezLUtilisateur();
    void laLigneDeCommandeInstalleeLitLArchiveDeLaFenetre();
    void completionDeLaLigneDeCommande_data();
    void completionDeLaLigneDeCommande();
    void lAideDitOuEstLArchive();
    void compressesSansNomNiDate_data();
    void compressesSansNomNiDate();
    void licenceEtAdresse();
    void paquetDebian();

private:
    // Only joins the relative path to the prefix; whether the file exists is left to the caller.
    QString installe(const QString& chemin) const { return m_prefixe.filePath(chemin); }
    // An unreadable or missing file gives an empty array, so content checks on it fail instead of
    // stopping the run.
    QByteArray lit(const QString& chemin) const;

    // Removed with everything installed in it when the test object goes, as QTemporaryDir does by
    // default.
    QTemporaryDir m_prefixe;
};

namespace {
// Paths relative to the install prefix, shared by the presence check, the content tests and the
// package test, which puts usr/ before them.
const QString Bureau = QStringLiteral("share/applications/fr.rangix.Rangix.desktop");
const QString Metainfo = QStringLiteral("share/metainfo/fr.rangix.Rangix.metainfo.xml");
const QString Mime = QStringLiteral("share/mime/packages/rangix.xml");
const QString Icone = QStringLiteral("share/icons/hicolor/scalable/apps/rangix.svg");
const QString Manuel = QStringLiteral("share/man/man1/rangix.1.gz");
const QString Copyright = QStringLiteral("share/doc/rangix/copyright");
const QString Changelog = QStringLiteral("share/doc/rangix/changelog.Debian.gz");

// Runs a program to its end; its output, or nothing when it failed.
std::optional<QByteArray> execute(const QString& programme, const QStringList& arguments,
                                  QByteArray* erreurs = nullptr) {
    // A fresh process per call, so each caller gets only its own program's output.
    QProcess processus;
    processus.start(programme, arguments);
    // Waits up to five minutes; a timeout or a crash gives nothing, with standard error still
    // handed to the caller for its failure message.
    if (!processus.waitForFinished(300000) || processus.exitStatus() != QProcess::NormalExit) {
        if (erreurs)
            *erreurs = processus.readAllStandardError();
        return std::nullopt;
    }
    if (erreurs)
        *erreurs = processus.readAllStandardError();
    // A non-zero exit code also gives nothing, but only after standard error has been read.
    if (processus.exitCode() != 0)
        return std::nullopt;
    return processus.readAllStandardOutput();
}
// The files of the command-line program, checked like the window program's.
const QString ManuelLigne = QStringLiteral("share/man/man1/rangix-cli.1.gz");
const QString Completion = QStringLiteral("share/bash-completion/completions/rangix-cli");
} // namespace

QByteArray TestInstallation::lit(const QString& chemin) const {
    QFile fichier(installe(chemin));
    return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
}

void TestInstallation::initTestCase() {
    // In test mode QStandardPaths gives writable locations meant for tests, so asking for
    // AppDataLocation below leaves the user's real folders alone.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_prefixe.isValid());
    QProcess cmake;
    // Both outputs in one channel, so the failure message shows everything cmake printed.
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    // COMMANDE_CMAKE and DOSSIER_CONSTRUCTION are string macros given at compile time; the tree
    // installed is whatever the build folder last built.
    cmake.start(QStringLiteral(COMMANDE_CMAKE),
                {QStringLiteral("--install"), QStringLiteral(DOSSIER_CONSTRUCTION),
                 QStringLiteral("--prefix"), m_prefixe.path()});
    QVERIFY(cmake.waitForFinished(120000));
    QVERIFY2(cmake.exitCode() == 0, cmake.readAll().constData());
}

void TestInstallation::fichiersInstalles_data() {
    QTest::addColumn<QString>("chemin");
    // Each row is named by its path, so a failing row says which file is missing.
    for (const QString& chemin :
         {QStringLiteral("bin/rangix"), QStringLiteral("share/rangix/Rangix.Hlp"), Bureau, Metainfo,
          Mime, Icone, Manuel, Copyright, Changelog, QStringLiteral("bin/rangix-cli"), ManuelLigne,
          Completion})
        QTest::newRow(qPrintable(chemin)) << chemin;
}

void TestInstallation::fichiersInstalles() {
    QFETCH(QString, chemin);
    QVERIFY2(QFileInfo(installe(chemin)).isFile(), qPrintable(chemin));
    // A file created but left empty counts as not installed.
    QVERIFY(QFileInfo(installe(chemin)).size() > 0);
}

void TestInstallation::iconeDuTheme() {
    // The installed icon must be exactly the SVG text the program builds itself, decoded as UTF-8.
    QCOMPARE(QString::fromUtf8(lit(Icone)), IconeRangix::svg());
}

void TestInstallation::entreeDeBureau() {
    // Lines are matched whole, so a line with trailing spaces or a carriage return would not count
    // as present.
    const QStringList lignes = QString::fromUtf8(lit(Bureau)).split(QLatin1Char('\n'));
    for (const QString& ligne : {QStringLiteral("Exec=rangix %f"), QStringLiteral("Icon=rangix"),
                                 QStringLiteral("Categories=Utility;Archiving;"),
                                 QStringLiteral("MimeType=application/x-rangix-archive;")})
        QVERIFY2(lignes.contains(ligne), qPrintable(ligne));
}

void TestInstallation::leBureauReconnaitLaFenetre() {
    // Wayland names the window by the desktop file, X11 by its class.
    QCOMPARE(QGuiApplication::desktopFileName() + QStringLiteral(".desktop"),
             QFileInfo(installe(Bureau)).fileName());
    const QStringList lignes = QString::fromUtf8(lit(Bureau)).split(QLatin1Char('\n'));
    // The window class X11 reports is the application name set by the application object created
    // in main.
    QVERIFY(
        lignes.contains(QStringLiteral("StartupWMClass=") + QCoreApplication::applicationName()));
}

void TestInstallation::typeMime() {
    const QByteArray texte = lit(Mime);
    // Plain substring checks on the XML text; attribute order or quoting other than shown would
    // not match.
    QVERIFY(texte.contains("<mime-type type=\"application/x-rangix-archive\">"));
    QVERIFY(texte.contains("<glob pattern=\"*.arv\"/>"));
}

void TestInstallation::validation_data() {
    QTest::addColumn<QString>("outil");
    QTest::addColumn<QStringList>("arguments");
    // Each row names a validator looked up in the path at run time, with the installed file as
    // argument.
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
    // QSKIP returns from the test, so nothing below runs without the tool.
    if (programme.isEmpty())
        QSKIP(qPrintable(outil + QStringLiteral(" n'est pas installé")));
    QProcess validation;
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    // A fixed width and cat as pager let man render straight through without waiting for a
    // terminal; its warnings go to standard error.
    environnement.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    environnement.insert(QStringLiteral("MANPAGER"), QStringLiteral("cat"));
    validation.setProcessEnvironment(environnement);
    validation.start(programme, arguments);
    QVERIFY(validation.waitForFinished(60000));
    const QByteArray erreurs = validation.readAllStandardError();
    const QByteArray sortie = validation.readAllStandardOutput();
    QVERIFY2(validation.exitCode() == 0, (sortie + erreurs).constData());
    // A zero exit code is not enough: any warning on standard error fails the row too.
    QVERIFY2(erreurs.isEmpty(), erreurs.constData());
}

void TestInstallation::versionDuProgrammeInstalle() {
    QProcess rangix;
    rangix.start(installe(QStringLiteral("bin/rangix")), {QStringLiteral("--version")});
    QVERIFY(rangix.waitForFinished(30000));
    QCOMPARE(rangix.exitCode(), 0);
    // VERSION_PROJET is pasted into the literal, so the output must match it byte for byte,
    // newline included.
    QCOMPARE(rangix.readAllStandardOutput(), QByteArray("Rangix " VERSION_PROJET "\n"));
}

void TestInstallation::leProgrammeInstalleGardeSesDonneesChezLUtilisateur() {
    const QString bin = installe(QStringLiteral("bin"));
    const QString donnees = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Given the installed bin folder, the program must choose the user's data location (the
    // test-mode one here), and that folder must exist afterwards.
    QCOMPARE(DossierApplication::choisitDossierApplication(bin), donnees);
    QVERIFY(QFileInfo(donnees).isDir());
    // The help is found where it was installed, the current folder lacking it.
    QTemporaryDir courant;
    // The current folder is switched to an empty one so the help cannot be found there, and
    // restored before any check can return early.
    const QString ancien = QDir::currentPath();
    QDir::setCurrent(courant.path());
    const QString aide = DossierApplication::cheminAide(QStringLiteral("Rangix.Hlp"), bin);
    QDir::setCurrent(ancien);
    // Canonical paths make the comparison ignore symlinks and relative parts in the two spellings.
    QCOMPARE(QFileInfo(aide).canonicalFilePath(),
             QFileInfo(installe(QStringLiteral("share/rangix/Rangix.Hlp"))).canonicalFilePath());
}

void TestInstallation::laLigneDeCommandeInstalleeLitLArchiveDeLaFenetre() {
    // The user's data folder of a fresh account.
    QTemporaryDir donnees;
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    // Only the child process sees this variable, so the command-line program looks for
    // Rangix/Archive.arv in the temporary folder.
    environnement.insert(QStringLiteral("XDG_DATA_HOME"), donnees.path());
    const QString archive = donnees.filePath(QStringLiteral("Rangix/Archive.arv"));
    QProcess ligne;
    ligne.setProcessEnvironment(environnement);
    ligne.start(installe(QStringLiteral("bin/rangix-cli")), {QStringLiteral("compter")});
    QVERIFY(ligne.waitForFinished(30000));
    // A missing archive gives exit code 2 and exactly this message, with the full path filled in.
    QCOMPARE(ligne.exitCode(), 2);
    QCOMPARE(QString::fromUtf8(ligne.readAllStandardError()),
             QStringLiteral("rangix-cli : l'archive « %1 » n'existe pas\n").arg(archive));

    QFile fichier(archive);
    QVERIFY(fichier.open(QIODevice::WriteOnly));
    // One record of seven quoted fields, only the first filled, ended by CRLF; the count below
    // expects it read as one rubrique and nothing else.
    fichier.write("\"Jeux\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n");
    fichier.close();
    // The same QProcess object is started again, with the environment set above still in force.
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
    // Each row holds a command line as typed and the completions expected, joined by single
    // spaces, in the order given.
    QTest::newRow("verbe") << QStringLiteral("rangix-cli ch") << QStringLiteral("chercher");
    QTest::newRow("format d'un export")
        << QStringLiteral("rangix-cli exporter --format ") << QStringLiteral("csv json html");
    QTest::newRow("format") << QStringLiteral("rangix-cli --format ")
                            << QStringLiteral("tsv csv json");
    QTest::newRow("champs") << QStringLiteral("rangix-cli chercher --champs c")
                            << QStringLiteral("categorie contenu commentaire cd");
    QTest::newRow("option d'un verbe")
        << QStringLiteral("rangix-cli importer /media --par") << QStringLiteral("--par-entree");
    QTest::newRow("options d'un CSV")
        << QStringLiteral("rangix-cli importer --depuis csv a.csv --c")
        << QStringLiteral("--colonne --categorie --cd --code");
    QTest::newRow("champ d'une colonne")
        << QStringLiteral("rangix-cli importer --depuis=csv a.csv --colonne c")
        << QStringLiteral("categorie= contenu= commentaire= cd=");
}

void TestInstallation::completionDeLaLigneDeCommande() {
    QFETCH(QString, ligne);
    QFETCH(QString, propositions);
    if (QStandardPaths::findExecutable(QStringLiteral("bash")).isEmpty())
        QSKIP("bash n'est pas installé");
    QProcess bash;
    // The script sources the completion file ($1) and splits the line ($2) into COMP_WORDS; a line
    // ending in a space gets an empty last word so a new word is completed; COMP_CWORD points at
    // the last word. For example "rangix-cli --format " gives three words and COMP_CWORD 2. Then
    // _rangix_cli runs and COMPREPLY is printed.
    bash.start(
        QStringLiteral("bash"),
        {QStringLiteral("-c"),
         QStringLiteral("source \"$1\"; COMP_WORDS=($2); [[ $2 == *' ' ]] && COMP_WORDS+=(''); "
                        "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _rangix_cli; "
                        "echo \"${COMPREPLY[*]}\""),
         QStringLiteral("completion"), installe(Completion), ligne});
    QVERIFY(bash.waitForFinished(30000));
    // trimmed drops the newline echo adds.
    QCOMPARE(QString::fromUtf8(bash.readAllStandardOutput()).trimmed(), propositions);
}

void TestInstallation::lAideDitOuEstLArchive() {
    // The folder an installed program keeps its data in, as the user writes it.
    qunsetenv("XDG_DATA_HOME");
    QStandardPaths::setTestModeEnabled(false);
    QString donnees = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(donnees.startsWith(QDir::homePath() + QLatin1Char('/')));
    // The path is written as the help writes it: if home is /home/u and the location is
    // /home/u/.local/share/X, the text sought is ~/.local/share/X/.
    donnees = QLatin1Char('~') + donnees.mid(QDir::homePath().size()) + QLatin1Char('/');
    const std::optional<QByteArray> aide =
        execute(installe(QStringLiteral("bin/rangix")), {QStringLiteral("--help")});
    QVERIFY(aide);
    QVERIFY2(QString::fromUtf8(*aide).contains(donnees), aide->constData());
}

void TestInstallation::compressesSansNomNiDate_data() {
    QTest::addColumn<QString>("chemin");
    QTest::newRow("page de manuel") << Manuel;
    QTest::newRow("changelog") << Changelog;
}

void TestInstallation::compressesSansNomNiDate() {
    QFETCH(QString, chemin);
    // gzip -9n: no file name (FLG.FNAME), no time (MTIME), best compression (XFL = 2).
    const QByteArray gz = lit(chemin);
    // A gzip header takes ten bytes, so every index read below lies inside it.
    QVERIFY(gz.size() > 10);
    QCOMPARE(gz.left(3), QByteArray("\x1f\x8b\x08"));
    QCOMPARE(gz.at(3) & 0x08, 0);
    QCOMPARE(gz.mid(4, 4), QByteArray(4, '\0'));
    QCOMPARE(int(gz.at(8)), 2);
}

void TestInstallation::licenceEtAdresse() {
    const QString metainfo = QString::fromUtf8(lit(Metainfo));
    const QString copyright = QString::fromUtf8(lit(Copyright));
    QVERIFY(copyright.startsWith(QStringLiteral(
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")));
    // The same licence, in SPDX words for AppStream and in Debian's for the package.
    QVERIFY(
        metainfo.contains(QStringLiteral("<project_license>GPL-3.0-or-later</project_license>")));
    QVERIFY(copyright.contains(QStringLiteral("\nLicense: GPL-3+\n")));
    QVERIFY(metainfo.contains(QStringLiteral("<url type=\"homepage\">https://")));
    QVERIFY(metainfo.contains(QStringLiteral("<screenshot type=\"default\">")));
}

void TestInstallation::paquetDebian() {
#ifdef CONSTRUCTION_SANITISEE
    QSKIP("construction sous sanitizers : son paquet dépendrait de leurs bibliothèques");
#endif
    // All three tools are needed; the first missing one skips the test.
    for (const char* outil : {"cpack", "dpkg-deb", "dpkg-shlibdeps"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(outil)).isEmpty())
            QSKIP(qPrintable(QString::fromLatin1(outil) + QStringLiteral(" n'est pas installé")));
    QTemporaryDir dossier;
    QVERIFY(dossier.isValid());
    QByteArray erreurs;
    // cpack reads the build folder's configuration and writes the package into the temporary
    // folder; its standard error becomes the failure message.
    const std::optional<QByteArray> cpack =
        execute(QStandardPaths::findExecutable(QStringLiteral("cpack")),
                {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                 QStringLiteral(DOSSIER_CONSTRUCTION "/CPackConfig.cmake"), QStringLiteral("-B"),
                 dossier.path()},
                &erreurs);
    QVERIFY2(cpack, erreurs.constData());
    const QStringList paquets =
        QDir(dossier.path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
    // Exactly one package is expected; more would leave the one to check uncertain.
    QCOMPARE(paquets.size(), 1);
    const QString deb = QDir(dossier.path()).filePath(paquets.constFirst());

    // Installed in a root of its own, it runs and finds its data.
    const QString racine = dossier.filePath(QStringLiteral("racine"));
    // dpkg-deb -x only unpacks the files under racine, installing nothing on the system.
    QVERIFY(execute(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb, racine}));
    for (const QString& chemin :
         {QStringLiteral("usr/bin/rangix"), QStringLiteral("usr/share/rangix/Rangix.Hlp"),
          QStringLiteral("usr/") + Manuel, QStringLiteral("usr/") + Copyright,
          QStringLiteral("usr/") + Changelog})
        QVERIFY2(QFileInfo(QDir(racine).filePath(chemin)).isFile(), qPrintable(chemin));
    const std::optional<QByteArray> version = execute(
        QDir(racine).filePath(QStringLiteral("usr/bin/rangix")), {QStringLiteral("--version")});
    // The unpacked program runs from its own tree, found by its path, and must print the same
    // version line as the installed one.
    QCOMPARE(version, std::optional<QByteArray>("Rangix " VERSION_PROJET "\n"));

    // It depends on the libraries the program links and on Qt's platform
    // plug-ins, and recommends nothing that brings more.
    const auto champ = [&](const char* nom) {
        const std::optional<QByteArray> valeur = execute(
            QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QString::fromLatin1(nom)});
        return valeur ? QString::fromUtf8(*valeur).trimmed() : QString();
    };
    const QStringList permis{QStringLiteral("libc6"),           QStringLiteral("libgcc-s1"),
                             QStringLiteral("libstdc++6"),      QStringLiteral("libqt6core6"),
                             QStringLiteral("libqt6gui6"),      QStringLiteral("libqt6widgets6"),
                             QStringLiteral("qt6-qpa-plugins"), QStringLiteral("zlib1g")};
    QStringList dependances;
    // Each entry's package name is its first word, so "libc6 (>= 2.34)" is checked as libc6,
    // whatever its version bound.
    for (const QString& dependance : champ("Depends").split(QLatin1Char(','))) {
        const QString nom = dependance.trimmed().section(QLatin1Char(' '), 0, 0);
        QVERIFY2(permis.contains(nom), qPrintable(dependance));
        dependances << nom;
    }
    // Being allowed is not enough: these three must also be present.
    for (const QString& nom : {QStringLiteral("libc6"), QStringLiteral("libqt6widgets6"),
                               QStringLiteral("qt6-qpa-plugins")})
        QVERIFY2(dependances.contains(nom), qPrintable(champ("Depends")));
    QCOMPARE(champ("Recommends"), QStringLiteral("qt6-translations-l10n"));
    // The package version is the project version followed by the Debian revision -1.
    QCOMPARE(champ("Version"), QStringLiteral(VERSION_PROJET "-1"));

    const QString lintian = QStandardPaths::findExecutable(QStringLiteral("lintian"));
    // Without lintian the test is skipped only after every check above has passed.
    if (lintian.isEmpty())
        QSKIP("lintian n'est pas installé : le paquet n'est pas passé à lintian");
    QProcess verification;
    verification.setProcessChannelMode(QProcess::MergedChannels);
    // lintian fails on errors only; its output is merged so the report shows everything.
    verification.start(lintian, {QStringLiteral("--fail-on"), QStringLiteral("error"), deb});
    QVERIFY(verification.waitForFinished(300000));
    const QByteArray rapport = verification.readAll();
    QVERIFY2(verification.exitCode() == 0, rapport.constData());
    // Any line starting with "E: " in the report fails the test, even if lintian's exit code was
    // zero.
    QVERIFY2(!rapport.contains("\nE: ") && !rapport.startsWith("E: "), rapport.constData());
}

int main(int argc, char** argv) {
    // The program's own application object, named as the program is.
    ApplicationRangix application(argc, argv);
    TestInstallation test;
    // Records this source's folder, so QtTest can find test data relative to it.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "TestInstallation.moc"
