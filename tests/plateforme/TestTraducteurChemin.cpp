#include "plateforme/ErreurRangix.h"
#include "plateforme/TraducteurChemin.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
using R = QStringList;

// The discs of the table: each folder of the temporary folder is a volume.
const QStringList FichiersSurLesDisques{
    QStringLiteral("cd3/Jeux/Setup.EXE"),     QStringLiteral("cd3/Jeux/Lisez Moi.txt"),
    QStringLiteral("cle/doc/a.txt"),          QStringLiteral("cle/doc/A.TXT.bak"),
    QStringLiteral("systeme/Jeux/Setup.EXE"), QStringLiteral("double/Fichier.txt"),
    QStringLiteral("double/FICHIER.txt"),
};

// "folder:label:1" for a removable volume, ":0" for a fixed one.
QList<VolumesMontes::Volume> volumes(const QString& racine, const QStringList& descriptions) {
    QList<VolumesMontes::Volume> liste;
    for (const QString& d : descriptions) {
        const QStringList champs = d.split(QLatin1Char(':'));
        liste << VolumesMontes::Volume{QDir(racine).filePath(champs[0]), champs[1],
                                       champs[2] == QStringLiteral("1")};
    }
    return liste;
}
} // namespace

class TestTraducteurChemin : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void traduit_data();
    void traduit();
    void estCheminDeDisque_data();
    void estCheminDeDisque();

private:
    QTemporaryDir m_disques;
};

void TestTraducteurChemin::initTestCase() {
    QVERIFY(m_disques.isValid());
    for (const QString& f : FichiersSurLesDisques) {
        const QString chemin = m_disques.filePath(f);
        QVERIFY(QDir().mkpath(QFileInfo(chemin).path()));
        QFile fichier(chemin);
        QVERIFY(fichier.open(QIODevice::WriteOnly));
    }
}

void TestTraducteurChemin::traduit_data() {
    QTest::addColumn<QStringList>("volumes");
    QTest::addColumn<QString>("nomFichier");
    QTest::addColumn<QString>("nomCd");
    // The path under the temporary folder, or "!" and the error's description.
    QTest::addColumn<QString>("attendu");

    const R deuxAmovibles{QStringLiteral("cd3:CD3:1"), QStringLiteral("cle:USB:1"),
                          QStringLiteral("systeme:racine:0")};
    QTest::newRow("étiquette exacte") << deuxAmovibles << "D:\\Jeux\\Setup.EXE"
                                      << "CD3"
                                      << "cd3/Jeux/Setup.EXE";
    QTest::newRow("majuscules de l'étiquette et des noms") << deuxAmovibles << "d:\\JEUX\\setup.exe"
                                                           << "cd3"
                                                           << "cd3/Jeux/Setup.EXE";
    QTest::newRow("espaces dans le nom") << deuxAmovibles << "D:\\jeux\\LISEZ MOI.TXT"
                                         << "Cd3"
                                         << "cd3/Jeux/Lisez Moi.txt";
    QTest::newRow("barres obliques et séparateurs doublés")
        << deuxAmovibles << "D:/Jeux//\\Setup.EXE"
        << "CD3"
        << "cd3/Jeux/Setup.EXE";
    QTest::newRow("racine du disque") << deuxAmovibles << "D:\\"
                                      << "CD3"
                                      << "cd3";
    QTest::newRow("l'étiquette l'emporte sur un disque fixe")
        << R{QStringLiteral("systeme:CD3:0"), QStringLiteral("cle:USB:1")} << "D:\\Jeux\\Setup.EXE"
        << "CD3"
        << "systeme/Jeux/Setup.EXE";
    QTest::newRow("le seul disque amovible")
        << R{QStringLiteral("systeme::0"), QStringLiteral("cle:USB:1")} << "E:\\DOC\\a.txt"
        << "Autre nom"
        << "cle/doc/a.txt";
    QTest::newRow("nom de CD vide, un seul disque amovible")
        << R{QStringLiteral("systeme::0"), QStringLiteral("cle::1")} << "E:\\doc\\A.txt"
        << ""
        << "cle/doc/a.txt";
    QTest::newRow("le nom exact avant les autres casses")
        << R{QStringLiteral("double:D:1")} << "D:\\FICHIER.txt"
        << "D"
        << "double/FICHIER.txt";
    QTest::newRow("deux disques amovibles, aucun ne porte le nom")
        << deuxAmovibles << "D:\\Jeux\\Setup.EXE"
        << "CD9"
        << "!Le disque « CD9 » n'est pas monté";
    QTest::newRow("aucun disque") << R() << "D:\\Jeux\\Setup.EXE"
                                  << "CD3"
                                  << "!Le disque « CD3 » n'est pas monté";
    QTest::newRow("seulement des disques fixes")
        << R{QStringLiteral("systeme:racine:0")} << "D:\\Jeux\\Setup.EXE"
        << "CD3"
        << "!Le disque « CD3 » n'est pas monté";
    QTest::newRow("fichier absent du disque")
        << deuxAmovibles << "D:\\Jeux\\absent.exe"
        << "CD3"
        << "!Le fichier « D:\\Jeux\\absent.exe » est introuvable sur le disque « CD3 »";
    QTest::newRow("fichier absent du seul disque amovible, autre que celui demandé")
        << R{QStringLiteral("systeme:racine:0"), QStringLiteral("cle:CDJEUX3:1")}
        << "D:\\Jeux\\absent.exe"
        << "JEUX95"
        << "!Le fichier « D:\\Jeux\\absent.exe » est introuvable sur le disque « CDJEUX3 » ; le "
           "disque « JEUX95 » n'est pas monté";
    QTest::newRow("fichier absent d'un disque sans étiquette, autre que celui demandé")
        << R{QStringLiteral("cle::1")} << "D:\\absent.exe"
        << "JEUX95"
        << "!Le fichier « D:\\absent.exe » est introuvable sur le disque « <disques>/cle » ; le "
           "disque « JEUX95 » n'est pas monté";
    QTest::newRow("fichier absent du seul disque amovible, sans nom de CD")
        << R{QStringLiteral("cle:CDJEUX3:1")} << "D:\\absent.exe"
        << ""
        << "!Le fichier « D:\\absent.exe » est introuvable sur le disque « CDJEUX3 »";
    QTest::newRow("on ne sort pas du disque")
        << deuxAmovibles << "D:\\..\\systeme\\Jeux\\Setup.EXE"
        << "CD3"
        << "!Le fichier « D:\\..\\systeme\\Jeux\\Setup.EXE » est introuvable sur le disque "
           "« CD3 »";
}

void TestTraducteurChemin::traduit() {
    QFETCH(QStringList, volumes);
    QFETCH(QString, nomFichier);
    QFETCH(QString, nomCd);
    QFETCH(QString, attendu);
    attendu.replace(QStringLiteral("<disques>"), m_disques.path());
    const TraducteurChemin traducteur(::volumes(m_disques.path(), volumes));
    try {
        const QString chemin = traducteur.traduit(nomFichier, nomCd);
        QVERIFY2(!attendu.startsWith(QLatin1Char('!')), qPrintable(chemin));
        QCOMPARE(chemin, m_disques.filePath(attendu));
    } catch (const ErreurRangix& erreur) {
        QCOMPARE(QLatin1Char('!') + erreur.description(), attendu);
        QCOMPARE(erreur.numero(), erreur.description().startsWith(QStringLiteral("Le disque"))
                                      ? int(ErreurRangix::DisqueNonPret)
                                      : int(ErreurRangix::FichierIntrouvable));
    }
}

void TestTraducteurChemin::estCheminDeDisque_data() {
    QTest::addColumn<QString>("nomFichier");
    QTest::addColumn<bool>("attendu");
    QTest::newRow("D:\\") << "D:\\jeux\\setup.exe" << true;
    QTest::newRow("minuscule") << "e:\\a.txt" << true;
    QTest::newRow("barre oblique") << "D:/a.txt" << true;
    QTest::newRow("sans séparateur") << "D:a.txt" << false;
    QTest::newRow("chemin Linux") << "/media/cd/a.txt" << false;
    QTest::newRow("relatif") << "jeux\\a.txt" << false;
    QTest::newRow("partage réseau") << "\\\\serveur\\a.txt" << false;
    QTest::newRow("chiffre") << "1:\\a.txt" << false;
    QTest::newRow("vide") << "" << false;
}

void TestTraducteurChemin::estCheminDeDisque() {
    QFETCH(QString, nomFichier);
    QFETCH(bool, attendu);
    QCOMPARE(TraducteurChemin::estCheminDeDisque(nomFichier), attendu);
}

QTEST_GUILESS_MAIN(TestTraducteurChemin)
#include "TestTraducteurChemin.moc"
