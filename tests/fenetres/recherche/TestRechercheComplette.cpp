/*
 * Qt Test cases for the "Recherche approfondie" window, run against small archives that a
 * BancPrincipal bench writes to Archive.arv. Each test starts a fresh bench and opens the window
 * through the main sheet's menu action. It then ticks fields and types text through cherche, and
 * reads the view's model rows and the scripted dialog messages to check the results. Several tests
 * replace the archive by rename, cut it short or rewrite it in place between the search and a
 * later action, to check that shown lines and commands follow what the file holds. cleanup then
 * fails any test that leaves a scripted dialog problem behind.
 */
#include "BancPrincipal.h"
#include "InspecteurFenetre.h"
#include "LignesRecherche.h"
#include "bureau/Dessin.h"
#include "bureau/Dialogues.h"
#include "fenetres/principale/FeuillePrincipale.h"
#include "fenetres/recherche/RechercheComplette.h"
#include "recherche/ModeleResultats.h"
#include "recherche/ResultatsApprofondis.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include <cstdio>
#include <sys/stat.h>

namespace {
using R = QStringList;

// Each inner list is one record: a rubrique alone, a rubrique with a catégorie, or a full contenu
// whose fields 3 to 6 are what the searches below treat as OuvrirAvec, file name, comment and CD
// name. Doom's comment holds a CRLF, and Echo's comment "pour les jeux" lets a comment search for
// "jeux" find a Musique record.
const QList<QStringList> Catalogue{
    {QStringLiteral("Jeux")},
    {QStringLiteral("Jeux"), QStringLiteral("Action")},
    {QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Doom"),
     QStringLiteral("lanceur.exe"), QStringLiteral("D:\\doom.wad"),
     QStringLiteral("Version CD-ROM\r\nde 1993"), QStringLiteral("CD 1")},
    {QStringLiteral("Musique"), QStringLiteral("Été")},
    {QStringLiteral("Musique"), QStringLiteral("Été"), QStringLiteral("écho"),
     QStringLiteral("lecteur.exe"), QStringLiteral("ete.mp3"), QStringLiteral("pour les jeux"),
     QStringLiteral("Disque ÉTÉ")},
    {QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Quake"), QString(),
     QString(), QString(), QStringLiteral("cd-rom 2")},
    {QStringLiteral("Bureautique")},
};

// Builds the expected text of one list line from a record's first three names through
// LignesRecherche::ligne. A rubrique line passes only r and a catégorie line only r and c, with
// the rest left empty.
QString ligne(const QString& r, const QString& c = {}, const QString& n = {}) {
    return LignesRecherche::ligne(r, c, n);
}

// Expected lines for each Catalogue record, which the tests list in archive order. Quake comes
// after Echo in the file, so a rubrique search for "JEU" yields Jeux, Action, Doom, Quake.
const QString Jeux = ligne(QStringLiteral("Jeux"));
const QString Action = ligne(QStringLiteral("Jeux"), QStringLiteral("Action"));
const QString Doom =
    ligne(QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Doom"));
const QString Ete = ligne(QStringLiteral("Musique"), QStringLiteral("Été"));
const QString Echo =
    ligne(QStringLiteral("Musique"), QStringLiteral("Été"), QStringLiteral("écho"));
const QString Quake =
    ligne(QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Quake"));
const QString Bureautique = ligne(QStringLiteral("Bureautique"));

// The lines as the list shows them.
QStringList lignes(const RechercheComplette& f) {
    QStringList l;
    // Reads through the model the view is attached to, not through f.modele(), so the check sees
    // what is on screen. ouverture checks that the two are the same, and only column 0 at the
    // display role is read.
    const QAbstractItemModel& m = *f.liste()->model();
    for (int i = 0; i < m.rowCount(); ++i)
        l << m.index(i, 0).data().toString();
    return l;
}

// Triggers the main sheet's menu action, then takes the search window from among its children. A
// second trigger reuses the same window and keeps its text and ticks, as ouverture checks. Callers
// other than ouverture dereference the result without testing it for null.
RechercheComplette* ouvre(BancPrincipal& banc) {
    banc.feuille->findChild<QAction*>(QStringLiteral("MenucontenuRechercheComplette"))->trigger();
    return banc.feuille->findChild<RechercheComplette*>();
}

// The order matters: position i pairs with letter i of "rgncdf" in cherche. So r is rubriques, g
// catégorie, n contenu, c commentaire, d CD name and f file name.
QList<QCheckBox*> cases(const RechercheComplette& f) {
    return {f.CheckRubriques,  f.CheckCategorie, f.CheckContenu,
            f.CheckComentaire, f.NomCdValue,     f.FileName};
}

// Searches the text in the fields ticked, given as the letters of "rgncdf".
void cherche(RechercheComplette& f, const QString& texte, const QString& champs) {
    // Each letter found in champs ticks its box, and every other box is unticked, so an empty
    // champs leaves all six unticked. Only the click on the button starts the search, as
    // niFrappeNiCaseNeCherchent shows that typing and ticking do not.
    const QString lettres = QStringLiteral("rgncdf");
    for (int i = 0; i < 6; ++i)
        cases(f)[i]->setChecked(champs.contains(lettres[i]));
    f.TexteARechercher->setText(texte);
    f.BouttonRecherCher->click();
}

// Puts another archive in the archive's place in one step, as the program's
// writers do: a reader that has the former one open still reads it.
void remplaceArchive(BancPrincipal& banc, const QByteArray& octets) {
    // The new bytes go under another name first and are then renamed over Archive.arv. The POSIX
    // rename swaps the directory entry, so a descriptor already open on the former file keeps
    // reading its old content. On failure QVERIFY returns from this helper only, and the test
    // still records the failure.
    banc.dossier.ecrit(QStringLiteral("neuve.arv"), octets);
    QVERIFY(::rename(QFile::encodeName(banc.dossier.chemin(QStringLiteral("neuve.arv"))),
                     QFile::encodeName(banc.dossier.chemin(QStringLiteral("Archive.arv")))) == 0);
}

void choisit(RechercheComplette& f, const QString& texte) {
    // indexOf gives -1 when the text is not shown, which the next check catches. With duplicate
    // texts the first row is taken, which is why enregistrementIllisible picks an empty line by
    // index instead.
    const int indice = static_cast<int>(lignes(f).indexOf(texte));
    QVERIFY(indice >= 0);
    // Selects the row through the window's own method, and the comparison confirms the window now
    // reports that row as chosen.
    f.choisitLigne(indice);
    QCOMPARE(f.ligneChoisie(), indice);
}
} // namespace

// Each private slot is one test, and a slot ending in _data supplies the rows that Qt Test feeds
// to the slot of the same name, one fresh bench per row.
class TestRechercheComplette : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void ouverture();
    void champs_data();
    void champs();
    void niFrappeNiCaseNeCherchent();
    void afficherCherchePuisPlusDeChoix();
    void executerRetireLaLigne_data();
    void executerRetireLaLigne();
    void supprimer_data();
    void supprimer();
    void supprSelonLeControle_data();
    void supprSelonLeControle();
    void enregistrementDisparu();
    void guillemetDansUnNom_data();
    void guillemetDansUnNom();
    void archiveRemplaceeResteLisible();
    void enregistrementIllisible();
    void archiveReecriteSurPlace_data();
    void archiveReecriteSurPlace();
    void commentairesSurPlusieursLignes_data();
    void commentairesSurPlusieursLignes();
    void grandeArchive_data();
    void grandeArchive();
    void archiveIllisible();
    void disposition_data();
    void disposition();
    void legendesEtNomsAccessibles();
};

// Runs after every test function and every data row. It fails if DialoguesScriptes still reports
// problems, such as queued answers nobody consumed, joining them one per line in the failure text.
void TestRechercheComplette::cleanup() {
    const QStringList problemes = DialoguesScriptes::problemesRestants();
    QVERIFY2(problemes.isEmpty(), qPrintable(problemes.join(QLatin1Char('\n'))));
}

// Checks the window's first state: title, place, an icon shared with the main sheet (compared by
// cache key), an empty model before any search, and all six boxes ticked. It then checks that
// opening it again keeps the same single window and its edited state.
void TestRechercheComplette::ouverture() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    RechercheComplette* f = ouvre(banc);
    QVERIFY(f);
    QVERIFY(f->isVisible());
    QCOMPARE(f->windowTitle(), QStringLiteral("Recherche approfondie"));
    QCOMPARE(f->pos(), Dessin::place(540, 915, 0, 0).topLeft());
    QCOMPARE(f->windowIcon().cacheKey(), banc.feuille->windowIcon().cacheKey());
    QCOMPARE(f->modele().rowCount(), 0);
    QCOMPARE(f->liste()->model(), &f->modele());
    for (QCheckBox* c : cases(*f))
        QVERIFY(c->isChecked());
    // The search button is not the default button, so Return in the text box does not search;
    // niFrappeNiCaseNeCherchent relies on this.
    QVERIFY(!f->BouttonRecherCher->isDefault());
    f->TexteARechercher->setText(QStringLiteral("doom"));
    f->CheckRubriques->setChecked(false);
    ouvre(banc);
    QCOMPARE(banc.feuille->findChildren<RechercheComplette*>().size(), 1);
    QCOMPARE(f->TexteARechercher->text(), QStringLiteral("doom"));
    QVERIFY(!f->CheckRubriques->isChecked());
    VERIFIE_DIALOGUES(banc);
}

// Rows give the text, the field letters and the expected lines. Matching ignores case, and
// accented capitals too: "cd" with c finds Doom through "Version CD-ROM\r\nde 1993". Quake's
// "cd-rom 2" is not found because it sits in the CD name field, not the comment.
void TestRechercheComplette::champs_data() {
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("champs");
    QTest::addColumn<QStringList>("attendu");
    QTest::newRow("commentaire seul, casse mêlée")
        << QStringLiteral("cd") << QStringLiteral("c") << R{Doom};
    // "lanceur" appears only in Doom's field 3, which no box searches, so even all six boxes find
    // nothing.
    QTest::newRow("OuvrirAvec jamais")
        << QStringLiteral("lanceur") << QStringLiteral("rgncdf") << R();
    // "été" in CD names matches "Disque ÉTÉ" only, so case folding covers accented letters.
    QTest::newRow("nom du CD, accents") << QStringLiteral("été") << QStringLiteral("d") << R{Echo};
    QTest::newRow("nom du CD") << QStringLiteral("CD-ROM") << QStringLiteral("d") << R{Quake};
    QTest::newRow("nom de fichier") << QStringLiteral("DOOM.W") << QStringLiteral("f") << R{Doom};
    QTest::newRow("contenu") << QStringLiteral("ÉCH") << QStringLiteral("n") << R{Echo};
    // The catégorie "Été" belongs to both the Ete catégorie record and the Echo contenu, so both
    // lines come back.
    QTest::newRow("catégorie") << QStringLiteral("ét") << QStringLiteral("g") << R{Ete, Echo};
    // A rubrique match returns every record carrying that rubrique, catégorie and contenu records
    // included, in file order.
    QTest::newRow("rubrique : toutes ses fiches, dans l'ordre de l'archive")
        << QStringLiteral("JEU") << QStringLiteral("r") << R{Jeux, Action, Doom, Quake};
    // Doom matches only on its rubrique and Echo only on its comment; a record that matches in
    // several fields still gives a single line.
    QTest::newRow("rubrique et commentaire : une ligne par fiche")
        << QStringLiteral("jeux") << QStringLiteral("rc") << R{Jeux, Action, Doom, Echo, Quake};
    QTest::newRow("milieu d'un champ")
        << QStringLiteral("ctio") << QStringLiteral("g") << R{Action, Doom, Quake};
    QTest::newRow("aucune case") << QStringLiteral("jeux") << QString() << R();
    // An empty text matches any non-empty field that is searched. The contenu field is filled only
    // in Doom, Echo and Quake, and every record has a rubrique, which is why the next row returns
    // all seven.
    QTest::newRow("texte vide : les champs non vides")
        << QString() << QStringLiteral("n") << R{Doom, Echo, Quake};
    QTest::newRow("texte vide, rubriques : tout")
        << QString() << QStringLiteral("r") << R{Jeux, Action, Doom, Ete, Echo, Quake, Bureautique};
    // The text spans the quote-comma-quote between two stored fields. It is not found, because
    // each field is searched on its own rather than the raw line.
    QTest::newRow("à cheval sur deux champs")
        << QStringLiteral("Jeux\",\"Action") << QStringLiteral("rgncdf") << R();
}

void TestRechercheComplette::champs() {
    QFETCH(QString, texte);
    QFETCH(QString, champs);
    QFETCH(QStringList, attendu);
    BancPrincipal banc;
    banc.demarre(Catalogue);
    RechercheComplette* f = ouvre(banc);
    cherche(*f, texte, champs);
    QCOMPARE(lignes(*f), attendu);
    VERIFIE_DIALOGUES(banc);
}

// After a search, typing "x", pressing Return and unticking a box all leave the list as it was:
// only the button click searches again.
void TestRechercheComplette::niFrappeNiCaseNeCherchent() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    RechercheComplette* f = ouvre(banc);
    cherche(*f, QStringLiteral("doom"), QStringLiteral("rgncdf"));
    QCOMPARE(lignes(*f), R{Doom});
    f->activateWindow();
    f->TexteARechercher->setFocus();
    QTest::keyClicks(f->TexteARechercher, QStringLiteral("x"));
    QTest::keyClick(f->TexteARechercher, Qt::Key_Return);
    f->CheckContenu->setChecked(false);
    QCOMPARE(lignes(*f), R{Doom});
    VERIFIE_DIALOGUES(banc);
}

void TestRechercheComplette::afficherCherchePuisPlusDeChoix() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    RechercheComplette* f = ouvre(banc);
    // "o" over contenus finds Doom and écho; Quake holds no o.
    cherche(*f, QStringLiteral("o"), QStringLiteral("n"));
    QCOMPARE(lignes(*f), (R{Doom, Echo}));
    choisit(*f, Echo);
    // The display window changes the archive meanwhile.
    banc.dialogues.repondModal([&](QDialog&) {
        // The archive shrinks to the first four records (Jeux, Action, Doom, Été) while the
        // display dialog is open, and returning 0 closes that dialog.
        banc.dossier.ecrit(QStringLiteral("Archive.arv"),
                           BancPrincipal::lignes(Catalogue.mid(0, 4)));
        return 0;
    });
    // Return on the list runs the display command on the chosen line. The main sheet moves to
    // "écho", and afterwards the search runs again on the shrunk archive, so only Doom remains and
    // no line is chosen.
    QTest::keyClick(f->liste(), Qt::Key_Return);
    QCOMPARE(banc.feuille->contenuCourant(), QStringLiteral("écho"));
    QCOMPARE(lignes(*f), R{Doom});
    QCOMPARE(f->ligneChoisie(), -1);
    // A catégorie line: the display command warns, the search runs again.
    cherche(*f, QStringLiteral("été"), QStringLiteral("g"));
    choisit(*f, Ete);
    // The answer is queued before the action because the message box is modal and answered by
    // script.
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    f->findChild<QAction*>(QStringLiteral("MenuContenuAfficher"))->trigger();
    QCOMPARE(banc.dialogues.messages(), R{QStringLiteral("Attention !|0|Choisissez une entrée !")});
    // The main sheet still moves to the catégorie Été even though the display command refused a
    // non-contenu line.
    QCOMPARE(banc.feuille->categorieCourante(), QStringLiteral("Été"));
    QCOMPARE(f->ligneChoisie(), -1);
    VERIFIE_DIALOGUES(banc);
}

// Doom's execute asks for its CD "CD 1", taken from field 6, and the question is answered Non; a
// catégorie line has nothing to launch and shows no message.
void TestRechercheComplette::executerRetireLaLigne_data() {
    QTest::addColumn<QString>("choisie");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("contenu") << Doom
                             << R{QStringLiteral("Inserrez|68|Veulliez inserer le cd \"CD 1\"")};
    QTest::newRow("catégorie : rien à lancer, la ligne part") << Action << R();
}

void TestRechercheComplette::executerRetireLaLigne() {
    QFETCH(QString, choisie);
    QFETCH(QStringList, messages);
    BancPrincipal banc;
    banc.demarre(Catalogue);
    RechercheComplette* f = ouvre(banc);
    // "action" over catégories gives Action, Doom and Quake, which become the avant list.
    cherche(*f, QStringLiteral("action"), QStringLiteral("g"));
    const QStringList avant = lignes(*f);
    choisit(*f, choisie);
    for (qsizetype i = 0; i < messages.size(); ++i)
        banc.dialogues.repondMsgBox(Dialogues::ReponseNon);
    f->findChild<QAction*>(QStringLiteral("MenuContenuExecuter"))->trigger();
    QCOMPARE(banc.dialogues.messages(), messages);
    // Whatever the answer, the executed line leaves the list while the archive is untouched, so
    // the button brings every line back.
    QStringList attendu = avant;
    attendu.removeOne(choisie);
    QCOMPARE(lignes(*f), attendu);
    f->BouttonRecherCher->click();
    QCOMPARE(lignes(*f), avant);
    VERIFIE_DIALOGUES(banc);
}

// The expected question has two spaces before the name, and rubriques and catégories add "Et tout
// son contenu". Deleting Action takes Doom and Quake with it, and deleting Jeux empties the list.
// Answering Non leaves all four lines.
void TestRechercheComplette::supprimer_data() {
    QTest::addColumn<QString>("choisie");
    QTest::addColumn<int>("reponse");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("restantes");
    QTest::newRow("contenu, Oui") << Doom << int(Dialogues::ReponseOui)
                                  << QStringLiteral(
                                         "Voulez-vous réellement effacer le contenu  Doom")
                                  << R{Jeux, Action, Quake};
    QTest::newRow("contenu, Non") << Doom << int(Dialogues::ReponseNon)
                                  << QStringLiteral(
                                         "Voulez-vous réellement effacer le contenu  Doom")
                                  << R{Jeux, Action, Doom, Quake};
    QTest::newRow("catégorie, Oui")
        << Action << int(Dialogues::ReponseOui)
        << QStringLiteral("Voulez-vous réellement effacer la catégorie  Action Et tout son contenu")
        << R{Jeux};
    QTest::newRow("rubrique, Oui")
        << Jeux << int(Dialogues::ReponseOui)
        << QStringLiteral("Voulez-vous réellement effacer la rubrique  Jeux Et tout son contenu")
        << R();
}

void TestRechercheComplette::supprimer() {
    QFETCH(QString, choisie);
    QFETCH(int, reponse);
    QFETCH(QString, question);
    QFETCH(QStringList, restantes);
    BancPrincipal banc;
    banc.demarre(Catalogue);
    RechercheComplette* f = ouvre(banc);
    // "jeux" over rubriques shows Jeux, Action, Doom and Quake, one line for each of the levels
    // being deleted.
    cherche(*f, QStringLiteral("jeux"), QStringLiteral("r"));
    choisit(*f, choisie);
    banc.dialogues.repondMsgBox(reponse);
    f->findChild<QAction*>(QStringLiteral("MenuContenuSupprimer"))->trigger();
    QCOMPARE(banc.dialogues.messages(), R{QStringLiteral("Attention !|3|") + question});
    QCOMPARE(lignes(*f), restantes);
    VERIFIE_DIALOGUES(banc);
}

// The Del shortcut depends on the focused control: in the text box it edits, while on the list it
// asks for deletion.
void TestRechercheComplette::supprSelonLeControle_data() {
    QTest::addColumn<QString>("controle");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("boîte du texte : un caractère en moins") << "TexteARechercher" << R();
    QTest::newRow("liste : la question")
        << "ListeContenu"
        << R{QStringLiteral("Attention !|3|Voulez-vous réellement effacer le contenu  Doom")};
}

// A chosen line and Del: the list asks to delete the record, the box only
// erases a character.
void TestRechercheComplette::supprSelonLeControle() {
    QFETCH(QString, controle);
    QFETCH(QStringList, messages);
    BancPrincipal banc;
    banc.demarre(Catalogue);
    RechercheComplette* f = ouvre(banc);
    f->activateWindow();
    // The window must be active for the focus and the key click to reach the chosen control.
    QVERIFY(QTest::qWaitForWindowActive(f));
    cherche(*f, QStringLiteral("doom"), QStringLiteral("rgncdf"));
    choisit(*f, Doom);
    auto* cible = f->findChild<QWidget*>(controle);
    QVERIFY(cible);
    cible->setFocus();
    QVERIFY(cible->hasFocus());
    // The cursor at the start makes Delete in the box remove the leading "d", leaving "oom".
    f->TexteARechercher->setCursorPosition(0);
    for (qsizetype i = 0; i < messages.size(); ++i)
        banc.dialogues.repondMsgBox(Dialogues::ReponseNon);
    // A line is chosen in both rows, so only the focused control decides what Del does.
    QVERIFY(f->ligneChoisie() >= 0);
    QTest::keyClick(cible, Qt::Key_Delete);
    QCOMPARE(banc.dialogues.messages(), messages);
    QCOMPARE(f->TexteARechercher->text(),
             cible == f->TexteARechercher ? QStringLiteral("oom") : QStringLiteral("doom"));
    // The archive stays byte for byte as written in both rows: the box only edits text, and the
    // list's question is answered Non.
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), BancPrincipal::lignes(Catalogue));
    VERIFIE_DIALOGUES(banc);
}

// The archive is replaced by its first two records after the search. Deleting Doom then shows no
// box because the record is no longer there. The search runs again and shows Jeux and Action, and
// the main sheet is left with no current contenu.
void TestRechercheComplette::enregistrementDisparu() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    RechercheComplette* f = ouvre(banc);
    cherche(*f, QStringLiteral("jeux"), QStringLiteral("r"));
    remplaceArchive(banc, BancPrincipal::lignes(Catalogue.mid(0, 2)));
    choisit(*f, Doom);
    f->findChild<QAction*>(QStringLiteral("MenuContenuSupprimer"))->trigger();
    QVERIFY(banc.dialogues.boites().isEmpty());
    QCOMPARE(lignes(*f), (R{Jeux, Action}));
    QCOMPARE(banc.feuille->contenuCourant(), QString());
    VERIFIE_DIALOGUES(banc);
}

// Display opens a modal, answered 0, and shows no message; execute asks for "CD 9", answered Non;
// delete asks its question, answered Oui. The main sheet's selection is checked only for the first
// two rows, since an empty selection skips that check.
void TestRechercheComplette::guillemetDansUnNom_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("modal");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("selection");
    const R rubri{QStringLiteral("Ru\"bri"), QStringLiteral("Cat"), QStringLiteral("Cont")};
    QTest::newRow("afficher") << "MenuContenuAfficher" << true << R() << rubri;
    QTest::newRow("exécuter") << "MenuContenuExecuter" << false
                              << R{QStringLiteral("Inserrez|68|Veulliez inserer le cd \"CD 9\"")}
                              << rubri;
    QTest::newRow("supprimer")
        << "MenuContenuSupprimer" << false
        << R{QStringLiteral("Attention !|3|Voulez-vous réellement effacer le contenu  Cont")}
        << R();
}

// A bare field may hold a double quote: the line's quotes then do not mark
// where the names end, and the record is reached all the same.
void TestRechercheComplette::guillemetDansUnNom() {
    QFETCH(QString, action);
    QFETCH(bool, modal);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, selection);
    // The rubrique is written bare with a quote inside, and the other fields are quoted. The
    // record is appended after the Catalogue bytes, so the line is read as the last record.
    const QByteArray rubri = "Ru\"bri,\"Cat\",\"Cont\",\"\",\"\",\"\",\"CD 9\"\r\n";
    BancPrincipal banc;
    banc.dossier.ecrit(QStringLiteral("Archive.arv"), BancPrincipal::lignes(Catalogue) + rubri);
    // The bench starts on the archive written just above rather than on Catalogue.
    banc.demarreAvec({});
    RechercheComplette* f = ouvre(banc);
    // "U\"B" matches the rubrique "Ru\"bri" regardless of case, and only that record.
    cherche(*f, QStringLiteral("U\"B"), QStringLiteral("r"));
    const QString ligneRubri =
        ligne(QStringLiteral("Ru\"bri"), QStringLiteral("Cat"), QStringLiteral("Cont"));
    QCOMPARE(lignes(*f), R{ligneRubri});
    choisit(*f, ligneRubri);
    // Only deletion is answered Oui, so only that row removes the record from the file.
    const bool efface = action == QLatin1String("MenuContenuSupprimer");
    if (modal)
        banc.dialogues.repondModal([](QDialog&) { return 0; });
    for (qsizetype i = 0; i < messages.size(); ++i)
        banc.dialogues.repondMsgBox(efface ? Dialogues::ReponseOui : Dialogues::ReponseNon);
    f->findChild<QAction*>(action)->trigger();
    QCOMPARE(banc.dialogues.messages(), messages);
    if (!selection.isEmpty()) {
        QCOMPARE((R{banc.feuille->rubriqueCourante(), banc.feuille->categorieCourante(),
                    banc.feuille->contenuCourant()}),
                 selection);
    }
    // The file keeps every Catalogue byte unchanged; only the appended record goes, and only when
    // deleted.
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")),
             BancPrincipal::lignes(Catalogue) + (efface ? QByteArray() : rubri));
    // A new search finds the record unless it was deleted.
    f->BouttonRecherCher->click();
    QCOMPARE(lignes(*f), efface ? R() : R{ligneRubri});
    VERIFIE_DIALOGUES(banc);
}

void TestRechercheComplette::archiveRemplaceeResteLisible() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    RechercheComplette* f = ouvre(banc);
    cherche(*f, QStringLiteral("o"), QStringLiteral("n"));
    // After the rename, the window's lines still come from the file it searched, while the new one
    // holds only the rubrique "Autre".
    remplaceArchive(banc, BancPrincipal::lignes({{QStringLiteral("Autre")}}));
    // The lines are read again as they are shown, from the archive searched.
    QCOMPARE(lignes(*f), (R{Doom, Echo}));
    f->BouttonRecherCher->click();
    // The new search reads the new archive, where "Autre" has no contenu, so nothing is found.
    QCOMPARE(lignes(*f), R());
    VERIFIE_DIALOGUES(banc);
}

void TestRechercheComplette::enregistrementIllisible() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    RechercheComplette* f = ouvre(banc);
    cherche(*f, QStringLiteral("jeux"), QStringLiteral("r"));
    // Cut short in place: the last two lines' records are gone.
    QFile archive(banc.dossier.chemin(QStringLiteral("Archive.arv")));
    // Cutting the same file down to the bytes of Jeux and Action leaves the Doom and Quake rows
    // pointing past its end; they read as empty lines, but the list keeps four rows.
    QVERIFY(archive.resize(BancPrincipal::lignes(Catalogue.mid(0, 2)).size()));
    QCOMPARE(lignes(*f), (R{Jeux, Action, QString(), QString()}));
    // Row 2 is Doom's now empty line, chosen by index since choisit cannot tell the two empty
    // lines apart.
    f->choisitLigne(2);
    f->findChild<QAction*>(QStringLiteral("MenuContenuAfficher"))->trigger();
    // Nothing is pressed; the search runs again on what the archive holds.
    QVERIFY(banc.dialogues.boites().isEmpty());
    QCOMPARE(lignes(*f), (R{Jeux, Action}));
    QCOMPARE(banc.feuille->contenuCourant(), QString());
    VERIFIE_DIALOGUES(banc);
}

// Six records, three of which match "excuse" over r, g and n: the contenu Excuse, L'excuse and
// excuses. Renaming Excuse keeps the same byte length, so every later offset stays where it was.
void TestRechercheComplette::archiveReecriteSurPlace_data() {
    QTest::addColumn<QByteArray>("avant");
    QTest::addColumn<QByteArray>("apres");
    const QByteArray avant = BancPrincipal::lignes({
        {QStringLiteral("jeux de cartes")},
        {QStringLiteral("jeux de cartes"), QStringLiteral("Tarot")},
        {QStringLiteral("jeux de cartes"), QStringLiteral("Tarot"), QStringLiteral("Excuse")},
        {QStringLiteral("Livres"), QStringLiteral("Romans"), QStringLiteral("L'excuse")},
        {QStringLiteral("jeux de cartes"), QStringLiteral("Tarot"), QStringLiteral("Petit")},
        {QStringLiteral("Divers"), QStringLiteral("Mots"), QStringLiteral("excuses")},
    });
    QByteArray renomme = avant;
    renomme.replace("Excuse", "Zzzzzz");
    QTest::newRow("même taille, un nom changé") << avant << renomme;
    // The text still in the records, in a field not searched.
    QTest::newRow("tronquée, d'autres enregistrements")
        << avant
        << BancPrincipal::lignes({
               {QStringLiteral("jeux de cartes"), QStringLiteral("Tarot"), QStringLiteral("Zzzzzz"),
                QString(), QString(), QStringLiteral("Excuse")},
               {QStringLiteral("jeux de cartes"), QStringLiteral("Tarot"), QStringLiteral("Zzzzzz"),
                QString(), QString(), QStringLiteral("Excuse")},
               {QStringLiteral("jeux de cartes"), QStringLiteral("Tarot"), QStringLiteral("Zzzzzz"),
                QString(), QString(), QStringLiteral("Excuse")},
               {QStringLiteral("Musique"), QStringLiteral("Excuses")},
           });
    // A record added at the start shifts every kept offset by its length.
    QTest::newRow("allongée par le début")
        << avant << BancPrincipal::lignes({{QStringLiteral("Bureautique")}}) + avant;
}

// Written into in place behind the window: the offsets kept may fall on other
// records, or inside one. No line shows a record without the text, and once
// the list is drawn the search runs again on what the file now holds.
void TestRechercheComplette::archiveReecriteSurPlace() {
    QFETCH(QByteArray, avant);
    QFETCH(QByteArray, apres);
    BancPrincipal banc;
    banc.dossier.ecrit(QStringLiteral("Archive.arv"), avant);
    banc.demarreAvec({});
    RechercheComplette* f = ouvre(banc);
    cherche(*f, QStringLiteral("excuse"), QStringLiteral("rgn"));
    QCOMPARE(lignes(*f).size(), 3);
    const QString chemin = banc.dossier.chemin(QStringLiteral("Archive.arv"));
    // The modification time and inode are kept to prove afterwards that the file was rewritten in
    // place rather than replaced.
    const QDateTime modification = QFileInfo(chemin).lastModified();
    struct stat etat {};
    QCOMPARE(::stat(QFile::encodeName(chemin).constData(), &etat), 0);
    const ino_t inode = etat.st_ino;
    {
        QFile archive(chemin);
        // Opening with Truncate writes into the same file, so the inode checked below does not
        // change.
        QVERIFY(archive.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(archive.write(apres), apres.size());
        QVERIFY(archive.flush());
        // A write within the same clock tick may leave the time as it was.
        if (apres.size() == avant.size())
            QVERIFY(
                archive.setFileTime(modification.addSecs(2), QFileDevice::FileModificationTime));
    }
    QCOMPARE(::stat(QFile::encodeName(chemin).constData(), &etat), 0);
    // Same inode, so the window cannot tell the file has changed by its identity.
    QCOMPARE(etat.st_ino, inode);
    // What a new search finds in the file as it now is.
    banc.dossier.ecrit(QStringLiteral("Apres.arv"), apres);
    // The expected lines come from ResultatsApprofondis::cherche run on a copy holding the new
    // bytes, with the same text and fields.
    ResultatsApprofondis nouveaux = ResultatsApprofondis::cherche(
        banc.dossier.chemin(QStringLiteral("Apres.arv")), QStringLiteral("excuse"),
        ResultatsApprofondis::ChampRubrique | ResultatsApprofondis::ChampCategorie |
            ResultatsApprofondis::ChampContenu);
    QStringList attendu;
    for (qsizetype i = 0; i < nouveaux.nombre(); ++i)
        attendu << nouveaux.ligne(i);
    // Each row must still find something, so the final comparison is never between two empty
    // lists.
    QVERIFY(!attendu.isEmpty());
    // Before any redraw, a shown line is either empty or one that the new search also gives; no
    // line shows a record without the text.
    for (const QString& l : lignes(*f))
        QVERIFY2(l.isEmpty() || attendu.contains(l), qPrintable(l));
    // Repainting makes the view ask for its lines, which triggers the new search. QTRY_COMPARE
    // then waits until the list equals the fresh result.
    f->liste()->viewport()->repaint();
    QTRY_COMPARE(lignes(*f), attendu);
    VERIFIE_DIALOGUES(banc);
}

void TestRechercheComplette::commentairesSurPlusieursLignes_data() {
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("champs");
    QTest::addColumn<QStringList>("attendu");
    // A comment's lines may look like records, and may hold the text.
    const QByteArray archive = "\"Jeux\",\"A\",\"Un\",\"\",\"\",\"zq avant\",\"\"\r\n"
                               "\"Jeux\",\"A\",\"Deux\",\"\",\"\",\"ligne\r\n"
                               "Jeux,A,Faux,ZQ\r\n\",\"\"\r\n"
                               "\"Jeux\",\"A\",\"Trois\",\"\",\"\",\"\r\n\",\"zq\"\r\n"
                               "Jeux , A,Qu\"atre zq,zq,,\"fin\r\nzq\",\r\n"
                               "\"Jeux\",\"A\",\"Cinq\",\"zq\",\"\",\"\",\"\"\r\n";
    // Builds the expected line for a record under rubrique Jeux and catégorie A with the given
    // contenu.
    const auto l = [](const char* contenu) {
        return ligne(QStringLiteral("Jeux"), QStringLiteral("A"), QString::fromLatin1(contenu));
    };
    // Un, Deux and Quatre hold zq in their comments; Trois's comment is only a line break.
    QTest::newRow("commentaires") << archive << QStringLiteral("zq") << QStringLiteral("c")
                                  << R{l("Un"), l("Deux"), l("Qu\"atre zq")};
    QTest::newRow("noms de CD") << archive << QStringLiteral("Zq") << QStringLiteral("d")
                                << R{l("Trois")};
    QTest::newRow("contenus, guillemet nu")
        << archive << QStringLiteral("u\"a") << QStringLiteral("n") << R{l("Qu\"atre zq")};
    // zq is in no rubrique, catégorie or file name, and the fake Faux line inside a comment is not
    // read as a record.
    QTest::newRow("ni OuvrirAvec ni d'un champ à l'autre")
        << archive << QStringLiteral("zq") << QStringLiteral("rgf") << R();
    // Quatre matches through both its contenu and its comment but still gives one line; Cinq's zq
    // is only in field 3 and is never found.
    QTest::newRow("tous les champs") << archive << QStringLiteral("ZQ") << QStringLiteral("rgncdf")
                                     << R{l("Un"), l("Deux"), l("Trois"), l("Qu\"atre zq")};
}

void TestRechercheComplette::commentairesSurPlusieursLignes() {
    QFETCH(QByteArray, archive);
    QFETCH(QString, texte);
    QFETCH(QString, champs);
    QFETCH(QStringList, attendu);
    BancPrincipal banc;
    banc.dossier.ecrit(QStringLiteral("Archive.arv"), archive);
    banc.demarreAvec({});
    RechercheComplette* f = ouvre(banc);
    cherche(*f, texte, champs);
    QCOMPARE(lignes(*f), attendu);
    VERIFIE_DIALOGUES(banc);
}

void TestRechercheComplette::grandeArchive_data() {
    QTest::addColumn<int>("pas");
    // Where the text stands that the reader's first fill cuts, from its end.
    QTest::addColumn<int>("bord");
    // pas 3 puts the text in every third record, and pas 5000 in very few besides the boundary
    // record.
    QTest::newRow("beaucoup trouvées") << 3 << -1;
    QTest::newRow("peu trouvées, texte coupé") << 5000 << -1;
    QTest::newRow("peu trouvées, texte au bout") << 5000 << -2;
    QTest::newRow("peu trouvées, texte après") << 5000 << 0;
}

// More than the reader holds at once: the records that hold the text, one of
// them where the reader's first fill ends, are all found and no other.
void TestRechercheComplette::grandeArchive() {
    QFETCH(int, pas);
    QFETCH(int, bord);
    // 1 MiB, taken as the size of the reader's first fill. Records are added until the archive
    // passes 1.25 MiB, so the reading goes past that fill.
    constexpr qint64 Tampon = 1 << 20;
    const QString texte = QStringLiteral("Zq");
    QList<QStringList> enregistrements;
    QStringList attendu;
    qint64 taille = 0;
    bool auBord = false;
    for (int i = 0; taille < Tampon + Tampon / 4; ++i) {
        // Every fourth record gets a comment with z and q split by a line break, which must not
        // match "zQ".
        QStringList champs{QStringLiteral("Rubrique %1").arg(i / 500),
                           QStringLiteral("Catégorie %1").arg(i / 50),
                           QStringLiteral("contenu %1").arg(i),
                           QString(),
                           QStringLiteral("fichier-%1.dat").arg(i),
                           i % 4 == 0 ? QStringLiteral("ligne z\r\nq ligne") : QString(),
                           QStringLiteral("CD %1").arg(i % 9)};
        // The comment's place in the record, as a marker shows it.
        QStringList marque = champs;
        // The marker stands in the comment's place so that its index in the serialized record
        // gives the comment's byte offset from the record's start.
        marque[5] = QStringLiteral("\x01");
        // This is the count of x bytes that makes the text start at Tampon + bord. With bord -1, Z
        // is the fill's last byte and q the next one, so the text is cut; -2 ends the text exactly
        // at the fill's end; 0 starts it just after.
        const qint64 avant = Tampon + bord - taille - DossierTest::ligne(marque).indexOf('\x01');
        // Only the first record whose comment starts less than 200 bytes before the target takes
        // the boundary text.
        if (!auBord && avant >= 0 && avant < 200) {
            auBord = true;
            champs[5] = QString(avant, QLatin1Char('x')) + texte;
            attendu << ligne(champs[0], champs[1], champs[2]);
        } else if (i % pas == 0) {
            // The field is picked as i % 7. Text put in field 3 is left out of the expected lines
            // because that field is never searched.
            const int champ = i % 7;
            champs[champ] += texte;
            if (champ != 3)
                attendu << ligne(champs[0], champs[1], champs[2]);
        } else if (i % 5 == 1) {
            // Every record with i % 5 == 1 that took no text ends its file name with z and starts
            // its comment with q. This spells zq across a field separator, which must not match.
            champs[4] += QLatin1Char('z');
            champs[5].prepend(QLatin1Char('q'));
        }
        taille += DossierTest::ligne(champs).size();
        enregistrements << champs;
    }
    // Fails if no record fell close enough to the boundary for the row's case to be tested.
    QVERIFY(auBord);
    BancPrincipal banc;
    banc.demarre(enregistrements);
    RechercheComplette* f = ouvre(banc);
    cherche(*f, QStringLiteral("zQ"), QStringLiteral("rgncdf"));
    QCOMPARE(lignes(*f), attendu);
    VERIFIE_DIALOGUES(banc);
}

void TestRechercheComplette::archiveIllisible() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    RechercheComplette* f = ouvre(banc);
    // The archive is deleted after the window opens, so the search itself meets the missing file;
    // the queued Ok answers the one error box it shows.
    QFile::remove(banc.dossier.chemin(QStringLiteral("Archive.arv")));
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    cherche(*f, QStringLiteral("jeux"), QStringLiteral("r"));
    QCOMPARE(banc.dialogues.messages().size(), 1);
    QVERIFY2(banc.dialogues.messages().at(0).startsWith(QStringLiteral("Erreur|16|")),
             qPrintable(banc.dialogues.messages().at(0)));
    QCOMPARE(lignes(*f), R());
    VERIFIE_DIALOGUES(banc);
}

// Sizes above and well below the designed one, down to 1×1.
void TestRechercheComplette::disposition_data() {
    QTest::addColumn<QSize>("taille");
    QTest::newRow("agrandie") << QSize(900, 600);
    QTest::newRow("étroite") << QSize(150, 300);
    QTest::newRow("minuscule") << QSize(1, 1);
}

void TestRechercheComplette::disposition() {
    QFETCH(QSize, taille);
    BancPrincipal banc;
    banc.demarre(Catalogue);
    RechercheComplette* f = ouvre(banc);
    f->resize(taille);
    // Processing events lets the resize and the layout run before the geometry is read.
    QCoreApplication::processEvents();
    // The list keeps its fixed place and size whatever the window's size.
    QCOMPARE(f->liste()->geometry(), Dessin::place(0, 1440, 8145, 4350));
    // The client area measured in twips; the other controls are derived from it. For example, sw
    // 7000 gives a button of pixels(1000) and a CD box of pixels(500).
    const int sw = qRound(Dessin::twips(f->centralWidget()->width()));
    const int sh = qRound(Dessin::twips(f->centralWidget()->height()));
    // Below 16 twips the text box width sw - 16 would be negative, so the scaled checks are
    // skipped there and only the absence of boxes is checked.
    if (sw >= 16) {
        QCOMPARE(f->LabelAide->geometry(),
                 QRect(0, 0, Dessin::pixels(sw), Dessin::pixels(sh / 17)));
        QCOMPARE(f->TexteARechercher->width(), Dessin::pixels(sw - 16));
        QCOMPARE(f->BouttonRecherCher->width(), Dessin::pixels(sw / 7));
        QCOMPARE(f->NomCdValue->width(), Dessin::pixels(sw / 14));
        // The check boxes sit below the search button, and the catégorie box starts right of the
        // rubriques box.
        QVERIFY(f->CheckRubriques->y() > f->BouttonRecherCher->y());
        QVERIFY(f->CheckCategorie->x() > f->CheckRubriques->x() + f->CheckRubriques->width());
    }
    QVERIFY(banc.dialogues.boites().isEmpty());
    VERIFIE_DIALOGUES(banc);
}

void TestRechercheComplette::legendesEtNomsAccessibles() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    RechercheComplette* f = ouvre(banc);
    QCoreApplication::processEvents();
    QCOMPARE(f->LabelAide->text(),
             QStringLiteral("Entrez un texte à rechercher dans les Rubriques , Categories ,Contenu "
                            ",Comentaire  , Nom du C.D et Nom du fichier"));
    // The help caption must fit in its label at the default size, and each check box and the
    // button must fit their captions within the width Dessin::largeurPourTexte gives.
    QVERIFY2(f->LabelAide->fontMetrics().horizontalAdvance(f->LabelAide->text()) <=
                 f->LabelAide->width(),
             "LabelAide");
    for (QCheckBox* c : cases(*f)) {
        QVERIFY2(c->fontMetrics().horizontalAdvance(c->text()) <= Dessin::largeurPourTexte(*c),
                 qPrintable(c->text()));
        QVERIFY(!c->accessibleName().isEmpty());
    }
    QVERIFY(f->BouttonRecherCher->fontMetrics().horizontalAdvance(f->BouttonRecherCher->text()) <=
            Dessin::largeurPourTexte(*f->BouttonRecherCher));
    for (QWidget* w : std::initializer_list<QWidget*>{f->LabelAide, f->TexteARechercher,
                                                      f->BouttonRecherCher, f->liste()})
        QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    // Menu entries are listed as text|shortcut, with "-" for a separator: Supprimer on Del, then
    // Afficher and Executer on Ctrl+A and Ctrl+E.
    QStringList entrees;
    for (QAction* a : f->menu()->actions())
        entrees << (a->isSeparator() ? QStringLiteral("-")
                                     : a->text() + QLatin1Char('|') + a->shortcut().toString());
    QCOMPARE(entrees, (R{QStringLiteral("Supprimer|Del"), QStringLiteral("-"),
                         QStringLiteral("Afficher|Ctrl+A"), QStringLiteral("Executer|Ctrl+E")}));
    // At the designed size no caption is cut and no control passes the edge.
    const QStringList problemes = InspecteurFenetre::problemes(*f);
    QVERIFY2(problemes.isEmpty(), qPrintable(problemes.join(QLatin1Char('\n'))));
    // Saves a grab of the window to the temp directory to be looked at; the image itself is not
    // checked.
    f->grab().save(QDir::temp().filePath(QStringLiteral("rangix-RechercheComplette.png")));
    VERIFIE_DIALOGUES(banc);
}

// QTEST_MAIN creates the application and runs every slot. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestRechercheComplette)
#include "TestRechercheComplette.moc"
