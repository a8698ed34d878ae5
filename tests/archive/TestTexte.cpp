#include "archive/CodageArchive.h"
#include "archive/Texte.h"

#include <QtTest>

class TestTexte : public QObject {
    Q_OBJECT
private slots:
    void refuses_data();
    void refuses();
    void affiche_data();
    void affiche();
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

void TestTexte::affiche_data() {
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("attendu");
    const qsizetype n = Texte::LongueurAffichee;
    const QString e = QStringLiteral("é");
    const QChar points(0x2026);
    QTest::newRow("court") << QStringLiteral("Élève") << QStringLiteral("Élève");
    QTest::newRow("tout juste") << e.repeated(n) << e.repeated(n);
    QTest::newRow("un de trop") << e.repeated(n + 1) << e.repeated(n) + points;
    QTest::newRow("des millions") << e.repeated(3000000) << e.repeated(n) + points;
    // Characters the archive cannot hold: the text alone.
    QTest::newRow("paire de substitution coupée")
        << e.repeated(n - 1) + QStringLiteral("🎮x") << e.repeated(n - 1) + points;
    QTest::newRow("paire de substitution gardée")
        << e.repeated(n - 2) + QStringLiteral("🎮x") << e.repeated(n - 2) + QStringLiteral("🎮…");
}

// A list draws the beginning of a long name; the archive's bytes give the
// same text as the decoded name.
void TestTexte::affiche() {
    QFETCH(QString, texte);
    QFETCH(QString, attendu);
    QCOMPARE(Texte::affiche(texte), attendu);
    if (Texte::refuses(texte).isEmpty())
        QCOMPARE(Texte::affiche(QByteArrayView(CodageArchive::encode(texte))), attendu);
}

QTEST_APPLESS_MAIN(TestTexte)
#include "TestTexte.moc"
