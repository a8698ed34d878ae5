/*
 * Runs the archive reader and writer over generated archives of several megabytes. A
 * read-then-write copy must reproduce the file byte for byte. A deletion must rewrite only the
 * records it touches and leave every other byte as it was. Fields whose special characters sit at
 * the first or last place of a block must decode the same. GenerateurArchive writes the large
 * files, and DossierTest holds them and reads them back.
 */
#include "DossierTest.h"
#include "GenerateurArchive.h"
#include "archive/EcrivainArchive.h"
#include "archive/LecteurArchive.h"
#include "archive/ModuleArchive.h"

#include <QtTest>

class TestGrandesArchives : public QObject {
    Q_OBJECT
private slots:
    void relueEtRecritOctetPourOctet();
    void effacerNeChangeQueLesEnregistrementsVises();
    void decodageAuxBordsDesBlocs_data();
    void decodageAuxBordsDesBlocs();
};

void TestGrandesArchives::relueEtRecritOctetPourOctet() {
    DossierTest dossier;
    GenerateurArchive::genere(dossier.chemin(QStringLiteral("grande.arv")), 7, 40000);
    const QByteArray original = dossier.lit(QStringLiteral("grande.arv"));
    QVERIFY(original.size() > 4 * 1000 * 1000);
    {
        // A 4096-byte buffer against a file of more than 4 MB makes records cross buffer ends many
        // times.
        LecteurArchive lecteur(dossier.chemin(QStringLiteral("grande.arv")), 4096);
        EcrivainArchive ecrivain(dossier.chemin(QStringLiteral("copie.arv")),
                                 EcrivainArchive::Mode::DepuisVide);
        Enregistrement e;
        while (!lecteur.finFichier()) {
            lecteur.lit(e);
            ecrivain.ecrit(e);
        }
        ecrivain.ferme();
    }
    QCOMPARE(dossier.lit(QStringLiteral("copie.arv")), original);
}

void TestGrandesArchives::effacerNeChangeQueLesEnregistrementsVises() {
    DossierTest dossier;
    GenerateurArchive::genere(dossier.chemin(QStringLiteral("grande.arv")), 11, 20000);
    // A record written by hand, bare words and spaces, among the program's own.
    const QByteArray aLaMain = "  Main , libre,  x  ,a,b,c,d\r\n";
    const QByteArray original = dossier.lit(QStringLiteral("grande.arv"));
    // Puts the hand-written record just after the first CR LF found past the file's middle.
    const qsizetype milieu = original.indexOf("\r\n", original.size() / 2) + 2;
    dossier.ecrit(QStringLiteral("a.arv"), original.left(milieu) + aLaMain + original.mid(milieu));

    // Deleting a content that does not exist deletes nothing, yet the rewrite turns the
    // hand-written line into the quoted form with its spaces trimmed, while every generated record
    // keeps its bytes.
    ModuleArchive::EffaceContenu(QStringLiteral("a.arv"), QStringLiteral("absente"),
                                 QStringLiteral("absente"), QStringLiteral("absent"));
    QCOMPARE(dossier.lit(QStringLiteral("a.arv")),
             original.left(milieu) + "\"Main\",\"libre\",\"x\",\"a\",\"b\",\"c\",\"d\"\r\n" +
                 original.mid(milieu));

    // Deleting rubrique Main removes only that one record, which gives back the generated file
    // exactly.
    ModuleArchive::EffaceRubrique(QStringLiteral("a.arv"), QStringLiteral("Main"));
    QCOMPARE(dossier.lit(QStringLiteral("a.arv")), original);
}

void TestGrandesArchives::decodageAuxBordsDesBlocs_data() {
    QTest::addColumn<QString>("champ");
    // Lengths around 8, 16 and 32 put €, œ or é at the first or last place of a possible block,
    // with a pure Latin-1 field of the same length for comparison.
    for (int longueur : {1, 7, 8, 9, 15, 16, 17, 31, 32, 33}) {
        const QString base(longueur, QLatin1Char('a'));
        QTest::addRow("%d, € au début", longueur) << QStringLiteral("€") + base.mid(1);
        QTest::addRow("%d, œ à la fin", longueur) << base.left(longueur - 1) + QStringLiteral("œ");
        QTest::addRow("%d, é partout", longueur) << QString(longueur, QChar(0xE9));
        QTest::addRow("%d, Latin-1 seul", longueur) << base;
    }
}

void TestGrandesArchives::decodageAuxBordsDesBlocs() {
    QFETCH(QString, champ);
    DossierTest dossier;
    // The field stands alone; its neighbours hold the bytes 0x80-0x9F that a
    // block read past its end meets.
    const QStringList champs{
        QStringLiteral("R"), champ, QStringLiteral("Š€œ‰™"), QStringLiteral("x"), champ,
        QString(),           champ};
    dossier.ecrit(QStringLiteral("a.arv"), DossierTest::ligne(champs) + DossierTest::ligne(champs));
    LecteurArchive lecteur(dossier.chemin(QStringLiteral("a.arv")));
    Enregistrement e;
    // Two identical records, so the second read starts in the middle of the file after the first
    // has already filled buffers.
    for (int fois = 0; fois < 2; ++fois) {
        lecteur.lit(e);
        QCOMPARE(e.Categorie, champ);
        QCOMPARE(e.Contenu, QStringLiteral("Š€œ‰™"));
        QCOMPARE(e.NomFichier, champ);
        QCOMPARE(e.Commentaire, QString());
        QCOMPARE(e.NomCd, champ);
    }
    QVERIFY(lecteur.finFichier());
}

QTEST_GUILESS_MAIN(TestGrandesArchives)
#include "TestGrandesArchives.moc"
