/*
 * Checks the count command, which shows one message titled Compter giving the numbers of rubrique,
 * category and content records and their total, separated by CR LF. Each test starts the window on
 * given records, queues an Ok answer and triggers the command through the menu action or by
 * calling Compter() directly.
 */
#include "BancPrincipal.h"
#include "bureau/Dialogues.h"
#include "fenetres/principale/FeuillePrincipale.h"

#include <QAction>
#include <QtTest>

class TestCompter : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void compte_data();
    void compte();
    void leChoixNeChangeRien();
    void audelaDe32767();
    void archiveIllisible();
};

void TestCompter::compte_data() {
    QTest::addColumn<QList<QStringList>>("enregistrements");
    QTest::addColumn<QString>("message");
    QTest::newRow("archive vide") << QList<QStringList>{}
                                  << QStringLiteral(
                                         "Rubrique :0\r\ncategorie :0\r\ncontenu :0\r\ntotal :0");
    QTest::newRow("une rubrique") << QList<QStringList>{{QStringLiteral("Jeux")}}
                                  << QStringLiteral(
                                         "Rubrique :1\r\ncategorie :0\r\ncontenu :0\r\ntotal :1");
    // Duplicates are counted each time. Bureau and Art, which have no one-field record of their
    // own, are not counted as rubriques. Each of the 8 records adds one to the total.
    QTest::newRow("chaque sorte, doublons comptés, rubrique sans fiche non comptée")
        << QList<QStringList>{{QStringLiteral("Jeux")},
                              {QStringLiteral("Jeux"), QStringLiteral("Action")},
                              {QStringLiteral("Jeux"), QStringLiteral("Action"),
                               QStringLiteral("Doom")},
                              {QStringLiteral("Jeux"), QStringLiteral("Action"),
                               QStringLiteral("Doom")},
                              {QStringLiteral("Bureau"), QStringLiteral("Textes"),
                               QStringLiteral("Lettre")},
                              {QString(), QStringLiteral("Sans"), QStringLiteral("Rubrique")},
                              {QStringLiteral("Vide"), QString(), QStringLiteral("ignoré")},
                              {QStringLiteral("Art"), QStringLiteral("Peinture")}}
        << QStringLiteral("Rubrique :2\r\ncategorie :2\r\ncontenu :4\r\ntotal :8");
}

void TestCompter::compte() {
    QFETCH(QList<QStringList>, enregistrements);
    QFETCH(QString, message);
    BancPrincipal banc;
    banc.demarre(enregistrements);
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    banc.feuille->findChild<QAction*>(QStringLiteral("Menucontenucompter"))->trigger();
    QCOMPARE(banc.dialogues.messages(), QStringList{QStringLiteral("Compter|0|") + message});
    VERIFIE_DIALOGUES(banc);
}

// The count does not depend on the chosen rubrique: the message after switching to "B" matches the
// first one.
void TestCompter::leChoixNeChangeRien() {
    BancPrincipal banc;
    banc.demarre({{QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1")},
                  {QStringLiteral("B"), QStringLiteral("y")}});
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    banc.feuille->Compter();
    banc.feuille->choisit(ListesCatalogue::Rubriques, 1);
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    banc.feuille->Compter();
    QCOMPARE(banc.dialogues.messages().at(0), banc.dialogues.messages().at(1));
    VERIFIE_DIALOGUES(banc);
}

// 40000 content records under one rubrique, written before the window starts, check that counts
// above 32767 are shown in full.
void TestCompter::audelaDe32767() {
    BancPrincipal banc;
    QByteArray octets = BancPrincipal::lignes({{QStringLiteral("Jeux")}});
    const QByteArray contenu = BancPrincipal::lignes(
        {{QStringLiteral("Jeux"), QStringLiteral("Tout"), QStringLiteral("x")}});
    for (int i = 0; i < 40000; ++i)
        octets += contenu;
    banc.dossier.ecrit(QStringLiteral("Archive.arv"), octets);
    banc.demarreAvec({});
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    banc.feuille->Compter();
    QCOMPARE(banc.dialogues.messages(),
             QStringList{QStringLiteral(
                 "Compter|0|Rubrique :1\r\ncategorie :0\r\ncontenu :40000\r\ntotal :40001")});
}

// The file is replaced after the window started, so the command reads the archive as it is on disk
// at that moment. An unterminated quoted field gives an error message in place of the counts.
void TestCompter::archiveIllisible() {
    BancPrincipal banc;
    banc.demarre({});
    banc.dossier.ecrit(QStringLiteral("Archive.arv"), "\"Jeux\",\"coupé");
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    banc.feuille->Compter();
    QCOMPARE(banc.dialogues.messages(),
             QStringList{QStringLiteral("Compter|16|Fin de fichier inattendue dans Archive.arv")});
    VERIFIE_DIALOGUES(banc);
}

// Runs after each test and fails it with one line per problem the scripted dialogs report.
void TestCompter::cleanup() {
    const QStringList problemes = DialoguesScriptes::problemesRestants();
    QVERIFY2(problemes.isEmpty(), qPrintable(problemes.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestCompter)
#include "TestCompter.moc"
