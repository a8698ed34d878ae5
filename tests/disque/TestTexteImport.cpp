#include "archive/CodageArchive.h"
#include "disque/TexteImport.h"

#include <QDateTime>
#include <QtTest>

class TestTexteImport : public QObject {
    Q_OBJECT
private slots:
    void taille_data();
    void taille();
    void date_data();
    void date();
    void commentaireEnWindows1252();
    void nomFichier_data();
    void nomFichier();
    void sansExtension_data();
    void sansExtension();
    void refus_data();
    void refus();
};

namespace {
qint64 midi(int annee, int mois, int jour) {
    return QDateTime(QDate(annee, mois, jour), QTime(12, 0)).toSecsSinceEpoch();
}
} // namespace

void TestTexteImport::taille_data() {
    QTest::addColumn<qint64>("octets");
    QTest::addColumn<QString>("texte");
    QTest::newRow("rien") << qint64(0) << QStringLiteral("0 octet");
    QTest::newRow("un") << qint64(1) << QStringLiteral("1 octet");
    QTest::newRow("octets") << qint64(1023) << QStringLiteral("1023 octets");
    QTest::newRow("un Ko") << qint64(1024) << QStringLiteral("1,0 Ko");
    QTest::newRow("virgule") << qint64(1536) << QStringLiteral("1,5 Ko");
    QTest::newRow("arrondi vers le haut") << qint64(1048575) << QStringLiteral("1,0 Mo");
    QTest::newRow("Mo") << qint64(12897485) << QStringLiteral("12,3 Mo");
    QTest::newRow("Go") << qint64(3) * 1024 * 1024 * 1024 << QStringLiteral("3,0 Go");
}

void TestTexteImport::taille() {
    QFETCH(qint64, octets);
    QFETCH(QString, texte);
    QCOMPARE(TexteImport::taille(octets), texte);
}

void TestTexteImport::date_data() {
    QTest::addColumn<qint64>("secondes");
    QTest::addColumn<QString>("texte");
    QTest::newRow("mars") << midi(1999, 3, 2) << QStringLiteral("2 mars 1999");
    QTest::newRow("premier") << midi(2000, 1, 1) << QStringLiteral("1er janvier 2000");
    QTest::newRow("accent") << midi(2003, 8, 15) << QStringLiteral("15 août 2003");
    QTest::newRow("décembre") << midi(1999, 12, 31) << QStringLiteral("31 décembre 1999");
    QTest::newRow("février") << midi(1996, 2, 29) << QStringLiteral("29 février 1996");
}

void TestTexteImport::date() {
    QFETCH(qint64, secondes);
    QFETCH(QString, texte);
    QCOMPARE(TexteImport::date(secondes), texte);
}

void TestTexteImport::commentaireEnWindows1252() {
    const QString texte = TexteImport::commentaire(12897485, midi(1999, 3, 2));
    QCOMPARE(texte, QStringLiteral("12,3 Mo \u2014 2 mars 1999"));
    // The dash is in the code page: it is stored as one byte, not altered.
    QCOMPARE(CodageArchive::encode(texte), QByteArray("12,3 Mo \x97 2 mars 1999"));
    QVERIFY(TexteImport::refus(texte, QStringLiteral("le commentaire")).isEmpty());
}

void TestTexteImport::nomFichier_data() {
    QTest::addColumn<QString>("prefixe");
    QTest::addColumn<QString>("relatif");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("racine") << QString() << QStringLiteral("setup.exe")
                            << QStringLiteral("D:\\setup.exe");
    QTest::newRow("dossiers") << QString() << QStringLiteral("Été 98/Sous dossier/a b.txt")
                              << QStringLiteral("D:\\Été 98\\Sous dossier\\a b.txt");
    QTest::newRow("dossier lu sous la racine")
        << QStringLiteral("Été 98/") << QStringLiteral("Sous dossier/a b.txt")
        << QStringLiteral("D:\\Été 98\\Sous dossier\\a b.txt");
}

void TestTexteImport::nomFichier() {
    QFETCH(QString, prefixe);
    QFETCH(QString, relatif);
    QFETCH(QString, attendu);
    QCOMPARE(TexteImport::nomFichier(prefixe + relatif), attendu);
    // The text kept from a longer path before holds none of it after.
    QString sortie = QStringLiteral("E:/un chemin plus long que tous les autres/x");
    TexteImport::nomFichier(prefixe, relatif, sortie);
    QCOMPARE(sortie, attendu);
}

void TestTexteImport::sansExtension_data() {
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("simple") << QStringLiteral("Doom.exe") << QStringLiteral("Doom");
    QTest::newRow("deux points") << QStringLiteral("a.tar.gz") << QStringLiteral("a.tar");
    QTest::newRow("sans") << QStringLiteral("LISEZMOI") << QStringLiteral("LISEZMOI");
    QTest::newRow("caché") << QStringLiteral(".profil") << QStringLiteral(".profil");
    QTest::newRow("espaces") << QStringLiteral("Lettre à Zoé.txt")
                             << QStringLiteral("Lettre à Zoé");
}

void TestTexteImport::sansExtension() {
    QFETCH(QString, nom);
    QFETCH(QString, attendu);
    QCOMPARE(TexteImport::sansExtension(nom), attendu);
}

void TestTexteImport::refus_data() {
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("raison");
    QTest::newRow("accents") << QStringLiteral("Été à Noël œuvre €") << QString();
    QTest::newRow("guillemet") << QStringLiteral("Citation \"x\"")
                               << QStringLiteral("guillemet (\") dans le nom");
    QTest::newRow("bonhomme") << QStringLiteral("Neige \u2603 ici")
                              << QStringLiteral(
                                     "caractère « \u2603 » hors Windows-1252 dans le nom");
    QTest::newRow("hors du plan de base")
        << QStringLiteral("a\U0001F600b")
        << QStringLiteral("caractère « \U0001F600 » hors Windows-1252 dans le nom");
    QTest::newRow("octet illisible")
        << QStringLiteral("x\uFFFD")
        << QStringLiteral("caractère « \uFFFD » hors Windows-1252 dans le nom");
}

void TestTexteImport::refus() {
    QFETCH(QString, texte);
    QFETCH(QString, raison);
    QCOMPARE(TexteImport::refus(texte, QStringLiteral("le nom")), raison);
}

QTEST_GUILESS_MAIN(TestTexteImport)
#include "TestTexteImport.moc"
