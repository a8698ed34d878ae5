#include "archive/ReserveNoms.h"

#include <QtTest>

class TestReserveNoms : public QObject {
    Q_OBJECT
private slots:
    void chaqueNomUneFois();
    void nouveauUneSeuleFois();
};

void TestReserveNoms::chaqueNomUneFois() {
    ReserveNoms reserve;
    QList<std::int32_t> numeros;
    for (int i = 0; i < 1000; ++i)
        numeros << reserve.ajoute(QByteArray::number(i % 300));
    QCOMPARE(reserve.nombre(), 300);
    QCOMPARE(numeros[0], numeros[300]);
    QCOMPARE(reserve.texte(numeros[299]), QStringLiteral("299"));
    QVERIFY(numeros[1] != numeros[2]);
}

// Met again, in a row or later, a name is no longer new.
void TestReserveNoms::nouveauUneSeuleFois() {
    ReserveNoms reserve;
    QList<bool> nouveaux;
    for (const char* nom : {"b", "b", "a", "b", "", "a", "", "c"})
        nouveaux << reserve.nouveau(nom);
    QCOMPARE(nouveaux, (QList<bool>{true, false, true, false, true, false, false, true}));
    QCOMPARE(reserve.nombre(), 4);
}

QTEST_GUILESS_MAIN(TestReserveNoms)
#include "TestReserveNoms.moc"
