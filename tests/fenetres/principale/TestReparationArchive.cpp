#include "BancPrincipal.h"
#include "CatalogueLigne.h"
#include "bureau/Dialogues.h"
#include "fenetres/principale/FeuillePrincipale.h"

#include <QAction>
#include <QtTest>

namespace {
using R = QStringList;

const QByteArray Perdue = "Ligne perdue\r\n";

// Art, a stray line, then Jeux with one of its catégories.
QByteArray endommagee() {
    return BancPrincipal::lignes({{QStringLiteral("Art")}}) + Perdue +
           BancPrincipal::lignes(
               {{QStringLiteral("Jeux")}, {QStringLiteral("Jeux"), QStringLiteral("Action")}});
}

QByteArray reparee() {
    return BancPrincipal::lignes({{QStringLiteral("Art")},
                                  {QStringLiteral("Jeux")},
                                  {QStringLiteral("Jeux"), QStringLiteral("Action")}});
}

QString question(const QString& archive) {
    return BancPrincipal::questionReparation(
        archive,
        QStringLiteral("à la ligne 2, octet %1, après 1 enregistrement entier")
            .arg(BancPrincipal::lignes({{QStringLiteral("Art")}}).size()),
        QStringLiteral("cette ligne n'est pas un enregistrement, elle ne commence pas par un "
                       "guillemet"));
}

QString reparation(const QString& archive) {
    const qsizetype octet = BancPrincipal::lignes({{QStringLiteral("Art")}}).size();
    return QStringLiteral("Archive réparée|0|L'archive %1 est réparée : 3 enregistrements "
                          "gardés, 1 passage laissé de côté.\r\n\r\nLaissé de côté :\r\n- ligne "
                          "2, octets %2 à %3 : « Ligne perdue »\r\n\r\nL'archive endommagée est "
                          "gardée telle quelle sous %1.endommagee.")
        .arg(archive)
        .arg(octet)
        .arg(octet + Perdue.size() - 1);
}

void declenche(BancPrincipal& banc, const char* action) {
    banc.feuille->findChild<QAction*>(QString::fromLatin1(action))->trigger();
}

// After the question: Non leaves the damaged file alone and the default
// archive in use; Oui opens the repaired archive, the damaged one kept beside it.
void verifieIssue(BancPrincipal& banc, const QString& archive, int reponse, R messages) {
    if (reponse == Dialogues::ReponseNon) {
        QCOMPARE(banc.dialogues.messages(), messages);
        QCOMPARE(banc.feuille->cheminArchive(), QStringLiteral("Archive.arv"));
        QCOMPARE(banc.rubriques(), R{QStringLiteral("Défaut")});
        QCOMPARE(banc.dossier.lit(QStringLiteral("cd.arv")), endommagee());
        QVERIFY(!banc.dossier.existe(QStringLiteral("cd.arv.endommagee")));
        return;
    }
    QCOMPARE(banc.dialogues.messages(), messages << reparation(archive));
    QCOMPARE(banc.feuille->cheminArchive(), archive);
    QCOMPARE(banc.rubriques(), (R{QStringLiteral("Art"), QStringLiteral("Jeux")}));
    QCOMPARE(banc.dossier.lit(QStringLiteral("cd.arv")), reparee());
    QCOMPARE(banc.dossier.lit(QStringLiteral("cd.arv.endommagee")), endommagee());
    // The repaired archive is the run's point of return.
    QCOMPARE(banc.dossier.lit(QStringLiteral("cd.Tmp")), reparee());
}
} // namespace

// The window offers to repair an archive it cannot read, then opens it.
class TestReparationArchive : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void auDemarrage_data();
    void auDemarrage();
    void aLOuverture_data();
    void aLOuverture();
    void laLigneDeCommandeAttendQueLaFenetreLaLache();
};

void TestReparationArchive::cleanup() {
    QVERIFY(DialoguesScriptes::problemesRestants().isEmpty());
}

void TestReparationArchive::auDemarrage_data() {
    QTest::addColumn<bool>("commeLeProgramme");
    QTest::addColumn<int>("reponse");
    for (const bool anticipe : {false, true}) {
        const char* suffixe = anticipe ? ", comme le programme" : "";
        QTest::addRow("oui%s", suffixe) << anticipe << int(Dialogues::ReponseOui);
        QTest::addRow("non%s", suffixe) << anticipe << int(Dialogues::ReponseNon);
    }
}

void TestReparationArchive::auDemarrage() {
    QFETCH(bool, commeLeProgramme);
    QFETCH(int, reponse);
    BancPrincipal banc;
    banc.commeLeProgramme = commeLeProgramme;
    banc.dossier.ecrit(QStringLiteral("cd.arv"), endommagee());
    banc.dossier.ecrit(QStringLiteral("Archive.arv"),
                       BancPrincipal::lignes({{QStringLiteral("Défaut")}}));
    const QString archive = banc.dossier.chemin(QStringLiteral("cd.arv"));
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    banc.dialogues.repondMsgBox(reponse);
    if (reponse == Dialogues::ReponseOui)
        banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    banc.demarreAvec({QStringLiteral("cd.arv")});
    verifieIssue(
        banc, archive, reponse,
        {QStringLiteral("Erreur|16|Erreur fichier non valide ") + archive, question(archive)});
    if (QTest::currentTestFailed())
        return;
    VERIFIE_DIALOGUES(banc);
}

void TestReparationArchive::aLOuverture_data() {
    QTest::addColumn<int>("reponse");
    QTest::newRow("oui") << int(Dialogues::ReponseOui);
    QTest::newRow("non") << int(Dialogues::ReponseNon);
}

void TestReparationArchive::aLOuverture() {
    QFETCH(int, reponse);
    BancPrincipal banc;
    banc.demarre({{QStringLiteral("Défaut")}});
    banc.dossier.ecrit(QStringLiteral("cd.arv"), endommagee());
    const QString archive = banc.dossier.chemin(QStringLiteral("cd.arv"));
    banc.dialogues.repondMsgBox(Dialogues::ReponseNon);
    banc.dialogues.repondFichier(archive);
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    banc.dialogues.repondMsgBox(reponse);
    if (reponse == Dialogues::ReponseOui)
        banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    declenche(banc, "menufichierouvrirunnouveaufichier");
    verifieIssue(banc, archive, reponse,
                 {QStringLiteral("Enregistrer|3|Voulez enregistrer les modifications ?"),
                  QStringLiteral("Erreur|16|Erreur fichier non valide ") + archive,
                  question(archive)});
    if (QTest::currentTestFailed())
        return;
    VERIFIE_DIALOGUES(banc);
}

void TestReparationArchive::laLigneDeCommandeAttendQueLaFenetreLaLache() {
    BancPrincipal banc;
    banc.demarre({{QStringLiteral("Art")}});
    const QString archive = banc.dossier.chemin(QStringLiteral("Archive.arv"));
    // Damaged behind the window's back.
    const QByteArray abimee = banc.dossier.lit(QStringLiteral("Archive.arv")) + Perdue;
    banc.dossier.ecrit(QStringLiteral("Archive.arv"), abimee);
    const QStringList reparer{QStringLiteral("reparer"), QStringLiteral("--archive"), archive};
    const CatalogueLigne::Resultat refuse = CatalogueLigne::lance(reparer);
    QCOMPARE(refuse.code, 2);
    QCOMPARE(refuse.sortie, QByteArray());
    QCOMPARE(
        QString::fromUtf8(refuse.erreurs),
        QStringLiteral("rangix-cli : l'archive « %1 » est ouverte dans Rangix (processus %2) : "
                       "fermez la fenêtre, puis recommencez ; rien n'a été écrit\n")
            .arg(archive)
            .arg(QCoreApplication::applicationPid()));
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), abimee);
    QVERIFY(!banc.dossier.existe(QStringLiteral("Archive.arv.endommagee")));

    banc.feuille.reset();
    QCOMPARE(CatalogueLigne::lance(reparer).code, 0);
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")),
             BancPrincipal::lignes({{QStringLiteral("Art")}}));
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv.endommagee")), abimee);
    VERIFIE_DIALOGUES(banc);
}

QTEST_MAIN(TestReparationArchive)
#include "TestReparationArchive.moc"
