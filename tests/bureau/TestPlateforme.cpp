#include "DialoguesScriptes.h"
#include "DossierTest.h"
#include "VolumesFactices.h"
#include "bureau/DialogueCommun.h"
#include "bureau/DialoguesQt.h"
#include "bureau/Plateforme.h"
#include "plateforme/ErreurRangix.h"
#include "plateforme/ServicesFichiers.h"

#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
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
    void shell_data();
    void shell();
    void shellPrendEntierUnProgrammeAEspaces();
    void shellSansProgrammeEchoue();
    void shellSansDisqueEchoue();
    void lancementReelDUnCheminTraduit();
    void lancementDUnProgrammeAbsent();
    void filtresQt_data();
    void filtresQt();
    void enregistrerAjouteLExtensionDuPremierFiltre_data();
    void enregistrerAjouteLExtensionDuPremierFiltre();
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
    } catch (const ErreurRangix& e) {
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
    } catch (const ErreurRangix& e) {
        QCOMPARE(e.numero(), 53);
    }
}

void TestPlateforme::erreurNonRattrapeeEstMontree() {
    DialoguesScriptes dialogues;
    dialogues.repondMsgBox(Dialogues::ReponseOk);
    bool suite = false;
    Plateforme::protege([] { throw ErreurRangix(57, QStringLiteral("Le disque a lâché")); });
    suite = true;
    QVERIFY(suite);
    QCOMPARE(dialogues.messages(), QStringList{QStringLiteral("Erreur|16|Le disque a lâché")});
}

void TestPlateforme::shell_data() {
    QTest::addColumn<QString>("ouvrirAvec");
    QTest::addColumn<QString>("nomFichier");
    QTest::addColumn<QString>("programme");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("programme seul") << "notepad"
                                    << ""
                                    << "notepad" << QStringList();
    QTest::newRow("le fichier, un seul argument")
        << " notepad "
        << " /textes/mes notes.txt "
        << "notepad" << QStringList{QStringLiteral("/textes/mes notes.txt")};
    QTest::newRow("les arguments écrits après le programme")
        << "\"/opt/mon programme\" -a \"b c\""
        << "/x.txt"
        << "/opt/mon programme"
        << QStringList{QStringLiteral("-a"), QStringLiteral("b c"), QStringLiteral("/x.txt")};
    QTest::newRow("pas d'interprète de commandes")
        << "ls ; rm -rf x"
        << "$(reboot)"
        << "ls"
        << QStringList{QStringLiteral(";"), QStringLiteral("rm"), QStringLiteral("-rf"),
                       QStringLiteral("x"), QStringLiteral("$(reboot)")};
    QTest::newRow("sans programme : le bureau choisit")
        << ""
        << "/textes/lisez moi.txt"
        << "" << QStringList{QStringLiteral("/textes/lisez moi.txt")};
    QTest::newRow("sans programme, un chemin relatif au dossier courant")
        << "  "
        << "lisez.txt"
        << "" << QStringList{QStringLiteral("@/lisez.txt")};
    QTest::newRow("lecteur Windows : le disque monté")
        << "visionneuse"
        << "D:\\JEUX\\setup.exe"
        << "visionneuse" << QStringList{QStringLiteral("@/disque/Jeux/Setup.EXE")};
    QTest::newRow("lecteur Windows sans programme")
        << ""
        << "d:\\jeux\\SETUP.EXE"
        << "" << QStringList{QStringLiteral("@/disque/Jeux/Setup.EXE")};
}

void TestPlateforme::shell() {
    QFETCH(QString, ouvrirAvec);
    QFETCH(QString, nomFichier);
    QFETCH(QString, programme);
    QFETCH(QStringList, arguments);
    DossierTest dossier;
    QVERIFY(QDir().mkpath(dossier.chemin(QStringLiteral("disque/Jeux"))));
    dossier.ecrit(QStringLiteral("disque/Jeux/Setup.EXE"), "MZ");
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^@")), QDir::currentPath());
    VolumesFactices volumes(
        {{dossier.chemin(QStringLiteral("disque")), QStringLiteral("CD3"), true}});
    DialoguesScriptes dialogues;
    dialogues.accepteLancement();
    Plateforme::Shell(ouvrirAvec, nomFichier, QStringLiteral("cd3"), 1);
    QCOMPARE(dialogues.boites().size(), 1);
    QCOMPARE(dialogues.boites().at(0).prompt, programme);
    QCOMPARE(dialogues.boites().at(0).arguments, arguments);
    QCOMPARE(dialogues.boites().at(0).style, 1);
}

void TestPlateforme::shellPrendEntierUnProgrammeAEspaces() {
    DossierTest dossier;
    dossier.ecrit(QStringLiteral("mon lecteur"), "#!/bin/sh\n");
    DialoguesScriptes dialogues;
    dialogues.accepteLancement();
    Plateforme::Shell(dossier.chemin(QStringLiteral("mon lecteur")), QStringLiteral("/a.txt"),
                      QString(), 1);
    QCOMPARE(dialogues.boites().at(0).prompt, dossier.chemin(QStringLiteral("mon lecteur")));
    QCOMPARE(dialogues.boites().at(0).arguments, QStringList{QStringLiteral("/a.txt")});
}

void TestPlateforme::shellSansProgrammeEchoue() {
    DialoguesScriptes dialogues;
    try {
        Plateforme::Shell(QStringLiteral("   "), QStringLiteral("  "), QStringLiteral("CD"), 1);
        QFAIL("le lancement aurait dû échouer");
    } catch (const ErreurRangix& e) {
        QCOMPARE(e.numero(), 5);
        QCOMPARE(e.description(), QStringLiteral("Aucun programme à lancer"));
    }
    QVERIFY(dialogues.boites().isEmpty());
}

void TestPlateforme::shellSansDisqueEchoue() {
    VolumesFactices volumes;
    DialoguesScriptes dialogues;
    try {
        Plateforme::Shell(QStringLiteral("notepad"), QStringLiteral("D:\\a.txt"),
                          QStringLiteral("CD3"), 1);
        QFAIL("le lancement aurait dû échouer");
    } catch (const ErreurRangix& e) {
        QCOMPARE(e.numero(), 71);
        QCOMPARE(e.description(), QStringLiteral("Le disque « CD3 » n'est pas monté"));
    }
    QVERIFY(dialogues.boites().isEmpty());
}

void TestPlateforme::lancementReelDUnCheminTraduit() {
    DossierTest dossier;
    QVERIFY(QDir().mkpath(dossier.chemin(QStringLiteral("disque/Jeux"))));
    dossier.ecrit(QStringLiteral("disque/Jeux/Lisez Moi.txt"), "texte");
    const QString programme = qEnvironmentVariable("ECRIT_ARGUMENTS");
    QVERIFY(!programme.isEmpty());
    VolumesFactices volumes(
        {{dossier.chemin(QStringLiteral("disque")), QStringLiteral("CD3"), true}});
    DialoguesQt reels;
    Plateforme::installeDialogues(&reels);
    const QString sortie = dossier.chemin(QStringLiteral("sortie.txt"));
    Plateforme::Shell(QStringLiteral("\"%1\" \"%2\"").arg(programme, sortie),
                      QStringLiteral("D:\\JEUX\\lisez moi.TXT"), QStringLiteral("Cd3"), 1);
    Plateforme::installeDialogues(nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(
        dossier.lit(QStringLiteral("sortie.txt")),
        dossier.chemin(QStringLiteral("disque/Jeux/Lisez Moi.txt")).toUtf8() + '\n', 10000);
}

void TestPlateforme::lancementDUnProgrammeAbsent() {
    DialoguesQt reels;
    try {
        reels.lance(QStringLiteral("/nulle/part/programme-absent"), {}, 1);
        QFAIL("le lancement aurait dû échouer");
    } catch (const ErreurRangix& e) {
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

void TestPlateforme::enregistrerAjouteLExtensionDuPremierFiltre_data() {
    QTest::addColumn<QString>("filtre");
    QTest::addColumn<QString>("tape");
    QTest::addColumn<QString>("attendu");
    const QString archive =
        QStringLiteral("tous les fichier d'archivage(*.arv)|*.arv|tous les fichiers (*.*)|*.*");
    QTest::newRow("nom nu") << archive << "copie"
                            << "copie.arv";
    QTest::newRow("extension tapée") << archive << "copie.txt"
                                     << "copie.txt";
    QTest::newRow("tous les fichiers") << QStringLiteral("tous les fichiers (*.*)|*.*") << "copie"
                                       << "copie";
}

void TestPlateforme::enregistrerAjouteLExtensionDuPremierFiltre() {
    QFETCH(QString, filtre);
    QFETCH(QString, tape);
    QFETCH(QString, attendu);
    DossierTest dossier;
    // The real dialog, its name typed as the user types it.
    QTimer::singleShot(0, [&] {
        auto* dialogue = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialogue);
        auto* nom = dialogue->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(nom);
        nom->setText(tape);
        // As its Save button does.
        static_cast<QDialog*>(dialogue)->accept();
    });
    DialoguesQt reels;
    const std::optional<QString> choisi = reels.dialogueFichier(
        Dialogues::ModeFichier::Enregistrer, filtre, dossier.chemin(QStringLiteral("x")));
    QCOMPARE(choisi, std::optional<QString>(dossier.chemin(attendu)));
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
    } catch (const ErreurRangix& e) {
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
