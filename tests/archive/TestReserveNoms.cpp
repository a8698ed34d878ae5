#include "archive/CodageArchive.h"
#include "archive/OrdreNoms.h"
#include "recherche/OrdreRapide.h"
#include "recherche/ReserveNoms.h"

#include <QtTest>

class TestOrdreRapide : public QObject {
    Q_OBJECT
private slots:
    void memeOrdreQueLaFenetrePrincipale_data();
    void memeOrdreQueLaFenetrePrincipale();
    void chaqueNomUneFois();
};

void TestOrdreRapide::memeOrdreQueLaFenetrePrincipale_data() {
    QTest::addColumn<QStringList>("noms");
    QTest::newRow("casse et accents")
        << QStringList{QStringLiteral("été"),   QStringLiteral("Été"),  QStringLiteral("ete"),
                       QStringLiteral("Ete"),   QStringLiteral("étés"), QStringLiteral("eté"),
                       QStringLiteral("ETE"),   QStringLiteral("été "), QStringLiteral("Zèbre"),
                       QStringLiteral("zebre"), QStringLiteral("a"),    QStringLiteral("À")};
    QTest::newRow("préfixes et vides") << QStringList{
        QStringLiteral("Doom 2"), QStringLiteral("Doom"),        QString(),
        QStringLiteral("Doo"),    QStringLiteral("Doom, copie"), QStringLiteral("Doom-2"),
        QStringLiteral("doom")};
    QTest::newRow("ligatures, chiffres et signes") << QStringList{
        QStringLiteral("œuvre"),    QStringLiteral("oeuvre"), QStringLiteral("of"),
        QStringLiteral("Œuvre"),    QStringLiteral("n°10"),   QStringLiteral("n°2"),
        QStringLiteral("n° 3"),     QStringLiteral("ß"),      QStringLiteral("ss"),
        QStringLiteral("st"),       QStringLiteral("½"),      QStringLiteral("1"),
        QStringLiteral("a\u00ADb"), QStringLiteral("ab"),     QStringLiteral("æther"),
        QStringLiteral("aether"),   QStringLiteral("€uro"),   QStringLiteral("(x)"),
        QStringLiteral("_x"),       QStringLiteral("x")};
}

void TestOrdreRapide::memeOrdreQueLaFenetrePrincipale() {
    QFETCH(QStringList, noms);
    ReserveNoms reserve;
    for (const QString& n : noms)
        reserve.ajoute(CodageArchive::encode(n));
    QStringList obtenu;
    for (std::int32_t numero : OrdreRapide::ordonne(reserve))
        obtenu << reserve.texte(numero);
    QStringList attendu = noms;
    OrdreNoms::trie(attendu);
    QCOMPARE(obtenu, attendu);
}

void TestOrdreRapide::chaqueNomUneFois() {
    ReserveNoms reserve;
    QList<std::int32_t> numeros;
    for (int i = 0; i < 1000; ++i)
        numeros << reserve.ajoute(QByteArray::number(i % 300));
    QCOMPARE(reserve.nombre(), 300);
    QCOMPARE(numeros[0], numeros[300]);
    QCOMPARE(reserve.texte(numeros[299]), QStringLiteral("299"));
    QVERIFY(numeros[1] != numeros[2]);
}

QTEST_MAIN(TestOrdreRapide)
#include "TestOrdreRapide.moc"
