/*
 * Exercises the content commands of the main window (delete, execute and show) against a catalogue
 * whose Jeux/Action category lists Doom twice and Quake once. Each test queues dialog answers,
 * selects a row with choisit, clicks a button or triggers an action, and then checks the messages,
 * the lists and the bytes of Archive.arv. AppelsSysteme::arme makes a numbered system-call step
 * fail with EIO, which reaches the failure paths. VolumesFactices provides labelled mounted
 * folders for running from disc. cleanup fails any test that leaves scripted dialog problems
 * behind.
 */
#include "BancPrincipal.h"
#include "VolumesFactices.h"
#include "bureau/Dialogues.h"
#include "fenetres/principale/FeuillePrincipale.h"
#include "plateforme/AppelsSysteme.h"

#include <QAction>
#include <QDir>
#include <QPushButton>
#include <QtTest>

namespace {
using R = QStringList;

// Rows 0 and 4 hold a rubric and a category only. Rows 1 and 3 share the name Doom but differ in
// program and CD. Row 1 has a trailing space after the program and a leading space before the
// arguments, which execution trims. Quake has no CD name.
const QList<QStringList> Catalogue{
    {QStringLiteral("Jeux"), QStringLiteral("Action")},
    {QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Doom"),
     QStringLiteral("doom.exe "), QStringLiteral(" -iwad doom.wad"), QString(),
     QStringLiteral("CD 1")},
    {QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Quake")},
    {QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Doom"),
     QStringLiteral("autre.exe"), QString(), QString(), QStringLiteral("CD 2")},
    {QStringLiteral("Jeux"), QStringLiteral("Course")},
};
// Contents listed for Jeux / Action: Doom, Doom, Quake.
} // namespace

class TestCommandesContenus : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void sansChoix_data();
    void sansChoix();
    void effacer_data();
    void effacer();
    void effacerQuiEchoueGardeLEntree();
    void faitMaisNonConfirmeEstDitFait_data();
    void faitMaisNonConfirmeEstDitFait();
    void executer_data();
    void executer();
    void executerUnEnregistrementDisparu();
    void executerPourDeVrai();
    void executerDepuisLeDisque_data();
    void executerDepuisLeDisque();
    void executerUnProgrammeAbsent();
};

// With nothing selected, delete and execute stay silent, while show warns with an OK box.
void TestCommandesContenus::sansChoix_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("supprimer") << "MenuContenuEfface" << R();
    QTest::newRow("exécuter") << "Menucontenuexecuter" << R();
    QTest::newRow("afficher") << "MenuContenuTexte"
                              << R{QStringLiteral("Attention !|0|Choisissez une entrée !")};
}

void TestCommandesContenus::sansChoix() {
    QFETCH(QString, action);
    QFETCH(QStringList, messages);
    BancPrincipal banc;
    banc.demarre(Catalogue);
    // One OK is queued per expected message, so the script is used up exactly.
    for (qsizetype i = 0; i < messages.size(); ++i)
        banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    banc.feuille->findChild<QAction*>(action)->trigger();
    QCOMPARE(banc.dialogues.messages(), messages);
    QCOMPARE(banc.dialogues.boites().size(), messages.size());
    // Nothing selected must also mean the archive bytes are untouched.
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), BancPrincipal::lignes(Catalogue));
    VERIFIE_DIALOGUES(banc);
}

// The selection is contents row 1, the second Doom. Oui removes both Doom records from the archive
// (catalogue rows 1 and 3), leaving rows 0, 2 and 4. Non and Annuler keep all five.
void TestCommandesContenus::effacer_data() {
    QTest::addColumn<int>("reponse");
    QTest::addColumn<QStringList>("contenus");
    QTest::addColumn<QList<int>>("restants");
    QTest::newRow("Oui : les deux fiches partent")
        << int(Dialogues::ReponseOui) << R{QStringLiteral("Doom"), QStringLiteral("Quake")}
        << QList<int>{0, 2, 4};
    QTest::newRow("Non") << int(Dialogues::ReponseNon)
                         << R{QStringLiteral("Doom"), QStringLiteral("Doom"),
                              QStringLiteral("Quake")}
                         << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("Annuler") << int(Dialogues::ReponseAnnuler)
                             << R{QStringLiteral("Doom"), QStringLiteral("Doom"),
                                  QStringLiteral("Quake")}
                             << QList<int>{0, 1, 2, 3, 4};
}

void TestCommandesContenus::effacer() {
    QFETCH(int, reponse);
    QFETCH(QStringList, contenus);
    QFETCH(QList<int>, restants);
    BancPrincipal banc;
    banc.demarre(Catalogue);
    banc.feuille->choisit(ListesCatalogue::Contenus, 1);
    // The answer goes to the style 3 confirmation box checked just below.
    banc.dialogues.repondMsgBox(reponse);
    banc.feuille->BoutonContenuEfface->click();
    QCOMPARE(banc.dialogues.messages(),
             R{QStringLiteral("Attention !|3|Voulez-vous réellement effacer le contenu  Doom")});
    QList<QStringList> attendus;
    for (int i : restants)
        attendus << Catalogue[i];
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), BancPrincipal::lignes(attendus));
    QCOMPARE(banc.contenus(), contenus);
    // The selection is cleared only when the deletion happens. Categories and the current category
    // are unchanged in every row.
    QCOMPARE(banc.feuille->contenuCourant(),
             reponse == Dialogues::ReponseOui ? QString() : QStringLiteral("Doom"));
    QCOMPARE(banc.categories(), (R{QStringLiteral("Action"), QStringLiteral("Course")}));
    QCOMPARE(banc.feuille->categorieCourante(), QStringLiteral("Action"));
    VERIFIE_DIALOGUES(banc);
}

// Deleting Quake fails at the first step: the second queued OK closes the error box. Because the
// list and the archive bytes stay exactly as before, a failed deletion leaves no partial change.
void TestCommandesContenus::effacerQuiEchoueGardeLEntree() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    banc.feuille->choisit(ListesCatalogue::Contenus, 2);
    banc.dialogues.repondMsgBox(Dialogues::ReponseOui);
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    // The disk fails at the first write step.
    AppelsSysteme::arme(1, EIO);
    banc.feuille->BoutonContenuEfface->click();
    AppelsSysteme::desarme();
    QCOMPARE(banc.dialogues.messages().size(), 2);
    QVERIFY(banc.dialogues.messages().at(1).startsWith(QStringLiteral("Erreur !|16|")));
    QCOMPARE(banc.contenus(),
             (R{QStringLiteral("Doom"), QStringLiteral("Doom"), QStringLiteral("Quake")}));
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), BancPrincipal::lignes(Catalogue));
    VERIFIE_DIALOGUES(banc);
}

// Both kinds of change are checked: deleting a content and adding a rubric.
void TestCommandesContenus::faitMaisNonConfirmeEstDitFait_data() {
    QTest::addColumn<bool>("suppression");
    QTest::newRow("supprimer un contenu") << true;
    QTest::newRow("ajouter une rubrique") << false;
}

// When the only step to fail is the folder's flush after the change is in
// place, the user is told so, and the window shows the archive as it is.
void TestCommandesContenus::faitMaisNonConfirmeEstDitFait() {
    // Each step from 1 to 59 is armed in turn, on a fresh bench, until the flush-only failure
    // message appears. QVERIFY(vu) at the end requires that some step produced it.
    QFETCH(bool, suppression);
    const QString fait = QStringLiteral(
        "Erreur !|16|La modification est écrite dans Archive.arv, mais le disque n'a pas "
        "confirmé qu'elle survivrait à une coupure de courant (Input/output error).");
    bool vu = false;
    for (int etape = 1; etape < 60 && !vu; ++etape) {
        BancPrincipal banc;
        banc.demarre(Catalogue);
        if (suppression) {
            banc.feuille->choisit(ListesCatalogue::Contenus, 2);
            banc.dialogues.repondMsgBox(Dialogues::ReponseOui);
        } else {
            banc.dialogues.repondInputBox(QStringLiteral("Zoo"));
        }
        banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
        AppelsSysteme::arme(etape, EIO);
        if (suppression)
            banc.feuille->BoutonContenuEfface->click();
        else
            banc.feuille->BoutonRubriqueAjout->click();
        AppelsSysteme::desarme();
        // At steps other than the flush, different dialogs come up, so leftover or unexpected
        // answers are discarded here instead of failing cleanup.
        banc.dialogues.oublieProblemes();
        if (!banc.dialogues.messages().contains(fait))
            continue;
        vu = true;
        if (suppression) {
            QCOMPARE(banc.contenus(), (R{QStringLiteral("Doom"), QStringLiteral("Doom")}));
            QVERIFY(!banc.dossier.lit(QStringLiteral("Archive.arv")).contains("Quake"));
        } else {
            QCOMPARE(banc.rubriques(), (R{QStringLiteral("Jeux"), QStringLiteral("Zoo")}));
            QVERIFY(banc.dossier.lit(QStringLiteral("Archive.arv")).contains("\"Zoo\""));
        }
    }
    QVERIFY(vu);
}

// Both Doom rows ask for "CD 1" and launch doom.exe, so executing a name uses the first archive
// record with that name. Quake, at row 2, has an empty CD name, giving empty quotes.
void TestCommandesContenus::executer_data() {
    QTest::addColumn<int>("ligne");
    QTest::addColumn<int>("reponse");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("lancement");
    QTest::newRow("Oui : la première fiche")
        << 1 << int(Dialogues::ReponseOui) << QStringLiteral("Veulliez inserer le cd \"CD 1\"")
        << R{QStringLiteral("doom.exe"), QStringLiteral("-iwad doom.wad")};
    QTest::newRow("Non") << 0 << int(Dialogues::ReponseNon)
                         << QStringLiteral("Veulliez inserer le cd \"CD 1\"") << R();
    QTest::newRow("nom de CD vide")
        << 2 << int(Dialogues::ReponseNon) << QStringLiteral("Veulliez inserer le cd \"\"") << R();
}

void TestCommandesContenus::executer() {
    QFETCH(int, ligne);
    QFETCH(int, reponse);
    QFETCH(QString, question);
    QFETCH(QStringList, lancement);
    BancPrincipal banc;
    banc.demarre(Catalogue);
    banc.feuille->choisit(ListesCatalogue::Contenus, ligne);
    banc.dialogues.repondMsgBox(reponse);
    if (!lancement.isEmpty())
        banc.dialogues.accepteLancement();
    banc.feuille->findChild<QAction*>(QStringLiteral("Menucontenuexecuter"))->trigger();
    // The insert-disc question is recorded with style 68.
    QCOMPARE(banc.dialogues.messages(), R{QStringLiteral("Inserrez|68|") + question});
    if (!lancement.isEmpty()) {
        // The second box records the launch: prompt holds the program and arguments the remaining
        // words. Here it is trimmed to "doom.exe" and "-iwad doom.wad".
        const auto& b = banc.dialogues.boites().at(1);
        QCOMPARE(R{b.prompt} + b.arguments, lancement);
        QCOMPARE(b.style, 1);
    } else {
        QCOMPARE(banc.dialogues.boites().size(), 1);
    }
    VERIFIE_DIALOGUES(banc);
}

// The archive is rewritten behind the window to hold only Catalogue[1], so Quake no longer exists
// there. No answers are queued, and no dialog may appear.
void TestCommandesContenus::executerUnEnregistrementDisparu() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    banc.feuille->choisit(ListesCatalogue::Contenus, 2);
    banc.dossier.ecrit(QStringLiteral("Archive.arv"), BancPrincipal::lignes({Catalogue[1]}));
    banc.feuille->BoutonContenuExecuter->click();
    QVERIFY(banc.dialogues.boites().isEmpty());
}

// Runs a real process. ECRIT_ARGUMENTS names a helper program, and the program field passes it the
// output path. The stored path D:\JEUX\setup.exe with label "cd 1" must resolve to the mounted "CD
// 1" and its differently cased Setup.EXE. The test then waits up to 10000 ms for the helper to
// write that path followed by a newline.
void TestCommandesContenus::executerPourDeVrai() {
    BancPrincipal banc;
    const QString programme = qEnvironmentVariable("ECRIT_ARGUMENTS");
    QVERIFY2(!programme.isEmpty(), "lancer par ctest, qui nomme le programme de test");
    QVERIFY(QDir().mkpath(banc.dossier.chemin(QStringLiteral("cd/Jeux"))));
    banc.dossier.ecrit(QStringLiteral("cd/Jeux/Setup.EXE"), "MZ");
    VolumesFactices volumes(
        {{banc.dossier.chemin(QStringLiteral("cd")), QStringLiteral("CD 1"), true}});
    const QString sortie = banc.dossier.chemin(QStringLiteral("sortie.txt"));
    banc.demarre({{QStringLiteral("R"), QStringLiteral("C"), QStringLiteral("N"),
                   // No quotes: the archive cannot store them.
                   programme + QLatin1Char(' ') + sortie, QStringLiteral("D:\\JEUX\\setup.exe"),
                   QString(), QStringLiteral("cd 1")}});
    banc.feuille->choisit(ListesCatalogue::Contenus, 0);
    banc.dialogues.repondMsgBox(Dialogues::ReponseOui);
    banc.dialogues.accepteLancement(true);
    banc.feuille->BoutonContenuExecuter->click();
    QTRY_COMPARE_WITH_TIMEOUT(
        banc.dossier.lit(QStringLiteral("sortie.txt")),
        banc.dossier.chemin(QStringLiteral("cd/Jeux/Setup.EXE")).toUtf8() + '\n', 10000);
    VERIFIE_DIALOGUES(banc);
}

// The label "cd3" matches the mounted "CD3" regardless of case. An empty ouvrirAvec launches with
// an empty program and the file as argument. "CD4" is not mounted, so the command reports an
// error. A leading @ stands for the bench folder and is replaced below.
void TestCommandesContenus::executerDepuisLeDisque_data() {
    QTest::addColumn<QString>("ouvrirAvec");
    QTest::addColumn<QString>("nomCd");
    QTest::addColumn<QStringList>("lancement");
    QTest::addColumn<QString>("erreur");
    QTest::newRow("le bureau ouvre le fichier")
        << QString() << "cd3" << R{QString(), QStringLiteral("@cd/Textes/Lisez.txt")} << QString();
    QTest::newRow("le programme reçoit le chemin traduit")
        << "mousepad"
        << "CD3" << R{QStringLiteral("mousepad"), QStringLiteral("@cd/Textes/Lisez.txt")}
        << QString();
    QTest::newRow("disque absent")
        << "mousepad"
        << "CD4" << R() << QStringLiteral("Erreure !|16|Le disque « CD4 » n'est pas monté");
}

// Two discs are mounted: neither is the only one, the label decides.
void TestCommandesContenus::executerDepuisLeDisque() {
    QFETCH(QString, ouvrirAvec);
    QFETCH(QString, nomCd);
    QFETCH(QStringList, lancement);
    QFETCH(QString, erreur);
    BancPrincipal banc;
    QVERIFY(QDir().mkpath(banc.dossier.chemin(QStringLiteral("cd/Textes"))));
    banc.dossier.ecrit(QStringLiteral("cd/Textes/Lisez.txt"), "texte");
    VolumesFactices volumes(
        {{banc.dossier.chemin(QStringLiteral("cd")), QStringLiteral("CD3"), true},
         {banc.dossier.chemin(QStringLiteral("cle")), QStringLiteral("USB"), true}});
    const QList<QStringList> catalogue{{QStringLiteral("R"), QStringLiteral("C"),
                                        QStringLiteral("N"), ouvrirAvec,
                                        QStringLiteral("D:\\TEXTES\\lisez.TXT"), QString(), nomCd}};
    banc.demarre(catalogue);
    banc.feuille->choisit(ListesCatalogue::Contenus, 0);
    banc.dialogues.repondMsgBox(Dialogues::ReponseOui);
    if (!lancement.isEmpty())
        banc.dialogues.accepteLancement();
    else
        banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    banc.feuille->BoutonContenuExecuter->click();
    if (!lancement.isEmpty()) {
        // The @ marker becomes the bench folder path plus "/", so "@cd/Textes/Lisez.txt" turns
        // into the real file under the bench.
        lancement.replaceInStrings(QRegularExpression(QStringLiteral("^@")),
                                   banc.dossier.chemin(QString()) + QLatin1Char('/'));
        const auto& b = banc.dialogues.boites().at(1);
        QCOMPARE(R{b.prompt} + b.arguments, lancement);
    } else {
        QCOMPARE(banc.dialogues.messages().at(1), erreur);
    }
    // The archive keeps the stored Windows path.
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), BancPrincipal::lignes(catalogue));
    VERIFIE_DIALOGUES(banc);
}

// accepteLancement(true) lets the start really be attempted. A program path that does not exist
// must produce the style 16 error as the second message.
void TestCommandesContenus::executerUnProgrammeAbsent() {
    BancPrincipal banc;
    banc.demarre({{QStringLiteral("R"), QStringLiteral("C"), QStringLiteral("N"),
                   QStringLiteral("/nulle/part/absent"), QStringLiteral("x.txt")}});
    banc.feuille->choisit(ListesCatalogue::Contenus, 0);
    banc.dialogues.repondMsgBox(Dialogues::ReponseOui);
    banc.dialogues.accepteLancement(true);
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    banc.feuille->BoutonContenuExecuter->click();
    QCOMPARE(
        banc.dialogues.messages().at(1),
        QStringLiteral("Erreure !|16|Impossible de lancer le programme « /nulle/part/absent »"));
    VERIFIE_DIALOGUES(banc);
}

// Runs after every test function and fails it if any scripted dialog problems remain.
void TestCommandesContenus::cleanup() {
    const QStringList problemes = DialoguesScriptes::problemesRestants();
    QVERIFY2(problemes.isEmpty(), qPrintable(problemes.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestCommandesContenus)
#include "TestCommandesContenus.moc"
