/*
 * Qt Test suite for the catalogue's main window, driven through a BancPrincipal bench that starts
 * the program over a scratch folder, with no arguments, with arguments or from given records, and
 * records every message box. It checks the designed controls and menus. It checks how loading
 * fills the three cascading lists (rubrique, then catégorie, then contenu) in a set order, and
 * what unreadable archives lead to. It checks the read-ahead start from SessionArchive, with its
 * working copy named with a Tmp ending, and then mouse and keyboard use of the content list, help,
 * and quitting with the save question. Answers to expected boxes are queued with repondMsgBox or
 * repondModal before the action that raises them, and cleanup fails a test whose scripted
 * dialogues were left unresolved.
 */
#include "BancPrincipal.h"
#include "archive/LectureAnticipee.h"
#include "archive/ModuleArchive.h"
#include "archive/OrdreNoms.h"
#include "archive/SessionArchive.h"
#include "archive/Texte.h"
#include "bureau/Dessin.h"
#include "bureau/Dialogues.h"
#include "fenetres/contenu/FeuilleAffichage.h"
#include "fenetres/principale/FeuillePrincipale.h"
#include "fenetres/principale/InterlocuteurFenetres.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

namespace {
using R = QStringList;

// Records given as field lists in the order rubrique, catégorie, contenu. Loaded, they give the
// rubriques Art, Jeux, Zoo: the last record's empty rubrique is not listed. Art holds Dessin and
// Peinture. Dessin holds Croquis twice plus Aquarelle, so duplicates must survive loading, and
// Peinture holds Monet.
const QList<QStringList> Zoo{
    {QStringLiteral("Zoo"), QStringLiteral("Lions"), QStringLiteral("Simba")},
    {QStringLiteral("Art")},
    {QStringLiteral("Art"), QStringLiteral("Peinture")},
    {QStringLiteral("Art"), QStringLiteral("Dessin"), QStringLiteral("Croquis")},
    {QStringLiteral("Art"), QStringLiteral("Dessin"), QStringLiteral("Aquarelle")},
    {QStringLiteral("Art"), QStringLiteral("Dessin"), QStringLiteral("Croquis")},
    {QStringLiteral("Jeux")},
    {QStringLiteral("Jeux"), QStringLiteral("Action")},
    {QStringLiteral("Art"), QStringLiteral("Peinture"), QStringLiteral("Monet")},
    {QString(), QStringLiteral("Orpheline"), QStringLiteral("Sans rubrique")},
};
} // namespace

// Qt runs each private slot as a test function, calling a matching _data slot first to build its
// rows and cleanup after every run.
class TestFeuillePrincipale : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void controles_data();
    void controles();
    void menus_data();
    void menus();
    void lesMenusPressentLesBoutons_data();
    void lesMenusPressentLesBoutons();
    void demarrageSansArgumentCreeLArchiveEtSaCopie_data();
    void demarrageSansArgumentCreeLArchiveEtSaCopie();
    void demarrageAvecArgument_data();
    void demarrageAvecArgument();
    void chargementTrieEtChoisitLaPremiereRubrique_data();
    void chargementTrieEtChoisitLaPremiereRubrique();
    void demarrageAnticipeSurUneArchiveChangeeEntreTemps();
    void uneCopieAnticipeeJamaisCommenceeNeLaisseRien();
    void laCopieAnticipeeEstEnPlaceAvantLaFenetre_data();
    void laCopieAnticipeeEstEnPlaceAvantLaFenetre();
    void ordreDesListes_data();
    void ordreDesListes();
    void premiereRubriqueSansCategorie();
    void archiveNonValide_data();
    void archiveNonValide();
    void laCascadeSuitLeChoix();
    void rechoisirParCodeRelitLArchive();
    void uneErreurDeLaCascadeEstMontree();
    void desNomsTresLongsNeMontrentQueLeurDebut();
    void selectionneElement_data();
    void selectionneElement();
    void entreeEtDoubleClicAffichent();
    void doubleClicAfficheLeContenuChoisi_data();
    void doubleClicAfficheLeContenuChoisi();
    void clicDroitOuvreLeMenuContenuSansChangerLeChoix();
    void aide();
    void aideSansFichier();
    void quitter_data();
    void quitter();
    void quitterDechargeLaFeuilleSaisieMemeSiLOnAnnule();
};

// Each row gives a control's object name, its caption, its designed geometry and its accessible
// name. An empty accessible name means that check is skipped, and captions are only compared for
// buttons and labels.
void TestFeuillePrincipale::controles_data() {
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("accessible");
    // The row is named after the control, so a failure reports which control broke.
    const auto ligne = [](const char* nom, const QString& texte, QRect place,
                          const QString& accessible) {
        QTest::newRow(nom) << QString::fromLatin1(nom) << texte << place << accessible;
    };
    ligne("Label3", QStringLiteral("Rubrique"), QRect(16, 16, 201, 25), QString());
    ligne("Label1", QStringLiteral("Catégorie"), QRect(216, 16, 209, 25), QString());
    ligne("Label2", QStringLiteral("Contenu"), QRect(16, 200, 281, 25), QString());
    ligne("ComboRubrique", QString(), QRect(16, 48, 209, 26), QStringLiteral("Rubrique"));
    ligne("ComboCategorie", QString(), QRect(224, 48, 201, 26), QStringLiteral("Catégorie"));
    ligne("ListeContenu", QString(), QRect(15, 224, 281, 173), QStringLiteral("Contenu"));
    ligne("BoutonRubriqueAjout", QStringLiteral("Ajouter"), QRect(56, 104, 104, 24),
          QStringLiteral("Ajouter une rubrique"));
    ligne("BoutonRubriqueSuppr", QStringLiteral("Supprimer"), QRect(56, 144, 104, 24),
          QStringLiteral("Supprimer la rubrique"));
    ligne("BoutonCategorieAjout", QStringLiteral("Ajouter"), QRect(264, 104, 104, 24),
          QStringLiteral("Ajouter une catégorie"));
    ligne("BoutonCategorieSuppr", QStringLiteral("Supprimer"), QRect(264, 144, 104, 24),
          QStringLiteral("Supprimer la catégorie"));
    ligne("BouttonDeCommandPourChercherUnContenu", QStringLiteral("Recherche"),
          QRect(303, 224, 105, 25), QStringLiteral("Recherche"));
    ligne("BoutonContenuAjout", QStringLiteral("Ajouter"), QRect(304, 256, 105, 25),
          QStringLiteral("Ajouter un contenu"));
    ligne("BoutonContenuEfface", QStringLiteral("Supprimer"), QRect(304, 288, 105, 25),
          QStringLiteral("Supprimer le contenu"));
    ligne("BoutonContenuAfficher", QStringLiteral("Afficher"), QRect(303, 320, 105, 25),
          QStringLiteral("Afficher le contenu"));
    ligne("BoutonContenuExecuter", QStringLiteral("Exécuter"), QRect(304, 352, 105, 25),
          QStringLiteral("Exécuter le contenu"));
}

// Two windows are used: the one the bench starts gives the live control for text, bold font and
// accessibility, and a second one that is only constructed, never laid out, gives the designed
// geometry and point size.
void TestFeuillePrincipale::controles() {
    QFETCH(QString, nom);
    QFETCH(QString, texte);
    QFETCH(QRect, place);
    QFETCH(QString, accessible);
    BancPrincipal banc;
    banc.demarre({});
    auto* controle = banc.feuille->findChild<QWidget*>(nom);
    QVERIFY(controle);
    // The designed place and font hold until the window is first laid out.
    FeuillePrincipale dessin;
    auto* dessine = dessin.findChild<QWidget*>(nom);
    // The geometry comes from the unlaid window's widget, not from the started one.
    QCOMPARE(dessine->geometry(), place);
    if (auto* b = qobject_cast<QPushButton*>(controle)) {
        // The caption as shown; the mnemonics are checked with the keyboard.
        QCOMPARE(Dessin::sansMnemonique(b->text()), texte);
        // Only the point size of the unlaid button is compared, while boldness is read from the
        // started window's button.
        QCOMPARE(dessine->font().pointSizeF(), 11.25);
        QVERIFY(b->font().bold());
    }
    if (auto* l = qobject_cast<QLabel*>(controle))
        QCOMPARE(l->text(), texte);
    if (!accessible.isEmpty())
        QCOMPARE(controle->accessibleName(), accessible);
    VERIFIE_DIALOGUES(banc);
}

// Rows hold an action's object name, its text with its & mnemonic, and its shortcut. An empty
// QKeySequence means the action must have no shortcut.
void TestFeuillePrincipale::menus_data() {
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QKeySequence>("raccourci");
    const auto ligne = [](const char* nom, const QString& texte, const QKeySequence& raccourci) {
        QTest::newRow(nom) << QString::fromLatin1(nom) << texte << raccourci;
    };
    ligne("menufichierouvrirunnouveaufichier", QStringLiteral("&Ouvrir"),
          QKeySequence(QStringLiteral("Ctrl+O")));
    ligne("MenuFichierSaveNow", QStringLiteral("&Enregistrer"), QKeySequence());
    ligne("MenuFichierSaveAs", QStringLiteral("Enregistrer &sous ..."), QKeySequence());
    ligne("menufichierquitter", QStringLiteral("&Quitter"), QKeySequence());
    ligne("MenuRubriqueAjout", QStringLiteral("Ajouter"), QKeySequence(QStringLiteral("Ctrl+A")));
    ligne("MenuRubriqueEfface", QStringLiteral("Supprimer"),
          QKeySequence(QStringLiteral("Ctrl+B")));
    ligne("MenuCategorieAjout", QStringLiteral("Ajouter"), QKeySequence(QStringLiteral("Ctrl+C")));
    ligne("MenuCategorieEfface", QStringLiteral("Supprimer"),
          QKeySequence(QStringLiteral("Ctrl+D")));
    ligne("MenuContenuAjout", QStringLiteral("Ajouter"), QKeySequence(QStringLiteral("Ctrl+E")));
    ligne("MenuContenuEfface", QStringLiteral("Supprimer"), QKeySequence(QStringLiteral("Ctrl+F")));
    ligne("Rechercer", QStringLiteral("Rechercher un contenu "),
          QKeySequence(QStringLiteral("Ctrl+R")));
    ligne("MenucontenuRechercheComplette", QStringLiteral("Recherche approfondie"),
          QKeySequence(QStringLiteral("Ctrl+S")));
    ligne("MenuContenuTexte", QStringLiteral("Afficher"), QKeySequence(QStringLiteral("Ctrl+G")));
    ligne("Menucontenuexecuter", QStringLiteral("Exécuter"),
          QKeySequence(QStringLiteral("Ctrl+W")));
    ligne("Menucontenucompter", QStringLiteral("Compter"), QKeySequence());
    ligne("MenuAideAide", QStringLiteral("&Aide"), QKeySequence(Qt::Key_F1));
    ligne("MenuAideApropos", QStringLiteral("A &propos de Rangix"), QKeySequence());
}

// Besides the row's action, every row also checks the six top-level menu titles and their order.
void TestFeuillePrincipale::menus() {
    QFETCH(QString, nom);
    QFETCH(QString, texte);
    QFETCH(QKeySequence, raccourci);
    BancPrincipal banc;
    banc.demarre({});
    auto* action = banc.feuille->findChild<QAction*>(nom);
    QVERIFY(action);
    QCOMPARE(action->text(), texte);
    QCOMPARE(action->shortcut(), raccourci);
    QStringList titres;
    // A menu bar's actions are the entries of its top-level menus, so their texts are the menu
    // titles.
    for (QAction* menu : banc.feuille->menuBar()->actions())
        titres << menu->text();
    QCOMPARE(titres, (QStringList{QStringLiteral("&Fichier"), QStringLiteral("&Rubrique"),
                                  QStringLiteral("&Catégorie"), QStringLiteral("C&ontenu"),
                                  QStringLiteral("O&utils"), QStringLiteral("&?")}));
}

// Each row pairs a menu action with the button that triggering it must press.
void TestFeuillePrincipale::lesMenusPressentLesBoutons_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("bouton");
    QTest::newRow("rubrique ajout") << "MenuRubriqueAjout"
                                    << "BoutonRubriqueAjout";
    QTest::newRow("rubrique efface") << "MenuRubriqueEfface"
                                     << "BoutonRubriqueSuppr";
    QTest::newRow("catégorie ajout") << "MenuCategorieAjout"
                                     << "BoutonCategorieAjout";
    QTest::newRow("catégorie efface") << "MenuCategorieEfface"
                                      << "BoutonCategorieSuppr";
    QTest::newRow("contenu ajout") << "MenuContenuAjout"
                                   << "BoutonContenuAjout";
    QTest::newRow("contenu efface") << "MenuContenuEfface"
                                    << "BoutonContenuEfface";
    QTest::newRow("contenu afficher") << "MenuContenuTexte"
                                      << "BoutonContenuAfficher";
    QTest::newRow("contenu exécuter") << "Menucontenuexecuter"
                                      << "BoutonContenuExecuter";
}

void TestFeuillePrincipale::lesMenusPressentLesBoutons() {
    QFETCH(QString, action);
    QFETCH(QString, bouton);
    BancPrincipal banc;
    banc.demarre({});
    auto* b = banc.feuille->findChild<QPushButton*>(bouton);
    QVERIFY(b);
    // Whatever the command does later, the press itself is what counts here.
    b->disconnect();
    // disconnect() with no arguments cut only connections from the button's own signals, so its
    // command no longer runs, and this spy is the one receiver of clicked.
    QSignalSpy presse(b, &QPushButton::clicked);
    banc.feuille->findChild<QAction*>(action)->trigger();
    // Exactly one press per trigger: a count of 0 or 2 both fail.
    QCOMPARE(presse.count(), 1);
}

namespace {
// The start-up tests run twice: through Load, and as the program starts, with
// the archive read and copied ahead; both must give the same window.
void deuxDemarrages() {
    // The bool column tells BancPrincipal which of the two starts to use.
    QTest::addColumn<bool>("commeLeProgramme");
    QTest::newRow("Load") << false;
    QTest::newRow("comme le programme") << true;
}

// Files the folder holds but the program did not mean to leave: temporary
// files of a copy or rewrite.
QStringList temporaires(const DossierTest& dossier) {
    // Only the folder's top level is listed, hidden files included. The match is case-sensitive,
    // so a working copy such as Archive.Tmp, with a capital T, is not counted as a leftover.
    return QDir(dossier.chemin(QString()))
        .entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden | QDir::CaseSensitive,
                   QDir::Name);
}
} // namespace

void TestFeuillePrincipale::demarrageSansArgumentCreeLArchiveEtSaCopie_data() {
    deuxDemarrages();
}

// With no argument the default archive Archive.arv is created empty, zero bytes, beside its copy
// Archive.Tmp. The window keeps the relative path, shows three empty lists, chooses no rubrique
// (index -1) and opens no dialog box.
void TestFeuillePrincipale::demarrageSansArgumentCreeLArchiveEtSaCopie() {
    QFETCH(bool, commeLeProgramme);
    BancPrincipal banc;
    banc.commeLeProgramme = commeLeProgramme;
    banc.demarreAvec({});
    QVERIFY(banc.dossier.existe(QStringLiteral("Archive.arv")));
    QVERIFY(banc.dossier.existe(QStringLiteral("Archive.Tmp")));
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), QByteArray());
    QCOMPARE(banc.feuille->cheminArchive(), QStringLiteral("Archive.arv"));
    QVERIFY(banc.rubriques().isEmpty());
    QVERIFY(banc.categories().isEmpty());
    QVERIFY(banc.contenus().isEmpty());
    QCOMPARE(banc.feuille->ComboRubrique->currentIndex(), -1);
    QVERIFY(banc.dialogues.boites().isEmpty());
}

// Each case runs with both starts. Arguments split on spaces are joined back with one space, so
// {"mes", "cd.arv"} opens "mes cd.arv". The expected copy name swaps the last three characters for
// "Tmp": "cd.arv" gives "cd.Tmp", and "Catalogue", which has no extension, gives "Catalo" + "Tmp"
// = "CataloTmp".
void TestFeuillePrincipale::demarrageAvecArgument_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("fichier");
    QTest::addColumn<QString>("copie");
    QTest::addColumn<bool>("commeLeProgramme");
    // The suffix keeps the names of the two rows of each case apart.
    for (const bool anticipe : {false, true}) {
        const char* suffixe = anticipe ? ", comme le programme" : "";
        QTest::addRow("relatif, pris au dossier de départ%s", suffixe)
            << QStringList{QStringLiteral("cd.arv")} << QStringLiteral("depart/cd.arv")
            << QStringLiteral("depart/cd.Tmp") << anticipe;
        QTest::addRow("avec espaces, non cité%s", suffixe)
            << QStringList{QStringLiteral("mes"), QStringLiteral("cd.arv")}
            << QStringLiteral("depart/mes cd.arv") << QStringLiteral("depart/mes cd.Tmp")
            << anticipe;
        QTest::addRow("sans extension%s", suffixe)
            << QStringList{QStringLiteral("Catalogue")} << QStringLiteral("depart/Catalogue")
            << QStringLiteral("depart/CataloTmp") << anticipe;
    }
}

// The relative argument must be resolved against the folder that is current at start-up, "depart",
// and kept as an absolute path.
void TestFeuillePrincipale::demarrageAvecArgument() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, fichier);
    QFETCH(QString, copie);
    QFETCH(bool, commeLeProgramme);
    BancPrincipal banc;
    banc.commeLeProgramme = commeLeProgramme;
    QVERIFY(QDir(banc.dossier.chemin(QString())).mkdir(QStringLiteral("depart")));
    // Making "depart" current is what lets a relative argument land in that subfolder rather than
    // in the bench folder.
    QDir::setCurrent(banc.dossier.chemin(QStringLiteral("depart")));
    banc.demarreAvec(arguments);
    QCOMPARE(banc.feuille->cheminArchive(), banc.dossier.chemin(fichier));
    QVERIFY(banc.dossier.existe(fichier));
    QVERIFY(banc.dossier.existe(copie));
    // Opening a named archive must not create the default one.
    QVERIFY(!banc.dossier.existe(QStringLiteral("Archive.arv")));
    // From then on the application folder is current.
    QCOMPARE(QDir::currentPath(), QDir(banc.dossier.chemin(QString())).canonicalPath());
    VERIFIE_DIALOGUES(banc);
}

void TestFeuillePrincipale::chargementTrieEtChoisitLaPremiereRubrique_data() {
    deuxDemarrages();
}

// Trace with Zoo: the sorted rubriques are Art, Jeux, Zoo, and Art is chosen. Its catégories are
// Dessin and Peinture, since the bare "Art" record adds none, and Dessin is chosen. Dessin's
// contents sort to Aquarelle, Croquis, Croquis. No content line is chosen, so ligneChoisie is -1
// and contenuCourant is empty.
void TestFeuillePrincipale::chargementTrieEtChoisitLaPremiereRubrique() {
    QFETCH(bool, commeLeProgramme);
    BancPrincipal banc;
    banc.commeLeProgramme = commeLeProgramme;
    banc.demarre(Zoo);
    QCOMPARE(banc.rubriques(),
             (R{QStringLiteral("Art"), QStringLiteral("Jeux"), QStringLiteral("Zoo")}));
    QCOMPARE(banc.feuille->rubriqueCourante(), QStringLiteral("Art"));
    QCOMPARE(banc.categories(), (R{QStringLiteral("Dessin"), QStringLiteral("Peinture")}));
    QCOMPARE(banc.feuille->categorieCourante(), QStringLiteral("Dessin"));
    QCOMPARE(banc.contenus(), (R{QStringLiteral("Aquarelle"), QStringLiteral("Croquis"),
                                 QStringLiteral("Croquis")}));
    QCOMPARE(banc.feuille->ListeContenu->ligneChoisie(), -1);
    QCOMPARE(banc.feuille->contenuCourant(), QString());
    QVERIFY(banc.dialogues.boites().isEmpty());
}

// First row: names sort on letters first, then accents, then case. "art" comes before "Art",
// "ecole" before "École", and "École" before "étude" because c comes before t. Second row: spaces
// count, so " Jeux" comes first and "Jeux " follows "Jeux" as a distinct name.
void TestFeuillePrincipale::ordreDesListes_data() {
    QTest::addColumn<QStringList>("noms");
    QTest::addColumn<QStringList>("ordre");
    QTest::newRow("accents et casse pèsent en dernier")
        << R{QStringLiteral("zoo"), QStringLiteral("École"), QStringLiteral("ecole"),
             QStringLiteral("Art"), QStringLiteral("étude"), QStringLiteral("art")}
        << R{QStringLiteral("art"),   QStringLiteral("Art"),   QStringLiteral("ecole"),
             QStringLiteral("École"), QStringLiteral("étude"), QStringLiteral("zoo")};
    QTest::newRow("une espace finale fait un autre nom")
        << R{QStringLiteral("Jeux "), QStringLiteral("Jeux"), QStringLiteral(" Jeux")}
        << R{QStringLiteral(" Jeux"), QStringLiteral("Jeux"), QStringLiteral("Jeux ")};
}

// Each name becomes a one-field record, that is, a rubrique with no catégorie.
void TestFeuillePrincipale::ordreDesListes() {
    QFETCH(QStringList, noms);
    QFETCH(QStringList, ordre);
    QList<QStringList> enregistrements;
    for (const QString& nom : noms)
        enregistrements << R{nom};
    BancPrincipal banc;
    banc.demarre(enregistrements);
    QCOMPARE(banc.rubriques(), ordre);
    // Names added one by one land where a full load puts them.
    banc.feuille->vide(ListesCatalogue::Rubriques);
    for (const QString& nom : noms)
        banc.feuille->ajoute(ListesCatalogue::Rubriques, {nom});
    QCOMPARE(banc.rubriques(), ordre);
    QCOMPARE(banc.feuille->ComboRubrique->currentIndex(), -1);
}

// B has a catégorie but A has none. A sorts first and is chosen, so the catégorie and content
// lists stay empty even though B's record carries values.
void TestFeuillePrincipale::premiereRubriqueSansCategorie() {
    BancPrincipal banc;
    banc.demarre(
        {{QStringLiteral("B"), QStringLiteral("Cat"), QStringLiteral("X")}, {QStringLiteral("A")}});
    QCOMPARE(banc.feuille->rubriqueCourante(), QStringLiteral("A"));
    QVERIFY(banc.categories().isEmpty());
    QVERIFY(banc.contenus().isEmpty());
}

// Columns: the argument to open, the bytes written there, the bytes of the default Archive.arv,
// the expected boxes in order, the rubriques finally shown, and the start mode.
void TestFeuillePrincipale::archiveNonValide_data() {
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<QByteArray>("parDefaut");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("rubriques");
    QTest::addColumn<bool>("commeLeProgramme");

    const QByteArray valide = BancPrincipal::lignes({{QStringLiteral("Défaut")}});
    // One whole record followed by a record cut after three of its quoted fields, with no line
    // end. The repair text below gives seven fields per record.
    const QByteArray tronquee =
        BancPrincipal::lignes({{QStringLiteral("Lue")}}) + "\"Coupée\",\"x\",\"y\"";
    // Names the archive asked for, the one the user is not on.
    const QString nonValide = QStringLiteral("Erreur|16|Erreur fichier non valide <archive>");
    // A damaged archive may be repaired: the answer here is No.
    const QString reparer = BancPrincipal::questionReparation(
        QStringLiteral("<archive>"),
        QStringLiteral("à la ligne 2, octet %1, après 1 enregistrement entier")
            .arg(BancPrincipal::lignes({{QStringLiteral("Lue")}}).size()),
        QStringLiteral("le fichier finit au milieu d'un enregistrement, après 3 champs sur 7"));
    for (const bool anticipe : {false, true}) {
        const char* suffixe = anticipe ? ", comme le programme" : "";
        // A truncated argument gives the invalid-file box, then the repair question answered No,
        // and the default archive with Défaut is opened.
        QTest::addRow("archive tronquée%s", suffixe)
            << QStringLiteral("cd.arv") << tronquee << valide << R{nonValide, reparer}
            << R{QStringLiteral("Défaut")} << anticipe;
        // A missing folder gives only the invalid-file box: there is nothing to repair.
        QTest::addRow("dossier absent%s", suffixe)
            << QStringLiteral("absent/cd.arv") << QByteArray() << valide << R{nonValide}
            << R{QStringLiteral("Défaut")} << anticipe;
        // When the default archive is truncated too, only one repair question is expected, a
        // fatal-error box follows, and the list still shows "Lue", the record read before the cut.
        QTest::addRow("l'archive par défaut ne vaut pas mieux%s", suffixe)
            << QStringLiteral("cd.arv") << tronquee << tronquee
            << R{nonValide, reparer, QStringLiteral("Erreur|16|Erreur fatale ")}
            << R{QStringLiteral("Lue")} << anticipe;
    }
}

// The "absent" case writes nothing at the argument, so its folder never exists, while the default
// archive is always written.
void TestFeuillePrincipale::archiveNonValide() {
    QFETCH(QString, argument);
    QFETCH(QByteArray, archive);
    QFETCH(QByteArray, parDefaut);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, rubriques);
    QFETCH(bool, commeLeProgramme);
    BancPrincipal banc;
    banc.commeLeProgramme = commeLeProgramme;
    if (!argument.startsWith(QLatin1String("absent")))
        banc.dossier.ecrit(argument, archive);
    banc.dossier.ecrit(QStringLiteral("Archive.arv"), parDefaut);
    // One answer is queued per expected box, in order. Boxes whose text starts with "Archive
    // endommagée" get No and the others get Ok.
    for (const QString& message : messages)
        banc.dialogues.repondMsgBox(message.startsWith(QLatin1String("Archive endommagée"))
                                        ? Dialogues::ReponseNon
                                        : Dialogues::ReponseOk);
    banc.demarreAvec({argument});
    // The placeholder can only be filled once the bench knows the argument's absolute path.
    messages.replaceInStrings(QStringLiteral("<archive>"), banc.dossier.chemin(argument));
    QCOMPARE(banc.dialogues.messages(), messages);
    // Every case ends on the default archive, under its relative name.
    QCOMPARE(banc.feuille->cheminArchive(), QStringLiteral("Archive.arv"));
    QCOMPARE(banc.rubriques(), rubriques);
    // No working copy of the archive that could not be read, made ahead or not.
    QVERIFY(!banc.dossier.existe(QStringLiteral("cd.Tmp")));
    QCOMPARE(temporaires(banc.dossier), QStringList());
    VERIFIE_DIALOGUES(banc);
}

void TestFeuillePrincipale::demarrageAnticipeSurUneArchiveChangeeEntreTemps() {
    // Another program replaces the archive after the reading ahead began:
    // the window shows, and the working copy holds, what the archive holds
    // once the program has it.
    BancPrincipal banc;
    const QByteArray avant = BancPrincipal::lignes({{QStringLiteral("Avant")}});
    const QByteArray apres =
        BancPrincipal::lignes({{QStringLiteral("Après"), QStringLiteral("C")}});
    banc.dossier.ecrit(QStringLiteral("Archive.arv"), avant);
    InterlocuteurFenetres interlocuteur;
    // The start's result is tested and then dereferenced, so it can be empty. What it holds is
    // later moved into the window's session.
    auto depart = SessionArchive::commence({}, interlocuteur);
    QVERIFY(depart);
    // The reading is over before the archive changes.
    depart->anticipee->attend();
    // Writing a new file and renaming it over the old one replaces the archive with a different
    // file at the same path, with two records' worth of fields.
    banc.dossier.ecrit(QStringLiteral("Archive.arv.nouveau"), apres);
    QVERIFY(QFile::remove(banc.dossier.chemin(QStringLiteral("Archive.arv"))));
    QVERIFY(QFile::rename(banc.dossier.chemin(QStringLiteral("Archive.arv.nouveau")),
                          banc.dossier.chemin(QStringLiteral("Archive.arv"))));
    // The window is built by hand, takes the prepared start, and only then fills its lists. That
    // is the order the program's own start would follow.
    banc.feuille = std::make_unique<FeuillePrincipale>();
    banc.feuille->session().prend(std::move(*depart));
    banc.feuille->remplit();
    QCOMPARE(banc.rubriques(), R{QStringLiteral("Après")});
    QCOMPARE(banc.categories(), R{QStringLiteral("C")});
    // The copy must hold the replacing bytes, not the bytes read ahead before the change.
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.Tmp")), apres);
    QCOMPARE(temporaires(banc.dossier), QStringList());
    VERIFIE_DIALOGUES(banc);
}

void TestFeuillePrincipale::uneCopieAnticipeeJamaisCommenceeNeLaisseRien() {
    // Another program has the archive: the start stops before the copy
    // begins, and nothing is written beside that program's archive.
    BancPrincipal banc;
    banc.dossier.ecrit(QStringLiteral("Archive.arv"),
                       BancPrincipal::lignes({{QStringLiteral("A")}}));
    {
        // The read-ahead is built on the archive that a start without arguments asks for, with
        // names compared by OrdreNoms::avant. It leaves scope at the closing brace with nothing
        // having taken it.
        LectureAnticipee anticipee(
            SessionArchive::archiveDemandee({}),
            [](const QString& a, const QString& b) { return OrdreNoms::avant(a, b); });
        // lecture must accept the archive's path; what follows checks that no copy was written for
        // it.
        QVERIFY(anticipee.lecture(banc.dossier.chemin(QStringLiteral("Archive.arv"))));
    }
    QVERIFY(!banc.dossier.existe(QStringLiteral("Archive.Tmp")));
    QCOMPARE(temporaires(banc.dossier), QStringList());
}

// Three ways to go on after the read-ahead: write at once, find the archive broken when the window
// fills, or never give the start to a window.
void TestFeuillePrincipale::laCopieAnticipeeEstEnPlaceAvantLaFenetre_data() {
    QTest::addColumn<QString>("suite");
    QTest::newRow("une écriture dès le démarrage") << QStringLiteral("écriture");
    QTest::newRow("l'archive devenue illisible") << QStringLiteral("illisible");
    QTest::newRow("un départ jamais pris") << QStringLiteral("abandon");
}

void TestFeuillePrincipale::laCopieAnticipeeEstEnPlaceAvantLaFenetre() {
    // Once the reading has gone through the archive, its copy is in place,
    // durable, before any window exists: the first write finds its point of
    // return, and a copy that no window takes does not stay.
    QFETCH(QString, suite);
    BancPrincipal banc;
    const QByteArray avant = BancPrincipal::lignes(Zoo);
    const QByteArray parDefaut = BancPrincipal::lignes({{QStringLiteral("Défaut")}});
    banc.dossier.ecrit(QStringLiteral("cd.arv"), avant);
    banc.dossier.ecrit(QStringLiteral("Archive.arv"), parDefaut);
    // A stale copy left by a killed program must be overwritten by the archive's current bytes.
    banc.dossier.ecrit(QStringLiteral("cd.Tmp"), "laissée par un programme tué");
    const QString archive = banc.dossier.chemin(QStringLiteral("cd.arv"));
    {
        InterlocuteurFenetres interlocuteur;
        auto depart = SessionArchive::commence({archive}, interlocuteur);
        QVERIFY(depart);
        depart->anticipee->attend();
        QCOMPARE(banc.dossier.lit(QStringLiteral("cd.Tmp")), avant);
        QCOMPARE(temporaires(banc.dossier), QStringList());
        if (suite == QLatin1String("abandon")) {
            // Dropping a start that no window took must remove the copy it made.
            depart.reset();
            QVERIFY(!banc.dossier.existe(QStringLiteral("cd.Tmp")));
            QCOMPARE(temporaires(banc.dossier), QStringList());
            return;
        }
        if (suite == QLatin1String("illisible")) {
            // The bytes `"Art",` take six bytes, so the quote opening field 2 sits at byte 6,
            // counting from 0, and is never closed.
            banc.dossier.ecrit(QStringLiteral("cd.arv"), "\"Art\",\"coupé");
            // Ok answers the invalid-file box and No refuses the repair, in that order.
            banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
            banc.dialogues.repondMsgBox(Dialogues::ReponseNon);
        }
        banc.feuille = std::make_unique<FeuillePrincipale>();
        banc.feuille->session().prend(std::move(*depart));
        banc.feuille->remplit();
    }
    // Refusing the repair falls back to the default archive. The copy of cd.arv goes away, and the
    // default's own copy holds its bytes.
    if (suite == QLatin1String("illisible")) {
        QCOMPARE(banc.dialogues.messages(),
                 (R{QStringLiteral("Erreur|16|Erreur fichier non valide ") + archive,
                    BancPrincipal::questionReparation(
                        archive,
                        QStringLiteral("à la ligne 1, octet 6, avant tout "
                                       "enregistrement entier"),
                        QStringLiteral("le guillemet qui ouvre le champ 2 "
                                       "(catégorie) n'est jamais fermé"))}));
        QCOMPARE(banc.rubriques(), R{QStringLiteral("Défaut")});
        QVERIFY(!banc.dossier.existe(QStringLiteral("cd.Tmp")));
        QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.Tmp")), parDefaut);
        QCOMPARE(temporaires(banc.dossier), QStringList());
        VERIFIE_DIALOGUES(banc);
        return;
    }
    // A record written straight to the archive changes cd.arv while its copy keeps the bytes from
    // start-up. Of the seven fields only the first is set.
    ModuleArchive::AjouteEnregistrement(QStringLiteral("Nouvelle"), {}, {}, {}, {}, {}, {},
                                        banc.feuille->cheminArchive());
    QCOMPARE(banc.dossier.lit(QStringLiteral("cd.Tmp")), avant);
    QVERIFY(banc.dossier.lit(QStringLiteral("cd.arv")) != avant);
    // Leaving with No puts the archive back from that copy.
    banc.dialogues.repondMsgBox(Dialogues::ReponseNon);
    banc.feuille->findChild<QAction*>(QStringLiteral("menufichierquitter"))->trigger();
    QCOMPARE(banc.dialogues.messages(),
             R{QStringLiteral("Enregistrer|3|Voulez-vous enregistrer les modifications")});
    QCOMPARE(banc.dossier.lit(QStringLiteral("cd.arv")), avant);
    QVERIFY(!banc.dossier.existe(QStringLiteral("cd.Tmp")));
    QCOMPARE(temporaires(banc.dossier), QStringList());
    VERIFIE_DIALOGUES(banc);
}

// Rubrique index 2 is Zoo, whose single catégorie Lions is chosen and shows Simba. Index 0 goes
// back to Art, where catégorie index 1 is Peinture, showing Monet.
void TestFeuillePrincipale::laCascadeSuitLeChoix() {
    BancPrincipal banc;
    banc.demarre(Zoo);
    emit banc.feuille->ComboRubrique->activated(2);
    QCOMPARE(banc.feuille->rubriqueCourante(), QStringLiteral("Zoo"));
    QCOMPARE(banc.categories(), R{QStringLiteral("Lions")});
    QCOMPARE(banc.feuille->categorieCourante(), QStringLiteral("Lions"));
    QCOMPARE(banc.contenus(), R{QStringLiteral("Simba")});

    emit banc.feuille->ComboRubrique->activated(0);
    emit banc.feuille->ComboCategorie->activated(1);
    QCOMPARE(banc.feuille->categorieCourante(), QStringLiteral("Peinture"));
    QCOMPARE(banc.contenus(), R{QStringLiteral("Monet")});

    // Choosing a content fires nothing.
    banc.feuille->choisit(ListesCatalogue::Contenus, 0);
    QCOMPARE(banc.feuille->contenuCourant(), QStringLiteral("Monet"));
    QCOMPARE(banc.feuille->categorieCourante(), QStringLiteral("Peinture"));
    VERIFIE_DIALOGUES(banc);
}

// The added record reaches the archive file, not the lists. Choosing rubrique 0 in code must
// re-read the file, so Collage appears, sorts first among Art's catégories and is chosen.
void TestFeuillePrincipale::rechoisirParCodeRelitLArchive() {
    BancPrincipal banc;
    banc.demarre(Zoo);
    ModuleArchive::AjouteEnregistrement(QStringLiteral("Art"), QStringLiteral("Collage"), {}, {},
                                        {}, {}, {}, banc.feuille->cheminArchive());
    banc.feuille->choisit(ListesCatalogue::Rubriques, 0);
    QCOMPARE(banc.categories(),
             (R{QStringLiteral("Collage"), QStringLiteral("Dessin"), QStringLiteral("Peinture")}));
    QCOMPARE(banc.feuille->categorieCourante(), QStringLiteral("Collage"));
}

// The archive is broken after loading. Activating Jeux re-reads it, shows one error box answered
// Ok, and the window stays open.
void TestFeuillePrincipale::uneErreurDeLaCascadeEstMontree() {
    BancPrincipal banc;
    banc.demarre(Zoo);
    banc.dossier.ecrit(QStringLiteral("Archive.arv"), "\"Art\",\"coupé");
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    emit banc.feuille->ComboRubrique->activated(1);
    QCOMPARE(banc.dialogues.messages().size(), 1);
    QVERIFY(banc.dialogues.messages().at(0).startsWith(QStringLiteral("Erreur|16|")));
    QVERIFY(banc.feuille->isVisible());
    VERIFIE_DIALOGUES(banc);
}

// Names of megabytes show their beginnings in the lists, which still act on
// the whole names: the cascade, a new name's place, the deletion.
void TestFeuillePrincipale::desNomsTresLongsNeMontrentQueLeurDebut() {
    // Each name runs to about four million characters: 9 × 450000 = 4,050,000, then 10 × 400000 =
    // 4,000,000, then 6 × 700000 = 4,200,000.
    const QString rubrique = QStringLiteral("Rubrique ").repeated(450000);
    const QString categorie = QStringLiteral("Catégorie ").repeated(400000);
    const QString contenu = QStringLiteral("Élève ").repeated(700000);
    BancPrincipal banc;
    banc.demarre({{rubrique},
                  {rubrique, categorie},
                  {rubrique, categorie, contenu},
                  {QStringLiteral("Zoo")}});
    FeuillePrincipale& f = *banc.feuille;
    // grab() paints the whole window, the long lines included.
    QVERIFY(!f.grab().isNull());
    // The list box's list measures every line before it opens.
    f.ComboRubrique->showPopup();
    QVERIFY(!f.ComboRubrique->view()->grab().isNull());
    f.ComboRubrique->hidePopup();
    // A shown line is the first Texte::LongueurAffichee characters followed by the ellipsis
    // character U+2026.
    const auto debut = [](const QString& nom) {
        return nom.left(Texte::LongueurAffichee) + QChar(0x2026);
    };
    QCOMPARE(banc.rubriques(), (R{debut(rubrique), QStringLiteral("Zoo")}));
    QCOMPARE(banc.categories(), R{debut(categorie)});
    const ModeleNoms& contenus = *f.ListeContenu->modele();
    QCOMPARE(contenus.data(contenus.index(0)).toString(), debut(contenu));
    // The current-name accessors return the whole names, not the shown beginnings.
    QCOMPARE(f.rubriqueCourante(), rubrique);
    QCOMPARE(f.categorieCourante(), categorie);
    QCOMPARE(f.texte(ListesCatalogue::Contenus, 0), contenu);

    // A prefix twice the shown length shows the same beginning as the full name. Being a prefix,
    // it sorts before it, at index 0, and the full name moves to 1.
    const QString court = rubrique.left(2 * Texte::LongueurAffichee);
    f.ajoute(ListesCatalogue::Rubriques, {court});
    QCOMPARE(f.texte(ListesCatalogue::Rubriques, 0), court);
    QCOMPARE(f.texte(ListesCatalogue::Rubriques, 1), rubrique);
    // Choosing index 1 must reach the full name and its catégorie, not the shorter one that looks
    // the same.
    f.choisit(ListesCatalogue::Rubriques, 1);
    QCOMPARE(f.categorieCourante(), categorie);
    // The deletion is confirmed with Yes. Since the short name was only added to the list, the
    // archive must end with the Zoo record alone.
    banc.dialogues.repondMsgBox(Dialogues::ReponseOui);
    f.BoutonRubriqueSuppr->click();
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")),
             BancPrincipal::lignes({{QStringLiteral("Zoo")}}));
    VERIFIE_DIALOGUES(banc);
}

void TestFeuillePrincipale::selectionneElement_data() {
    QTest::addColumn<QStringList>("element");
    QTest::addColumn<QStringList>("choix");
    QTest::addColumn<int>("ligne");
    QTest::newRow("trouvé") << R{QStringLiteral("Zoo"), QStringLiteral("Lions"),
                                 QStringLiteral("Simba")}
                            << R{QStringLiteral("Zoo"), QStringLiteral("Lions"),
                                 QStringLiteral("Simba")}
                            << 0;
    QTest::newRow("contenu en double : le dernier")
        << R{QStringLiteral("Art"), QStringLiteral("Dessin"), QStringLiteral("Croquis")}
        << R{QStringLiteral("Art"), QStringLiteral("Dessin"), QStringLiteral("Croquis")} << 2;
    QTest::newRow("rubrique absente : cherché dans les listes telles quelles")
        << R{QStringLiteral("Musique"), QStringLiteral("Peinture"), QStringLiteral("Monet")}
        << R{QStringLiteral("Art"), QStringLiteral("Peinture"), QStringLiteral("Monet")} << 0;
    QTest::newRow("casse exacte") << R{QStringLiteral("art"), QStringLiteral("dessin"),
                                       QStringLiteral("croquis")}
                                  << R{QStringLiteral("Art"), QStringLiteral("Dessin"), QString()}
                                  << -1;
}

void TestFeuillePrincipale::selectionneElement() {
    QFETCH(QStringList, element);
    QFETCH(QStringList, choix);
    QFETCH(int, ligne);
    BancPrincipal banc;
    banc.demarre(Zoo);
    // SelectionneElement works on the given window and three names.
    ModuleArchive::SelectionneElement(*banc.feuille, element[0], element[1], element[2]);
    QCOMPARE((R{banc.feuille->rubriqueCourante(), banc.feuille->categorieCourante(),
                banc.feuille->contenuCourant()}),
             choix);
    QCOMPARE(banc.feuille->ListeContenu->ligneChoisie(), ligne);
}

void TestFeuillePrincipale::entreeEtDoubleClicAffichent() {
    BancPrincipal banc;
    banc.demarre(Zoo);
    // Cutting the button's own connections keeps the display command from running, so only presses
    // are counted.
    banc.feuille->BoutonContenuAfficher->disconnect();
    QSignalSpy presse(banc.feuille->BoutonContenuAfficher, &QPushButton::clicked);
    QTest::keyClick(banc.feuille->ListeContenu, Qt::Key_Return);
    QTest::keyClick(banc.feuille->ListeContenu, Qt::Key_Enter);
    QCOMPARE(presse.count(), 2);
    QTest::keyClick(banc.feuille->ListeContenu, Qt::Key_Down);
    QCOMPARE(presse.count(), 2);
    ListeNoms* liste = banc.feuille->ListeContenu;
    QTest::mouseDClick(liste->viewport(), Qt::LeftButton, {},
                       liste->visualRect(liste->modele()->index(0)).center());
    QCOMPARE(presse.count(), 3);
    QTest::mouseDClick(liste->viewport(), Qt::RightButton, {},
                       liste->visualRect(liste->modele()->index(0)).center());
    QCOMPARE(presse.count(), 3);
}

// Columns: the content line chosen first (-1 for none), the line double-clicked (-1 for a blank
// place), and the text the display must show. An empty text means a warning box is expected
// instead.
void TestFeuillePrincipale::doubleClicAfficheLeContenuChoisi_data() {
    QTest::addColumn<int>("choisi");
    QTest::addColumn<int>("clique");
    QTest::addColumn<QString>("affiche");
    QTest::newRow("sur une entrée") << -1 << 1 << "Croquis";
    QTest::newRow("place vide, contenu choisi") << 0 << -1 << "Aquarelle";
    QTest::newRow("place vide, rien de choisi") << -1 << -1 << QString();
}

void TestFeuillePrincipale::doubleClicAfficheLeContenuChoisi() {
    QFETCH(int, choisi);
    QFETCH(int, clique);
    QFETCH(QString, affiche);
    BancPrincipal banc;
    banc.demarre(Zoo);
    // The window is shown so the list's viewport has real sizes for the click positions.
    banc.feuille->show();
    ListeNoms* liste = banc.feuille->ListeContenu;
    banc.feuille->choisit(ListesCatalogue::Contenus, choisi);
    // A blank place is taken mid-width, 3 pixels above the viewport's bottom edge. The next check
    // makes sure no line lies there.
    const QPoint endroit =
        clique >= 0 ? liste->visualRect(liste->modele()->index(clique)).center()
                    : QPoint(liste->viewport()->width() / 2, liste->viewport()->height() - 3);
    QVERIFY(clique >= 0 || !liste->indexAt(endroit).isValid());
    QString vu;
    if (affiche.isEmpty()) {
        banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    } else {
        // The display dialog is intercepted as it opens; its donnee text is kept and 0 is returned
        // as its result.
        banc.dialogues.repondModal([&](QDialog& d) {
            vu = static_cast<FeuilleAffichage&>(d).donnee->text();
            return 0;
        });
    }
    // The first click of a double click comes as a click of its own.
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, endroit);
    QTest::mouseDClick(liste->viewport(), Qt::LeftButton, {}, endroit);
    QCOMPARE(vu, affiche);
    if (affiche.isEmpty())
        QCOMPARE(banc.dialogues.messages(),
                 QStringList{QStringLiteral("Attention !|0|Choisissez une entrée !")});
    VERIFIE_DIALOGUES(banc);
}

void TestFeuillePrincipale::clicDroitOuvreLeMenuContenuSansChangerLeChoix() {
    BancPrincipal banc;
    banc.demarre(Zoo);
    banc.feuille->choisit(ListesCatalogue::Contenus, 0);
    ListeNoms* liste = banc.feuille->ListeContenu;
    const QPoint surLaTroisieme = liste->visualRect(liste->modele()->index(2)).center();
    QTest::mousePress(liste->viewport(), Qt::RightButton, {}, surLaTroisieme);
    QTRY_VERIFY(banc.feuille->Menucontenu->isVisible());
    QCOMPARE(liste->ligneChoisie(), 0);
    QCOMPARE(banc.feuille->contenuCourant(), QStringLiteral("Aquarelle"));
    // The menu opened by the press is closed before the test ends.
    banc.feuille->Menucontenu->hide();
}

// With the help file in the bench folder, the help action must record one box whose prompt is the
// file's full path and whose style is 3.
void TestFeuillePrincipale::aide() {
    BancPrincipal banc;
    banc.demarre({});
    banc.dossier.ecrit(QStringLiteral("Rangix.Hlp"), "<p>Aide</p>");
    banc.dialogues.accepteAide();
    banc.feuille->findChild<QAction*>(QStringLiteral("MenuAideAide"))->trigger();
    QCOMPARE(banc.dialogues.boites().size(), 1);
    QCOMPARE(banc.dialogues.boites().at(0).prompt,
             banc.dossier.chemin(QStringLiteral("Rangix.Hlp")));
    QCOMPARE(banc.dialogues.boites().at(0).style, 3);
    VERIFIE_DIALOGUES(banc);
}

// Without the help file, one error box gives the path looked for.
void TestFeuillePrincipale::aideSansFichier() {
    BancPrincipal banc;
    banc.demarre({});
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    banc.feuille->findChild<QAction*>(QStringLiteral("MenuAideAide"))->trigger();
    QCOMPARE(banc.dialogues.messages(),
             R{QStringLiteral("Erreur|16|Fichier d'aide introuvable : ") +
               banc.dossier.chemin(QStringLiteral("Rangix.Hlp"))});
    VERIFIE_DIALOGUES(banc);
}

// Columns: the answer to the save question, whether the window closes, whether the archive keeps
// the change, and whether Archive.Tmp remains. Cancel keeps everything and the copy. Yes keeps the
// change and drops the copy. No restores the earlier bytes and drops the copy.
void TestFeuillePrincipale::quitter_data() {
    QTest::addColumn<int>("reponse");
    QTest::addColumn<bool>("ferme");
    QTest::addColumn<bool>("garde");
    QTest::addColumn<bool>("copieRestante");
    QTest::newRow("Annuler") << int(Dialogues::ReponseAnnuler) << false << true << true;
    QTest::newRow("Oui") << int(Dialogues::ReponseOui) << true << true << false;
    QTest::newRow("Non") << int(Dialogues::ReponseNon) << true << false << false;
}

void TestFeuillePrincipale::quitter() {
    QFETCH(int, reponse);
    QFETCH(bool, ferme);
    QFETCH(bool, garde);
    QFETCH(bool, copieRestante);
    BancPrincipal banc;
    banc.demarre(Zoo);
    // The bytes before and after the added record are what the archive is compared with after
    // quitting.
    const QByteArray avant = banc.dossier.lit(QStringLiteral("Archive.arv"));
    ModuleArchive::AjouteEnregistrement(QStringLiteral("Nouvelle"), {}, {}, {}, {}, {}, {},
                                        banc.feuille->cheminArchive());
    const QByteArray apres = banc.dossier.lit(QStringLiteral("Archive.arv"));
    banc.dialogues.repondMsgBox(reponse);
    banc.feuille->findChild<QAction*>(QStringLiteral("menufichierquitter"))->trigger();
    QCOMPARE(banc.dialogues.messages(),
             R{QStringLiteral("Enregistrer|3|Voulez-vous enregistrer les modifications")});
    QCOMPARE(banc.feuille->isVisible(), !ferme);
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), garde ? apres : avant);
    QCOMPARE(banc.dossier.existe(QStringLiteral("Archive.Tmp")), copieRestante);
    VERIFIE_DIALOGUES(banc);
}

// A child top-level window is registered as the input sheet. Cancelling the close keeps the main
// window, yet the sheet must still be destroyed; the QPointer turns null once that happens, and
// QTRY_VERIFY waits for it.
void TestFeuillePrincipale::quitterDechargeLaFeuilleSaisieMemeSiLOnAnnule() {
    BancPrincipal banc;
    banc.demarre({});
    QPointer<QWidget> saisie = new QWidget(banc.feuille.get(), Qt::Window);
    saisie->show();
    banc.feuille->fixeFeuilleSaisie(saisie);
    banc.dialogues.repondMsgBox(Dialogues::ReponseAnnuler);
    banc.feuille->close();
    QVERIFY(banc.feuille->isVisible());
    QTRY_VERIFY(saisie.isNull());
    VERIFIE_DIALOGUES(banc);
}

// Runs after every test function and every data row, and fails with the leftover scripted-dialogue
// problems, one per line.
void TestFeuillePrincipale::cleanup() {
    const QStringList problemes = DialoguesScriptes::problemesRestants();
    QVERIFY2(problemes.isEmpty(), qPrintable(problemes.join(QLatin1Char('\n'))));
}

// QTEST_MAIN builds the application and runs every test slot. The .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestFeuillePrincipale)
#include "TestFeuillePrincipale.moc"
