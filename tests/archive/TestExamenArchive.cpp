/*
 * Checks that examining a long archive finds the first record that leaves the written form at the
 * same place however the file's buffers fall, and that repair drops only that record.
 * enregistrements builds many records in the program's form, with a very long multi-line comment
 * on every seventh. The test writes a clean file, then the same runs with a stray line between
 * them. It then compares record counts, byte offsets, line numbers, the loss description and the
 * two files repair leaves.
 */
#include "DossierTest.h"
#include "archive/ExamenArchive.h"
#include "archive/ReparationArchive.h"

#include <QtTest>

namespace {
// Records of some size, many of them: the examination goes through several
// buffers, and a long comment through the window of its own.
QByteArray enregistrements(int nombre, qsizetype commentaire) {
    QByteArray octets;
    // The catégorie holds a comma and long comments hold CR LF, so only the quoted form, not
    // commas or line ends, can delimit records; rubriques repeat every 40 records.
    for (int i = 0; i < nombre; ++i)
        octets += DossierTest::ligneBrute(
            {"Rubrique " + QByteArray::number(i % 40), "Catégorie, la " + QByteArray::number(i),
             "Contenu " + QByteArray::number(i), "Start", "D:\\f" + QByteArray::number(i),
             i % 7 == 0 ? QByteArray(commentaire, 'c') + "\r\nsuite" : QByteArray(), "CD"});
    return octets;
}
} // namespace

// Long archives: the place found does not depend on where the buffers end.
class TestExamenArchive : public QObject {
    Q_OBJECT
private slots:
    void loinDansUneLongueArchive_data();
    void loinDansUneLongueArchive();
};

void TestExamenArchive::loinDansUneLongueArchive_data() {
    QTest::addColumn<int>("avant");
    QTest::addColumn<int>("apres");
    QTest::addColumn<qsizetype>("commentaire");
    QTest::newRow("des milliers d'enregistrements") << 9000 << 3000 << qsizetype(40);
    // 5 << 20 gives a comment of 5 MiB on records 0, 7, 14 and so on of each run, longer than the
    // buffer.
    QTest::newRow("des commentaires plus longs que le tampon") << 30 << 20 << qsizetype(5 << 20);
}

void TestExamenArchive::loinDansUneLongueArchive() {
    QFETCH(int, avant);
    QFETCH(int, apres);
    QFETCH(qsizetype, commentaire);
    DossierTest dossier;
    const QByteArray debut = enregistrements(avant, commentaire);
    const QByteArray fin = enregistrements(apres, commentaire);
    const QString archive = dossier.chemin(QStringLiteral("a.arv"));

    dossier.ecrit(QStringLiteral("a.arv"), debut + fin);
    const ExamenArchive::Resultat entiere = ExamenArchive::examine(archive);
    QVERIFY(!entiere.ecart);
    QCOMPARE(entiere.enregistrements, avant + apres);

    // The stray line opens a quote that the next line closes, so counting stops after the avant
    // records and the gap starts at byte debut.size(), the stray's first byte.
    dossier.ecrit(QStringLiteral("a.arv"), debut + "\"perdue\r\n" + fin);
    const ExamenArchive::Resultat examen = ExamenArchive::examine(archive);
    QVERIFY(examen.ecart);
    QCOMPARE(examen.enregistrements, avant);
    QCOMPARE(examen.ecart->debutEnregistrement, debut.size());
    // The stray quote closes on the next line, where the form is left.
    QCOMPARE(examen.ligne, debut.count('\n') + 2);

    // Repair keeps every record but the lost one; its description gives the 1-based line where the
    // stray starts and the span debut.size() to debut.size() + 8, the nine bytes of "perdue plus
    // CR LF, both ends included.
    const ReparationArchive::Bilan bilan = ReparationArchive::repare(archive);
    QCOMPARE(bilan.gardes, avant + apres);
    QCOMPARE(bilan.nombrePertes, 1);
    QCOMPARE(bilan.pertes.constFirst().description(),
             QStringLiteral("ligne %1, octets %2 à %3 : « \"perdue »")
                 .arg(debut.count('\n') + 1)
                 .arg(debut.size())
                 .arg(debut.size() + 8));
    // The repaired archive is exactly the two runs joined, while the damaged bytes are kept whole
    // in a.arv.endommagee beside it.
    QCOMPARE(dossier.lit(QStringLiteral("a.arv")), debut + fin);
    QCOMPARE(dossier.lit(QStringLiteral("a.arv.endommagee")), debut + "\"perdue\r\n" + fin);
}

QTEST_MAIN(TestExamenArchive)
#include "TestExamenArchive.moc"
