/*
 * Drives the main window's add and delete commands for rubriques and catégories through
 * BancPrincipal. Every dialog answer is queued beforehand on banc.dialogues and consumed in the
 * order the command opens its boxes. Each test starts the window on a small catalogue written to
 * Archive.arv and triggers one menu action or button. It then checks the recorded message boxes,
 * the input boxes with their default texts, the archive bytes and the combo lists. Adding loops on
 * the input box until it returns an empty string, so each add script ends with QString(); cleanup
 * then fails a test if DialoguesScriptes reports leftover problems.
 */
#include "BancPrincipal.h"
#include "bureau/Dialogues.h"
#include "fenetres/principale/FeuillePrincipale.h"
#include "plateforme/AppelsSysteme.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QtTest>

namespace {
using R = QStringList;

// These are compared exactly against the window's input boxes, so the space before the apostrophe
// must stay as written.
const QString TitreRubrique = QStringLiteral("Création d 'une nouvelle rubrique");
const QString PromptRubrique = QStringLiteral("Entrez le nom de la nouvelle rubrique:");
const QString TitreCategorie = QStringLiteral("Création d 'une nouvelle catégorie");
const QString PromptCategorie = QStringLiteral("Entrez le nom de la nouvelle catégorie:");
// Message for a refused double quote, in the title|number|text form that messages() records; the
// text ends with the refused character itself.
const QString RefusGuillemet = QStringLiteral("Inpossible|0|Inpossible d'entrer le caractère\"");

// Eight records, indexed 0 to 7 by the restants lists below. " Jeux" with a leading space is a
// separate rubrique from "Jeux", so the rubrique combo holds " Jeux", "Bureau", "Jeux" and opens
// on " Jeux". "Bureau" appears only through its content record.
const QList<QStringList> Catalogue{
    {QStringLiteral("Jeux")},
    {QStringLiteral("Jeux"), QStringLiteral("Action")},
    {QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Doom")},
    {QStringLiteral("Jeux"), QStringLiteral("Course")},
    {QStringLiteral("Jeux"), QStringLiteral("Course"), QStringLiteral("Rally")},
    {QStringLiteral(" Jeux")},
    {QStringLiteral(" Jeux"), QStringLiteral("Action"), QStringLiteral("Pong")},
    {QStringLiteral("Bureau"), QStringLiteral("Textes"), QStringLiteral("Lettre")},
};

// The input boxes shown, as "titre|défaut".
QStringList saisies(const DialoguesScriptes& dialogues) {
    QStringList t;
    for (const auto& b : dialogues.boites()) {
        // Message boxes are skipped, so the result lists only the input boxes, in the order they
        // were opened.
        if (b.sorte == DialoguesScriptes::Sorte::InputBox)
            t << b.titre + QLatin1Char('|') + b.defaut;
    }
    return t;
}
} // namespace

class TestCommandesRubriques : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void ajouteDesRubriquesLUneApresLAutre();
    void ajouteDesCategories();
    void ajouterUneCategorieSansRubrique();
    void unNomAuxCaracteresRefusesEstRedemande_data();
    void unNomAuxCaracteresRefusesEstRedemande();
    void unAjoutQuiEchoueLeDitEtRecommence_data();
    void unAjoutQuiEchoueLeDitEtRecommence();
    void supprimeUneRubrique_data();
    void supprimeUneRubrique();
    void supprimerLaSeuleRubriqueVideLesListes();
    void supprimeUneCategorie_data();
    void supprimeUneCategorie();
    void supprimerSansChoixNeFaitRien_data();
    void supprimerSansChoixNeFaitRien();
    void uneSuppressionQuiEchoueGardeLArchive();
};

// Seven input boxes come from one command. Zèbre and Alpha are added. Mau"vais is refused and Jeux
// is a duplicate, and each comes back as the next default. "jeux" and the blank "  " are accepted,
// and the empty answer ends the loop.
void TestCommandesRubriques::ajouteDesRubriquesLUneApresLAutre() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    banc.dialogues.repondInputBox(QStringLiteral("Zèbre"));
    banc.dialogues.repondInputBox(QStringLiteral("Alpha"));
    // Each refusal shows one message box, so its OK answer is queued right after the name it
    // refuses and before the next name.
    banc.dialogues.repondInputBox(QStringLiteral("Mau\"vais"));
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    banc.dialogues.repondInputBox(QStringLiteral("Jeux"));
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    // Accepted although "Jeux" exists, because the duplicate test tells case apart.
    banc.dialogues.repondInputBox(QStringLiteral("jeux"));
    banc.dialogues.repondInputBox(QStringLiteral("  "));
    // The empty answer ends the add loop.
    banc.dialogues.repondInputBox(QString());
    banc.feuille->findChild<QAction*>(QStringLiteral("MenuRubriqueAjout"))->trigger();

    QCOMPARE(
        banc.dialogues.messages(),
        (R{RefusGuillemet, QStringLiteral(" Rubrique doublon !|0| Cette rubrique existe déjà !")}));
    // A refused or duplicate name is offered back as the next box's default, while an accepted one
    // leaves the next box empty.
    QCOMPARE(saisies(banc.dialogues),
             (R{TitreRubrique + "|", TitreRubrique + "|", TitreRubrique + "|",
                TitreRubrique + "|Mau\"vais", TitreRubrique + "|Jeux", TitreRubrique + "|",
                TitreRubrique + "|"}));
    QCOMPARE(banc.dialogues.boites().at(0).prompt, PromptRubrique);
    // Accepted names are appended after the existing records, in the order entered, as one-field
    // rubrique records.
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")),
             BancPrincipal::lignes(Catalogue) + BancPrincipal::lignes({{QStringLiteral("Zèbre")},
                                                                       {QStringLiteral("Alpha")},
                                                                       {QStringLiteral("jeux")},
                                                                       {QStringLiteral("  ")}}));
    // The combo lists names in sorted order rather than entry order: the blank name first, then "
    // Jeux", with "jeux" placed before "Jeux".
    QCOMPARE(banc.rubriques(),
             (R{QStringLiteral("  "), QStringLiteral(" Jeux"), QStringLiteral("Alpha"),
                QStringLiteral("Bureau"), QStringLiteral("jeux"), QStringLiteral("Jeux"),
                QStringLiteral("Zèbre")}));
    // Nothing new is chosen and the lists below stay as they were.
    QCOMPARE(banc.feuille->rubriqueCourante(), QStringLiteral(" Jeux"));
    QCOMPARE(banc.categories(), R{QStringLiteral("Action")});
    VERIFIE_DIALOGUES(banc);
}

// The same loop for categories, added under the chosen rubrique. Index 2 is "Jeux", whose
// categories are Action and Course.
void TestCommandesRubriques::ajouteDesCategories() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    banc.feuille->choisit(ListesCatalogue::Rubriques, 2);
    QCOMPARE(banc.feuille->rubriqueCourante(), QStringLiteral("Jeux"));
    banc.dialogues.repondInputBox(QStringLiteral("Textes"));
    // Duplicate of a category of "Jeux": one message, then the name returns as the next default.
    banc.dialogues.repondInputBox(QStringLiteral("Course"));
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    // Refused for its double quotes; this text then becomes the default of the following box.
    banc.dialogues.repondInputBox(QStringLiteral("\"Cité\""));
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    // Accepted beside "Course", since the category duplicate check is case-sensitive too.
    banc.dialogues.repondInputBox(QStringLiteral("course"));
    banc.dialogues.repondInputBox(QString());
    banc.feuille->BoutonCategorieAjout->click();

    QCOMPARE(banc.dialogues.messages(),
             (R{QStringLiteral(" Categorie doublon !|0| Cette catégorie existe déjà !"),
                RefusGuillemet}));
    QCOMPARE(saisies(banc.dialogues),
             (R{TitreCategorie + "|", TitreCategorie + "|", TitreCategorie + "|Course",
                TitreCategorie + "|\"Cité\"", TitreCategorie + "|"}));
    QCOMPARE(banc.dialogues.boites().at(0).prompt, PromptCategorie);
    // Each new category is stored as a two-field record under "Jeux", appended after the
    // catalogue.
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")),
             BancPrincipal::lignes(Catalogue) +
                 BancPrincipal::lignes({{QStringLiteral("Jeux"), QStringLiteral("Textes")},
                                        {QStringLiteral("Jeux"), QStringLiteral("course")}}));
    QCOMPARE(banc.categories(), (R{QStringLiteral("Action"), QStringLiteral("course"),
                                   QStringLiteral("Course"), QStringLiteral("Textes")}));
    // Additions leave the current category on Action and its content list on Doom.
    QCOMPARE(banc.feuille->categorieCourante(), QStringLiteral("Action"));
    QCOMPARE(banc.contenus(), R{QStringLiteral("Doom")});
    VERIFIE_DIALOGUES(banc);
}

// Each name is tried once as a rubrique and once as a category. refuse is the single character the
// message must name, e.g. only 日 for "日本".
void TestCommandesRubriques::unNomAuxCaracteresRefusesEstRedemande_data() {
    QTest::addColumn<bool>("categorie");
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("refuse");
    for (const bool categorie : {false, true}) {
        const char* sorte = categorie ? "catégorie" : "rubrique";
        QTest::addRow("%s Łódź", sorte)
            << categorie << QStringLiteral("Łódź") << QStringLiteral("Ł");
        QTest::addRow("%s flèche", sorte)
            << categorie << QStringLiteral("a → b") << QStringLiteral("→");
        QTest::addRow("%s idéogrammes", sorte)
            << categorie << QStringLiteral("日本") << QStringLiteral("日");
        // The emoji takes two UTF-16 units, and the message must carry both as one character.
        QTest::addRow("%s hors du plan de base", sorte)
            << categorie << QStringLiteral("Jeux 🎮") << QStringLiteral("🎮");
    }
}

// After the refusal's message, the same name returns as the default of a second box, where the
// empty answer ends the command with the archive untouched.
void TestCommandesRubriques::unNomAuxCaracteresRefusesEstRedemande() {
    QFETCH(bool, categorie);
    QFETCH(QString, nom);
    QFETCH(QString, refuse);
    BancPrincipal banc;
    banc.demarre(Catalogue);
    banc.dialogues.repondInputBox(nom);
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    banc.dialogues.repondInputBox(QString());
    (categorie ? banc.feuille->BoutonCategorieAjout : banc.feuille->BoutonRubriqueAjout)->click();
    QCOMPARE(banc.dialogues.messages(),
             R{QStringLiteral("Inpossible|0|Inpossible d'entrer le caractère") + refuse});
    const QString titre = categorie ? TitreCategorie : TitreRubrique;
    QCOMPARE(saisies(banc.dialogues), (R{titre + "|", titre + "|" + nom}));
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), BancPrincipal::lignes(Catalogue));
    VERIFIE_DIALOGUES(banc);
}

// With no rubrique at all, adding a category shows a single message and opens no input box, since
// boites() holds only that message.
void TestCommandesRubriques::ajouterUneCategorieSansRubrique() {
    BancPrincipal banc;
    banc.demarre({});
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    banc.feuille->findChild<QAction*>(QStringLiteral("MenuCategorieAjout"))->trigger();
    QCOMPARE(banc.dialogues.messages(),
             R{QStringLiteral("Vous n'avez pas défini de rubrique !|0| Donnez une rubrique")});
    QCOMPARE(banc.dialogues.boites().size(), 1);
    VERIFIE_DIALOGUES(banc);
}

void TestCommandesRubriques::unAjoutQuiEchoueLeDitEtRecommence_data() {
    QTest::addColumn<bool>("categorie");
    QTest::newRow("rubrique") << false;
    QTest::newRow("catégorie") << true;
}

// When appending to the archive fails, the command shows an error naming the path and asks again.
// Unlike a refusal, the failed name is not offered back, so the second box's default is empty.
// Neither combo gains the name.
void TestCommandesRubriques::unAjoutQuiEchoueLeDitEtRecommence() {
    QFETCH(bool, categorie);
    BancPrincipal banc;
    banc.demarre(Catalogue);
    const R rubriques = banc.rubriques();
    const R categories = banc.categories();
    // A folder in the archive's place: nothing can be appended to it.
    QVERIFY(QDir(banc.dossier.chemin(QString())).mkdir(QStringLiteral("bloque")));
    banc.feuille->fixeCheminArchive(banc.dossier.chemin(QStringLiteral("bloque")));
    banc.dialogues.repondInputBox(QStringLiteral("Nouveau"));
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    banc.dialogues.repondInputBox(QString());
    (categorie ? banc.feuille->BoutonCategorieAjout : banc.feuille->BoutonRubriqueAjout)->click();

    QCOMPARE(banc.dialogues.messages(),
             R{QStringLiteral("Erreur !|16|Accès impossible au fichier : ") +
               banc.dossier.chemin(QStringLiteral("bloque"))});
    QCOMPARE(saisies(banc.dialogues).size(), 2);
    QVERIFY(saisies(banc.dialogues).at(1).endsWith(QLatin1Char('|')));
    QCOMPARE(banc.rubriques(), rubriques);
    QCOMPARE(banc.categories(), categories);
    VERIFIE_DIALOGUES(banc);
}

// indice picks the rubrique in the combo (0 " Jeux", 1 "Bureau", 2 "Jeux"), reponse answers the
// confirmation, and restants lists the Catalogue indices left in the archive.
void TestCommandesRubriques::supprimeUneRubrique_data() {
    QTest::addColumn<int>("indice");
    QTest::addColumn<int>("reponse");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QList<int>>("restants");
    QTest::addColumn<QStringList>("rubriques");
    const R toutes{QStringLiteral(" Jeux"), QStringLiteral("Bureau"), QStringLiteral("Jeux")};
    // Deleting "Jeux" removes records 0 to 4, the ones whose first field is exactly "Jeux", and
    // keeps " Jeux" and "Bureau".
    QTest::newRow("Oui") << 2 << int(Dialogues::ReponseOui)
                         << QStringLiteral("Voulez-vous réellement effacer la rubrique  Jeux Et "
                                           "tout son contenu")
                         << QList<int>{5, 6, 7}
                         << R{QStringLiteral(" Jeux"), QStringLiteral("Bureau")};
    // The question for " Jeux" reads the same as for "Jeux", yet only records 5 and 6, whose first
    // field is " Jeux", are deleted.
    QTest::newRow("espace en tête : montrée sans, effacée avec")
        << 0 << int(Dialogues::ReponseOui)
        << QStringLiteral("Voulez-vous réellement effacer la rubrique  Jeux Et tout son contenu")
        << QList<int>{0, 1, 2, 3, 4, 7} << R{QStringLiteral("Bureau"), QStringLiteral("Jeux")};
    // Non and Annuler both leave every record, the list and the chosen index as they were.
    QTest::newRow("Non") << 2 << int(Dialogues::ReponseNon)
                         << QStringLiteral("Voulez-vous réellement effacer la rubrique  Jeux Et "
                                           "tout son contenu")
                         << QList<int>{0, 1, 2, 3, 4, 5, 6, 7} << toutes;
    QTest::newRow("Annuler") << 1 << int(Dialogues::ReponseAnnuler)
                             << QStringLiteral("Voulez-vous réellement effacer la rubrique  Bureau "
                                               "Et tout son contenu")
                             << QList<int>{0, 1, 2, 3, 4, 5, 6, 7} << toutes;
}

void TestCommandesRubriques::supprimeUneRubrique() {
    QFETCH(int, indice);
    QFETCH(int, reponse);
    QFETCH(QString, question);
    QFETCH(QList<int>, restants);
    QFETCH(QStringList, rubriques);
    BancPrincipal banc;
    banc.demarre(Catalogue);
    banc.feuille->choisit(ListesCatalogue::Rubriques, indice);
    banc.dialogues.repondMsgBox(reponse);
    banc.feuille->findChild<QAction*>(QStringLiteral("MenuRubriqueEfface"))->trigger();

    QCOMPARE(banc.dialogues.messages(), R{QStringLiteral("Attention !|3|") + question});
    QList<QStringList> attendus;
    for (int i : restants)
        attendus << Catalogue[i];
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), BancPrincipal::lignes(attendus));
    QCOMPARE(banc.rubriques(), rubriques);
    // Only Oui resets the selection, to index 0 in both combos with a non-empty category list; any
    // other answer keeps the rubrique combo on indice.
    if (reponse == Dialogues::ReponseOui) {
        QCOMPARE(banc.feuille->ComboRubrique->currentIndex(), 0);
        QCOMPARE(banc.feuille->rubriqueCourante(), rubriques.at(0));
        QVERIFY(!banc.categories().isEmpty());
        QCOMPARE(banc.feuille->ComboCategorie->currentIndex(), 0);
    } else {
        QCOMPARE(banc.feuille->ComboRubrique->currentIndex(), indice);
    }
    VERIFIE_DIALOGUES(banc);
}

// Deleting the last rubrique leaves a zero-byte archive and empties all three lists, with only the
// confirmation shown.
void TestCommandesRubriques::supprimerLaSeuleRubriqueVideLesListes() {
    BancPrincipal banc;
    banc.demarre({{QStringLiteral("Seule"), QStringLiteral("Cat"), QStringLiteral("Contenu")}});
    banc.dialogues.repondMsgBox(Dialogues::ReponseOui);
    banc.feuille->BoutonRubriqueSuppr->click();
    QVERIFY(banc.rubriques().isEmpty());
    QVERIFY(banc.categories().isEmpty());
    QVERIFY(banc.contenus().isEmpty());
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), QByteArray());
    QCOMPARE(banc.dialogues.boites().size(), 1);
    VERIFIE_DIALOGUES(banc);
}

// The chosen rubrique is "Jeux", and its first category, Action, is the one asked about and
// deleted.
void TestCommandesRubriques::supprimeUneCategorie_data() {
    QTest::addColumn<int>("reponse");
    QTest::addColumn<QList<int>>("restants");
    QTest::addColumn<QStringList>("categories");
    QTest::addColumn<QStringList>("contenus");
    // Records 1 and 2 go, but record 6, " Jeux"/Action/Pong, stays because it belongs to another
    // rubrique. Course then becomes current with its content Rally.
    QTest::newRow("Oui") << int(Dialogues::ReponseOui) << QList<int>{0, 3, 4, 5, 6, 7}
                         << R{QStringLiteral("Course")} << R{QStringLiteral("Rally")};
    QTest::newRow("Non") << int(Dialogues::ReponseNon) << QList<int>{0, 1, 2, 3, 4, 5, 6, 7}
                         << R{QStringLiteral("Action"), QStringLiteral("Course")}
                         << R{QStringLiteral("Doom")};
}

// Whatever the answer, the rubrique stays "Jeux" and the current category is the first one left in
// the list.
void TestCommandesRubriques::supprimeUneCategorie() {
    QFETCH(int, reponse);
    QFETCH(QList<int>, restants);
    QFETCH(QStringList, categories);
    QFETCH(QStringList, contenus);
    BancPrincipal banc;
    banc.demarre(Catalogue);
    banc.feuille->choisit(ListesCatalogue::Rubriques, 2);
    banc.dialogues.repondMsgBox(reponse);
    banc.feuille->findChild<QAction*>(QStringLiteral("MenuCategorieEfface"))->trigger();

    QCOMPARE(banc.dialogues.messages(),
             R{QStringLiteral("Attention !|3|Voulez-vous réellement effacer la catégorie  Action "
                              "Et tout son contenu")});
    QList<QStringList> attendus;
    for (int i : restants)
        attendus << Catalogue[i];
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), BancPrincipal::lignes(attendus));
    QCOMPARE(banc.feuille->rubriqueCourante(), QStringLiteral("Jeux"));
    QCOMPARE(banc.categories(), categories);
    QCOMPARE(banc.feuille->categorieCourante(), categories.at(0));
    QCOMPARE(banc.contenus(), contenus);
    VERIFIE_DIALOGUES(banc);
}

void TestCommandesRubriques::supprimerSansChoixNeFaitRien_data() {
    QTest::addColumn<QString>("bouton");
    QTest::newRow("rubrique") << QStringLiteral("BoutonRubriqueSuppr");
    QTest::newRow("catégorie") << QStringLiteral("BoutonCategorieSuppr");
}

// With the rubrique combo set to index -1, either delete button does nothing: no dialog opens and
// the archive keeps its one record.
void TestCommandesRubriques::supprimerSansChoixNeFaitRien() {
    QFETCH(QString, bouton);
    BancPrincipal banc;
    banc.demarre({{QStringLiteral("Seule")}});
    banc.feuille->ComboRubrique->setCurrentIndex(-1);
    banc.feuille->findChild<QPushButton*>(bouton)->click();
    QVERIFY(banc.dialogues.boites().isEmpty());
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")),
             BancPrincipal::lignes({{QStringLiteral("Seule")}}));
}

// Rubrique "Jeux" and category index 1, Course, are chosen. Oui answers the confirmation and Ok
// answers the error message that follows it.
void TestCommandesRubriques::uneSuppressionQuiEchoueGardeLArchive() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    banc.feuille->choisit(ListesCatalogue::Rubriques, 2);
    banc.feuille->choisit(ListesCatalogue::Categories, 1);
    banc.dialogues.repondMsgBox(Dialogues::ReponseOui);
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    // The disk fails at the first write step.
    AppelsSysteme::arme(1, EIO);
    banc.feuille->BoutonCategorieSuppr->click();
    AppelsSysteme::desarme();
    QCOMPARE(banc.dialogues.messages().size(), 2);
    QVERIFY(banc.dialogues.messages().at(1).startsWith(QStringLiteral("Erreur !|16|")));
    // A failed write leaves the archive bytes, the selection and the content list exactly as they
    // were before the command.
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), BancPrincipal::lignes(Catalogue));
    QCOMPARE(banc.feuille->rubriqueCourante(), QStringLiteral("Jeux"));
    QCOMPARE(banc.feuille->categorieCourante(), QStringLiteral("Course"));
    QCOMPARE(banc.contenus(), R{QStringLiteral("Rally")});
    VERIFIE_DIALOGUES(banc);
}

// Runs after each test function and each data row, failing it with one line per problem the
// scripted dialogs report.
void TestCommandesRubriques::cleanup() {
    const QStringList problemes = DialoguesScriptes::problemesRestants();
    QVERIFY2(problemes.isEmpty(), qPrintable(problemes.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestCommandesRubriques)
#include "TestCommandesRubriques.moc"
