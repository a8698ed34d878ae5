#include "archive/Texte.h"

#include <QtTest>

class TestTexte : public QObject {
    Q_OBJECT
private slots:
    void refuses_data();
    void refuses();
};

void TestTexte::refuses_data() {
    QTest::addColumn<QString>("texte");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("premier");
    QTest::addColumn<QString>("propre");
    QTest::addColumn<int>("nouvellePosition");
    QTest::newRow("rien à ôter") << QStringLiteral("Éléphant € œ\u00A0") << 3 << QString()
                                 << QStringLiteral("Éléphant € œ\u00A0") << 3;
    QTest::newRow("guillemets") << QStringLiteral("a\"b\"c") << 4 << QStringLiteral("\"")
                                << QStringLiteral("abc") << 2;
    QTest::newRow("lettres d'ailleurs")
        << QStringLiteral("Łódź") << 4 << QStringLiteral("Ł") << QStringLiteral("ód") << 2;
    QTest::newRow("flèche et idéogrammes")
        << QStringLiteral("a→日本b") << 1 << QStringLiteral("→") << QStringLiteral("ab") << 1;
    QTest::newRow("hors du plan de base")
        << QStringLiteral("x🎮y") << 3 << QStringLiteral("🎮") << QStringLiteral("xy") << 1;
    QTest::newRow("caret au milieu d'un caractère ôté")
        << QStringLiteral("x🎮y") << 2 << QStringLiteral("🎮") << QStringLiteral("xy") << 1;
}

void TestTexte::refuses() {
    QFETCH(QString, texte);
    QFETCH(int, position);
    QFETCH(QString, premier);
    QFETCH(QString, propre);
    QFETCH(int, nouvellePosition);
    QCOMPARE(Texte::premierRefuse(texte), premier);
    qsizetype p = position;
    QCOMPARE(Texte::sansRefuses(texte, &p), propre);
    QCOMPARE(p, qsizetype(nouvellePosition));
}

QTEST_APPLESS_MAIN(TestTexte)
#include "TestTexte.moc"
