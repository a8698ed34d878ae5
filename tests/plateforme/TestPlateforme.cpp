#include "DialoguesScriptes.h"
#include "DossierTest.h"
#include "plateforme/DialogueCommun.h"
#include "plateforme/DialoguesQt.h"
#include "plateforme/ErreurPlateforme.h"
#include "plateforme/Plateforme.h"
#include "plateforme/ServicesFichiers.h"

#include <QElapsedTimer>
#include <QtTest>

class TestPlateforme : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void msgBoxEtInputBoxPassentParLesDialoguesInstalles();
    void uneBoiteInattendueEstSignalee();
    void dialogueFichierGardeSesProprietes();
    void annulerAvecCancelErrorLeveLErreur32755();
    void annulerSansCancelErrorNeChangeRien();
    void aideOuvreLeFichierDuDossierCourant();
    void aideSansFichierLeveUneErreur();
    void erreurNonRattrapeeEstMontree();
    void shellDecoupeLaLigneDeCommande_data();
    void shellDecoupeLaLigneDeCommande();
    void shellSansProgrammeEchoue();
    void lancementReelSansAttendre();
    void lancementDUnProgrammeAbsent();
    void filtresQt_data();
    void filtresQt();
    void copieRemplaceLaDestination();
    void copieSansSourceDonne53();
    void creeSiAbsentLaisseUnFichierExistant();
};

void TestPlateforme::msgBoxEtInputBoxPassentParLesDialoguesInstalles() {
    DialoguesScriptes dialogues;
    dialogues.repondMsgBox(Dialogues::ReponseNon);
    dialogues.repondInputBox(QStringLiteral("Jeux"));
    dialogues.repondInputBox(QString());
    QCOMPARE(Plateforme::MsgBox(QStringLiteral("Question ?"), 3, QStringLiteral("Titre")), 7);
    QCOMPARE(Plateforme::InputBox(QStringLiteral("Nom :"), QStringLiteral("T"),
                                  QStringLiteral("défaut")),
             QStringLiteral("Jeux"));
    QCOMPARE(Plateforme::InputBox(QStringLiteral("Nom :"), QStringLiteral("T")), QString());
    QCOMPARE(dialogues.messages(), QStringList{QStringLiteral("Titre|3|Question ?")});
    QCOMPARE(dialogues.boites().at(1).defaut, QStringLiteral("défaut"));
    QVERIFY2(dialogues.problemes().isEmpty(), qPrintable(dialogues.problemes().join('\n')));
}

void TestPlateforme::uneBoiteInattendueEstSignalee() {
    DialoguesScriptes dialogues;
    dialogues.repondInputBox(QStringLiteral("x"));
    QCOMPARE(Plateforme::MsgBox(QStringLiteral("Surprise"), 0, QStringLiteral("T")),
             int(Dialogues::ReponseAnnuler));
    const QStringList problemes = dialogues.problemes();
    QCOMPARE(problemes.size(), 2);
    QVERIFY(problemes[0].contains(QStringLiteral("Surprise")));
    QVERIFY(problemes[1].contains(QStringLiteral("InputBox")));
    dialogues.oublieProblemes();
}

void TestPlateforme::dialogueFichierGardeSesProprietes() {
    DialoguesScriptes dialogues;
    dialogues.repondFichier(QStringLiteral("/tmp/un.arv"));
    dialogues.repondFichier(QStringLiteral("/tmp/deux.arv"));
    DialogueCommun dialogue;
    dialogue.Filter = QStringLiteral("tous les fichiers (*.*)|*.*");
    dialogue.ShowOpen();
    QCOMPARE(dialogue.FileName, QStringLiteral("/tmp/un.arv"));
    dialogue.ShowSave();
    QCOMPARE(dialogue.FileName, QStringLiteral("/tmp/deux.arv"));
    QCOMPARE(dialogues.boites().at(0).titre, QStringLiteral("Ouvrir"));
    QCOMPARE(dialogues.boites().at(1).titre, QStringLiteral("Enregistrer"));
    QCOMPARE(dialogues.boites().at(1).prompt, QStringLiteral("tous les fichiers (*.*)|*.*"));
    QCOMPARE(dialogues.boites().at(1).defaut, QStringLiteral("/tmp/un.arv"));
    QVERIFY(dialogues.problemes().isEmpty());
}

void TestPlateforme::annulerAvecCancelErrorLeveLErreur32755() {
    DialoguesScriptes dialogues;
    dialogues.repondFichier(std::nullopt);
    DialogueCommun dialogue;
    dialogue.CancelError = true;
    dialogue.FileName = QStringLiteral("/tmp/garde.arv");
    try {
        dialogue.ShowOpen();
        QFAIL("l'annulation aurait dû lever une erreur");
    } catch (const ErreurPlateforme& e) {
        QCOMPARE(e.numero(), 32755);
    }
    QCOMPARE(dialogue.FileName, QStringLiteral("/tmp/garde.arv"));
}

void TestPlateforme::annulerSansCancelErrorNeChangeRien() {
    DialoguesScriptes dialogues;
    dialogues.repondFichier(std::nullopt);
    DialogueCommun dialogue;
    dialogue.FileName = QStringLiteral("/tmp/garde.arv");
    dialogue.ShowSave();
    QCOMPARE(dialogue.FileName, QStringLiteral("/tmp/garde.arv"));
}

void TestPlateforme::aideOuvreLeFichierDuDossierCourant() {
    DossierTest dossier;
    dossier.ecrit(QStringLiteral("Rangix.Hlp"), "<p>aide</p>");
    DialoguesScriptes dialogues;
    dialogues.accepteAide();
    DialogueCommun dialogue;
    dialogue.HelpCommand = 3;
    dialogue.HelpFile = QStringLiteral("Rangix.Hlp");
    dialogue.ShowHelp();
    QCOMPARE(dialogues.boites().at(0).prompt, dossier.chemin(QStringLiteral("Rangix.Hlp")));
    QCOMPARE(dialogues.boites().at(0).style, 3);
}

void TestPlateforme::aideSansFichierLeveUneErreur() {
    DossierTest dossier;
    DialoguesScriptes dialogues;
    DialogueCommun dialogue;
    dialogue.HelpFile = QStringLiteral("Rangix.Hlp");
    try {
        dialogue.ShowHelp();
        QFAIL("l'aide aurait dû échouer");
    } catch (const ErreurPlateforme& e) {
        QCOMPARE(e.numero(), 53);
    }
}

void TestPlateforme::erreurNonRattrapeeEstMontree() {
    DialoguesScriptes dialogues;
    dialogues.repondMsgBox(Dialogues::ReponseOk);
    bool suite = false;
    Plateforme::protege([] { throw ErreurPlateforme(57, QStringLiteral("Le disque a lâché")); });
    suite = true;
    QVERIFY(suite);
    QCOMPARE(dialogues.messages(), QStringList{QStringLiteral("Erreur|16|Le disque a lâché")});
}

void TestPlateforme::shellDecoupeLaLigneDeCommande_data() {
    QTest::addColumn<QString>("ligne");
    QTest::addColumn<QString>("programme");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("programme seul")
        << QStringLiteral("notepad") << QStringLiteral("notepad") << QStringList();
    QTest::newRow("un argument") << QStringLiteral("notepad D:\\texte.txt")
                                 << QStringLiteral("notepad")
                                 << QStringList{QStringLiteral("D:\\texte.txt")};
    QTest::newRow("guillemets") << QStringLiteral("\"/opt/mon programme\" \"a b\" c")
                                << QStringLiteral("/opt/mon programme")
                                << QStringList{QStringLiteral("a b"), QStringLiteral("c")};
    QTest::newRow("pas d'interprète de commandes")
        << QStringLiteral("ls ; rm -rf x") << QStringLiteral("ls")
        << QStringList{QStringLiteral(";"), QStringLiteral("rm"), QStringLiteral("-rf"),
                       QStringLiteral("x")};
}

void TestPlateforme::shellDecoupeLaLigneDeCommande() {
    QFETCH(QString, ligne);
    QFETCH(QString, programme);
    QFETCH(QStringList, arguments);
    DialoguesScriptes dialogues;
    dialogues.accepteLancement();
    Plateforme::Shell(ligne, 1);
    QCOMPARE(dialogues.boites().size(), 1);
    QCOMPARE(dialogues.boites().at(0).prompt, programme);
    QCOMPARE(dialogues.boites().at(0).arguments, arguments);
    QCOMPARE(dialogues.boites().at(0).style, 1);
}

void TestPlateforme::shellSansProgrammeEchoue() {
    DialoguesScriptes dialogues;
    try {
        Plateforme::Shell(QStringLiteral("   "), 1);
        QFAIL("le lancement aurait dû échouer");
    } catch (const ErreurPlateforme& e) {
        QCOMPARE(e.numero(), 5);
    }
    QVERIFY(dialogues.boites().isEmpty());
}

void TestPlateforme::lancementReelSansAttendre() {
    DossierTest dossier;
    const QString programme = qEnvironmentVariable("ECRIT_ARGUMENTS");
    QVERIFY(!programme.isEmpty());
    DialoguesQt reels;
    Plateforme::installeDialogues(&reels);
    const QString sortie = dossier.chemin(QStringLiteral("sortie.txt"));
    Plateforme::Shell(
        QStringLiteral("\"%1\" \"%2\" \"D:\\mon fichier.txt\" deux").arg(programme, sortie), 1);
    Plateforme::installeDialogues(nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(sortie).size() > 0, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(dossier.lit(QStringLiteral("sortie.txt")),
                              QByteArray("D:\\mon fichier.txt\ndeux\n"), 10000);
}

void TestPlateforme::lancementDUnProgrammeAbsent() {
    DialoguesQt reels;
    try {
        reels.lance(QStringLiteral("/nulle/part/programme-absent"), {}, 1);
        QFAIL("le lancement aurait dû échouer");
    } catch (const ErreurPlateforme& e) {
        QCOMPARE(
            e.description(),
            QStringLiteral("Impossible de lancer le programme « /nulle/part/programme-absent »"));
    }
}

void TestPlateforme::filtresQt_data() {
    QTest::addColumn<QString>("filtre");
    QTest::addColumn<QStringList>("attendus");
    QTest::newRow("archive")
        << QStringLiteral("tous les fichier d'archivage(*.arv)|*.arv|tous les fichiers (*.*)|*.*")
        << QStringList{QStringLiteral("tous les fichier d'archivage(*.arv)"),
                       QStringLiteral("tous les fichiers (*.*)")};
    QTest::newRow("motif absent de la description")
        << QStringLiteral("Textes|*.txt;*.doc")
        << QStringList{QStringLiteral("Textes (*.txt *.doc)")};
    QTest::newRow("vide") << QString() << QStringList();
}

void TestPlateforme::filtresQt() {
    QFETCH(QString, filtre);
    QFETCH(QStringList, attendus);
    QCOMPARE(DialoguesQt::filtresQt(filtre), attendus);
}

void TestPlateforme::copieRemplaceLaDestination() {
    DossierTest dossier;
    dossier.ecrit(QStringLiteral("a"), "nouveau");
    dossier.ecrit(QStringLiteral("b"), "ancien contenu plus long");
    ServicesFichiers::copie(QStringLiteral("a"), QStringLiteral("b"));
    QCOMPARE(dossier.lit(QStringLiteral("b")), QByteArray("nouveau"));
    QCOMPARE(dossier.lit(QStringLiteral("a")), QByteArray("nouveau"));
}

void TestPlateforme::copieSansSourceDonne53() {
    DossierTest dossier;
    dossier.ecrit(QStringLiteral("b"), "garde");
    try {
        ServicesFichiers::copie(QStringLiteral("absent"), QStringLiteral("b"));
        QFAIL("la copie aurait dû échouer");
    } catch (const ErreurPlateforme& e) {
        QCOMPARE(e.numero(), 53);
    }
    QCOMPARE(dossier.lit(QStringLiteral("b")), QByteArray("garde"));
}

void TestPlateforme::creeSiAbsentLaisseUnFichierExistant() {
    DossierTest dossier;
    dossier.ecrit(QStringLiteral("a"), "garde");
    ServicesFichiers::creeSiAbsent(QStringLiteral("a"));
    ServicesFichiers::creeSiAbsent(QStringLiteral("neuf"));
    QCOMPARE(dossier.lit(QStringLiteral("a")), QByteArray("garde"));
    QVERIFY(dossier.existe(QStringLiteral("neuf")));
    QCOMPARE(dossier.lit(QStringLiteral("neuf")), QByteArray());
}

void TestPlateforme::cleanup() {
    const QStringList problemes = DialoguesScriptes::problemesRestants();
    QVERIFY2(problemes.isEmpty(), qPrintable(problemes.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestPlateforme)
#include "TestPlateforme.moc"
