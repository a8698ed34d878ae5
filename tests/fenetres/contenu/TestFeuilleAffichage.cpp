/*
 * Drives the content display window, which the main window's Afficher button opens modally, and
 * checks what it loads from Archive.arv in the bench folder, what it writes back on closing, and
 * how it launches a content. The helpers affiche and afficheNomme select a content, queue a modal
 * handler that runs the test's action on the open window, and then click Afficher, so every check
 * on the window runs inside that handler. Expected archive bytes are built with
 * BancPrincipal::lignes or DossierTest::ligneBrute and compared whole, so record order matters; in
 * each save checked here the saved record comes last.
 */
#include "BancPrincipal.h"
#include "VolumesFactices.h"
#include "archive/CodageArchive.h"
#include "archive/ModuleArchive.h"
#include "bureau/Dialogues.h"
#include "fenetres/contenu/FeuilleAffichage.h"
#include "fenetres/principale/FeuillePrincipale.h"
#include "plateforme/AppelsSysteme.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolTip>
#include <QtTest>

namespace {
using R = QStringList;

// The program and file fields carry spaces around them and the comment holds a CRLF, so the tests
// can see which fields are shown trimmed, which are shown as stored, and how line breaks are
// converted.
const QStringList Doom{QStringLiteral("Jeux"),
                       QStringLiteral("Action"),
                       QStringLiteral("Doom"),
                       QStringLiteral("  doom.exe "),
                       QStringLiteral(" D:\\Mes jeux\\doom.wad "),
                       QStringLiteral("ligne 1\r\nligne 2"),
                       QStringLiteral("CD 1")};
// The first entry is a category record; the contents list then holds two records sharing one name
// and a third with another name, and row 0 of that list is the first of the shared-name records.
const QList<QStringList> Catalogue{
    {QStringLiteral("Jeux"), QStringLiteral("Action")},
    Doom,
    {QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Quake")},
    {QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Doom"),
     QStringLiteral("autre.exe")},
};

// Opens the display window on a content through the main window's Afficher,
// and lets the test act inside it while it is shown.
void affiche(BancPrincipal& banc, int ligne, const std::function<void(FeuilleAffichage&)>& action) {
    // Selects row ligne of the contents list, and the window then opens on that row's content.
    banc.feuille->choisit(ListesCatalogue::Contenus, ligne);
    // The handler must be queued before the click, because Afficher opens the window modally and
    // the scripted dialogs run this handler for it; action is captured by reference, which holds
    // because the handler runs during the click, before affiche returns.
    banc.dialogues.repondModal([&](QDialog& d) {
        action(static_cast<FeuilleAffichage&>(d));
        return 0;
    });
    banc.feuille->BoutonContenuAfficher->click();
}

// Collects the seven editable fields in the archive's field order, then the launch line from
// AfficheTexte, eight strings in all; tests compare this with R(8, QString()) when nothing was
// loaded.
R champs(const FeuilleAffichage& f) {
    return {f.rubrique->text(), f.categorie->text(),
            f.donnee->text(),   f.OuvrirAvec->text(),
            f.Nomfich->text(),  f.description->toPlainText(),
            f.nomcd->text(),    f.AfficheTexte->toPlainText()};
}
} // namespace

class TestFeuilleAffichage : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void chargeLePremierEnregistrement();
    void commandeDeLancement_data();
    void commandeDeLancement();
    void sansEnregistrementLesChampsRestentVides();
    void uneArchiveIllisibleEstDiteUneFois();
    void fermer_data();
    void fermer();
    void enregistrerLesNoms_data();
    void enregistrerLesNoms();
    void allerRetourSansChangement();
    void unChampModifieGardeChaqueCaractere();
    void unEnregistrementQuiEchoueGardeLaFenetre();
    void executer_data();
    void executer();
    void executerSansCommande();
    void executerSansDisque();
    void dernierNom();
    void parcourir();
    void caracteresRefuses_data();
    void caracteresRefuses();
    void unChampNuSeMontreTelQuel();
    void enregistrerUnChampNu_data();
    void enregistrerUnChampNu();
};

void TestFeuilleAffichage::chargeLePremierEnregistrement() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    R vus;
    QString titre;
    affiche(banc, 0, [&](FeuilleAffichage& f) {
        vus = champs(f);
        titre = f.windowTitle();
        // The launch line is filled in but kept hidden inside the window.
        QVERIFY(!f.AfficheTexte->isVisibleTo(&f));
        QCOMPARE(f.executer->text(), QStringLiteral("&EXECUTER "));
    });
    QCOMPARE(titre, QStringLiteral("Affichage du contenu"));
    // The program field is shown trimmed while the file field keeps its surrounding spaces, the
    // comment's CRLF reads as one newline, and the launch line joins the trimmed program and file
    // with one space; of the two records sharing the name, the first is loaded.
    QCOMPARE(vus, (R{QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Doom"),
                     QStringLiteral("doom.exe"), QStringLiteral(" D:\\Mes jeux\\doom.wad "),
                     QStringLiteral("ligne 1\nligne 2"), QStringLiteral("CD 1"),
                     QStringLiteral("doom.exe D:\\Mes jeux\\doom.wad")}));
    // The first recorded box is the modal run of the display window itself.
    QCOMPARE(banc.dialogues.boites().at(0).prompt, QStringLiteral("FeuilleAffichage"));
}

void TestFeuilleAffichage::commandeDeLancement_data() {
    QTest::addColumn<QString>("ouvrirAvec");
    QTest::addColumn<QString>("nomFichier");
    QTest::addColumn<QString>("commande");
    // Each part is trimmed, and an empty part is dropped together with its separating space; ' a '
    // and ' b c ' give 'a b c', keeping the inner space.
    QTest::newRow("les deux") << "Notepad"
                              << "E:\\DOCS\\LISEZ.TXT"
                              << "Notepad E:\\DOCS\\LISEZ.TXT";
    QTest::newRow("programme vide") << ""
                                    << "E:\\a.txt"
                                    << "E:\\a.txt";
    QTest::newRow("fichier vide") << "  Notepad"
                                  << ""
                                  << "Notepad";
    QTest::newRow("tous deux vides") << ""
                                     << ""
                                     << "";
    QTest::newRow("espaces autour") << " a "
                                    << " b c "
                                    << "a b c";
}

void TestFeuilleAffichage::commandeDeLancement() {
    QFETCH(QString, ouvrirAvec);
    QFETCH(QString, nomFichier);
    QFETCH(QString, commande);
    BancPrincipal banc;
    // A single content record in which only the two launch fields vary.
    banc.demarre(
        {{QStringLiteral("R"), QStringLiteral("C"), QStringLiteral("N"), ouvrirAvec, nomFichier}});
    QString vue;
    affiche(banc, 0, [&](FeuilleAffichage& f) { vue = f.AfficheTexte->toPlainText(); });
    QCOMPARE(vue, commande);
}

void TestFeuilleAffichage::sansEnregistrementLesChampsRestentVides() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    // Another program took the record away.
    banc.dossier.ecrit(QStringLiteral("Archive.arv"), BancPrincipal::lignes({Catalogue[0]}));
    R vus;
    affiche(banc, 0, [&](FeuilleAffichage& f) { vus = champs(f); });
    // With its record gone, loading leaves all eight fields empty and shows no message; the only
    // box recorded is the window's own modal run.
    QCOMPARE(vus, R(8, QString()));
    QCOMPARE(banc.dialogues.boites().size(), 1);
}

void TestFeuilleAffichage::uneArchiveIllisibleEstDiteUneFois() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    // A folder stands where the archive file should be, so the archive cannot be read.
    QVERIFY(QDir(banc.dossier.chemin(QString())).mkdir(QStringLiteral("dossier")));
    banc.feuille->fixeCheminArchive(QStringLiteral("dossier"));
    // A single OK answer is queued, so the error must be shown exactly once while the window opens
    // and loads.
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    R vus;
    affiche(banc, 0, [&](FeuilleAffichage& f) { vus = champs(f); });
    QCOMPARE(banc.dialogues.messages(),
             R{QStringLiteral("Erreur|16|dossier n'est pas un fichier ordinaire : Rangix ne peut "
                              "pas s'en servir comme archive.")});
    // Loading gives up after the error and leaves every field empty.
    QCOMPARE(vus, R(8, QString()));
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleAffichage::fermer_data() {
    QTest::addColumn<int>("reponse");
    QTest::addColumn<bool>("ferme");
    QTest::addColumn<bool>("ecrit");
    // The three answers to the save question on closing: Oui writes and closes, Non closes without
    // writing, and Annuler keeps the window open and writes nothing.
    QTest::newRow("Oui") << int(Dialogues::ReponseOui) << true << true;
    QTest::newRow("Non") << int(Dialogues::ReponseNon) << true << false;
    QTest::newRow("Annuler") << int(Dialogues::ReponseAnnuler) << false << false;
}

void TestFeuilleAffichage::fermer() {
    QFETCH(int, reponse);
    QFETCH(bool, ferme);
    QFETCH(bool, ecrit);
    BancPrincipal banc;
    banc.demarre(Catalogue);
    bool visible = false;
    QString commentaire;
    affiche(banc, 0, [&](FeuilleAffichage& f) {
        f.show();
        // Both edits must still be there after close whatever the answer, since they are read back
        // once it returns.
        f.description->setPlainText(QStringLiteral("nouveau\ncommentaire"));
        f.nomcd->setText(QStringLiteral("CD 9"));
        // Queued just before close, which asks the save question because fields were edited.
        banc.dialogues.repondMsgBox(reponse);
        f.close();
        visible = f.isVisible();
        commentaire = f.description->toPlainText();
    });
    QCOMPARE(visible, !ferme);
    QCOMPARE(commentaire, QStringLiteral("nouveau\ncommentaire"));
    QCOMPARE(banc.dialogues.messages(),
             R{QStringLiteral("modifications|3|voulez enregistrer les modifications")});
    // On Oui, both records with that content name leave the file and one record is appended after
    // the others. Unedited fields keep their stored bytes, including the program's spaces that the
    // window hid, and the comment's newline is written back as CRLF.
    const QByteArray attendu =
        ecrit ? BancPrincipal::lignes(
                    {Catalogue[0],
                     Catalogue[2],
                     {QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Doom"),
                      QStringLiteral("  doom.exe "), QStringLiteral(" D:\\Mes jeux\\doom.wad "),
                      QStringLiteral("nouveau\r\ncommentaire"), QStringLiteral("CD 9")}})
              : BancPrincipal::lignes(Catalogue);
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), attendu);
    if (ecrit) {
        // After saving, the main window shows the saved CD name in PrecedantName and keeps the
        // content selected.
        QCOMPARE(banc.feuille->PrecedantName->text(), QStringLiteral("CD 9"));
        QCOMPARE(banc.feuille->contenuCourant(), QStringLiteral("Doom"));
    }
    VERIFIE_DIALOGUES(banc);
}

namespace {
// Holds a rubrique record, two categories under it, and one under another rubrique, each with
// contents; the selected name is shared by the records at indexes 2 and 7.
const QList<QStringList> Noms{
    {QStringLiteral("Jeux")},
    {QStringLiteral("Jeux"), QStringLiteral("Action")},
    {QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Doom"),
     QStringLiteral("doom.exe"), QStringLiteral("D:\\doom.wad"),
     QStringLiteral("ligne 1\r\nligne 2"), QStringLiteral("CD 1")},
    {QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Quake")},
    {QStringLiteral("Jeux"), QStringLiteral("Course")},
    {QStringLiteral("Jeux"), QStringLiteral("Course"), QStringLiteral("Rally")},
    {QStringLiteral("Bureau"), QStringLiteral("Textes"), QStringLiteral("Lettre")},
    {QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Doom"),
     QStringLiteral("autre.exe")},
};

// Opens the display window on a content chosen by its names.
void afficheNomme(BancPrincipal& banc, const QString& rubrique, const QString& categorie,
                  const QString& contenu, const std::function<void(FeuilleAffichage&)>& action) {
    // Selects by names instead of by row, so a name can hold any bytes; otherwise this works like
    // affiche.
    ModuleArchive::SelectionneElement(*banc.feuille, rubrique, categorie, contenu);
    banc.dialogues.repondModal([&](QDialog& d) {
        action(static_cast<FeuilleAffichage&>(d));
        return 0;
    });
    banc.feuille->BoutonContenuAfficher->click();
}

// The save question asked when an edited window is closed, in its recorded form.
const QString Question = QStringLiteral("modifications|3|voulez enregistrer les modifications");
} // namespace

void TestFeuilleAffichage::enregistrerLesNoms_data() {
    QTest::addColumn<QStringList>("noms");
    QTest::addColumn<QString>("refus");
    QTest::addColumn<QStringList>("listes");
    // Messages for a name already taken, and for a rubrique or category that is missing or empty.
    const QString doublon = QStringLiteral("Entrée doublon !|0|Cette entrée existe déjà!");
    const QString absente = QStringLiteral("Catégorie absente !|0|Entrez une catégorie!");
    // The state left after a refusal: the current rubrique, category and content, then the
    // contents list, where both records with the selected name still appear.
    const R avant{QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Doom"),
                  QStringLiteral("Doom"), QStringLiteral("Doom"),   QStringLiteral("Quake")};
    // listes holds the three current names followed by the current category's contents; after a
    // save, the two old records appear as a single entry under the saved name.
    QTest::newRow("sans changement")
        << R{"Jeux", "Action", "Doom"} << QString() << R{"Jeux", "Action", "Doom", "Doom", "Quake"};
    QTest::newRow("renommé") << R{"Jeux", "Action", "Doom II"} << QString()
                             << R{"Jeux", "Action", "Doom II", "Doom II", "Quake"};
    // A change of case alone is accepted and saved like any rename.
    QTest::newRow("casse changée")
        << R{"Jeux", "Action", "doom"} << QString() << R{"Jeux", "Action", "doom", "doom", "Quake"};
    QTest::newRow("autre catégorie")
        << R{"Jeux", "Course", "Doom"} << QString() << R{"Jeux", "Course", "Doom", "Doom", "Rally"};
    QTest::newRow("autre rubrique") << R{"Bureau", "Textes", "Doom"} << QString()
                                    << R{"Bureau", "Textes", "Doom", "Doom", "Lettre"};
    // A name already used by another content in the target category is refused, whether that
    // category is the current one or another.
    QTest::newRow("nom d'un autre contenu") << R{"Jeux", "Action", "Quake"} << doublon << avant;
    QTest::newRow("contenu d'une autre catégorie")
        << R{"Jeux", "Course", "Rally"} << doublon << avant;
    QTest::newRow("contenu vide") << R{"Jeux", "Action", ""}
                                  << QStringLiteral("Attention !|0|Entrez un contenu !") << avant;
    // A rubrique or category is refused when no record of it exists or when it is empty, and the
    // same message covers all four cases.
    QTest::newRow("catégorie absente") << R{"Jeux", "Sport", "Doom"} << absente << avant;
    QTest::newRow("rubrique absente") << R{"Musique", "Action", "Doom"} << absente << avant;
    QTest::newRow("catégorie vide") << R{"Jeux", "", "Doom"} << absente << avant;
    QTest::newRow("rubrique vide") << R{"", "Action", "Doom"} << absente << avant;
}

void TestFeuilleAffichage::enregistrerLesNoms() {
    QFETCH(QStringList, noms);
    QFETCH(QString, refus);
    QFETCH(QStringList, listes);
    BancPrincipal banc;
    banc.demarre(Noms);
    bool resteOuverte = false;
    afficheNomme(banc, QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Doom"),
                 [&](FeuilleAffichage& f) {
                     f.show();
                     f.rubrique->setText(noms[0]);
                     f.categorie->setText(noms[1]);
                     f.donnee->setText(noms[2]);
                     // Oui answers the save question, then, when a refusal is expected, OK answers
                     // its message.
                     banc.dialogues.repondMsgBox(Dialogues::ReponseOui);
                     if (!refus.isEmpty())
                         banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
                     f.close();
                     resteOuverte = f.isVisible();
                     // On a refusal the window stays open with the typed name intact; it is then
                     // closed with Non, which asks the question a second time.
                     if (resteOuverte) {
                         QCOMPARE(f.donnee->text(), noms[2]);
                         banc.dialogues.repondMsgBox(Dialogues::ReponseNon);
                         f.close();
                     }
                 });
    QCOMPARE(resteOuverte, !refus.isEmpty());
    QCOMPARE(banc.dialogues.messages(),
             refus.isEmpty() ? R{Question} : (R{Question, refus, Question}));
    // The content's two records go; the one saved comes last.
    const QByteArray attendu =
        refus.isEmpty() ? BancPrincipal::lignes(
                              {Noms[0], Noms[1], Noms[3], Noms[4], Noms[5], Noms[6],
                               R{noms[0], noms[1], noms[2], QStringLiteral("doom.exe"),
                                 QStringLiteral("D:\\doom.wad"),
                                 QStringLiteral("ligne 1\r\nligne 2"), QStringLiteral("CD 1")}})
                        : BancPrincipal::lignes(Noms);
    // The saved record takes the typed names and keeps the other fields of the first record that
    // had the old name.
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), attendu);
    // The main window's current selection follows the saved names.
    QCOMPARE(R({banc.feuille->rubriqueCourante(), banc.feuille->categorieCourante(),
                banc.feuille->contenuCourant()}) +
                 banc.contenus(),
             listes);
    VERIFIE_DIALOGUES(banc);
}

namespace {
// Every byte a quoted field can hold.
QByteArray tousLesOctets() {
    // Collects bytes 0x20 through 0xFF, leaving out the double quote, for 224 - 1 = 223 bytes.
    QByteArray octets;
    for (int o = 0x20; o <= 0xFF; ++o) {
        if (o != '"')
            octets += static_cast<char>(o);
    }
    return octets;
}
} // namespace

void TestFeuilleAffichage::allerRetourSansChangement() {
    BancPrincipal banc;
    const QByteArray tous = tousLesOctets();
    // Every field holds all those bytes, and the comment also has an empty line and CRLF breaks;
    // this record is written first, before another record, so a save has to move it.
    const QByteArray contenu = DossierTest::ligneBrute(
        {tous, tous, tous, tous, tous, tous + "\r\n\r\n" + tous + "\r\nfin", tous});
    const QByteArray autre = BancPrincipal::lignes({{QStringLiteral("Autre")}});
    banc.dossier.ecrit(QStringLiteral("Archive.arv"), contenu + autre);
    // The archive is written before the bench starts, and no catalogue is passed.
    banc.demarreAvec({});
    // The names used for selecting are the decoded form of those bytes, and the CD name field must
    // show that same decoded text.
    const QString nom = CodageArchive::decode(tous);
    QString vu;
    afficheNomme(banc, nom, nom, nom, [&](FeuilleAffichage& f) {
        vu = f.nomcd->text();
        // Oui saves with no edit, and the file must then hold the original record byte for byte,
        // moved after the other one.
        banc.dialogues.repondMsgBox(Dialogues::ReponseOui);
        f.close();
    });
    QCOMPARE(vu, nom);
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), autre + contenu);
    QCOMPARE(banc.feuille->contenuCourant(), nom);
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleAffichage::unChampModifieGardeChaqueCaractere() {
    BancPrincipal banc;
    // A 40000-byte file name and a comment with 0xA0 bytes and CRLF breaks check that an edited
    // field keeps every character, not only a prefix or the ASCII range.
    const QByteArray long40000(40000, 'x');
    banc.dossier.ecrit(QStringLiteral("Archive.arv"),
                       DossierTest::ligneBrute({"R", "C", "N", "  O ", long40000,
                                                "a\xA0"
                                                "b\r\nc\xA0",
                                                "CD"}));
    banc.demarreAvec({});
    afficheNomme(banc, QStringLiteral("R"), QStringLiteral("C"), QStringLiteral("N"),
                 [&](FeuilleAffichage& f) {
                     // Moves the cursor to the end of the file name, so the character is appended
                     // rather than inserted at the start.
                     f.Nomfich->end(false);
                     f.Nomfich->insert(QStringLiteral("!"));
                     QTextCursor fin = f.description->textCursor();
                     fin.movePosition(QTextCursor::End);
                     f.description->setTextCursor(fin);
                     f.description->insertPlainText(QStringLiteral(" fin"));
                     f.OuvrirAvec->setText(QStringLiteral(" P "));
                     banc.dialogues.repondMsgBox(Dialogues::ReponseOui);
                     f.close();
                 });
    // Edited fields are written with all their bytes: the program keeps its spaces, the file name
    // grows to 40001 bytes, and the comment's 0xA0 bytes and CRLF survive.
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")),
             DossierTest::ligneBrute({"R", "C", "N", " P ", long40000 + "!",
                                      "a\xA0"
                                      "b\r\nc\xA0 fin",
                                      "CD"}));
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleAffichage::unEnregistrementQuiEchoueGardeLaFenetre() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    bool visible = false;
    affiche(banc, 0, [&](FeuilleAffichage& f) {
        f.show();
        f.nomcd->setText(QStringLiteral("CD 9"));
        // Oui answers the save question, then OK answers the error message raised by the failed
        // write.
        banc.dialogues.repondMsgBox(Dialogues::ReponseOui);
        banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
        // The disk fails at the first write step.
        AppelsSysteme::arme(1, EIO);
        f.close();
        // Disarmed right after the close, so the later steps reach the disk normally.
        AppelsSysteme::desarme();
        // The failed save leaves the window open with the edit in place, and the window is then
        // closed with Non.
        visible = f.isVisible();
        QCOMPARE(f.nomcd->text(), QStringLiteral("CD 9"));
        banc.dialogues.repondMsgBox(Dialogues::ReponseNon);
        f.close();
    });
    QVERIFY(visible);
    // Three messages are expected: the save question, the error, and the question again on the
    // second close.
    QCOMPARE(banc.dialogues.messages().size(), 3);
    QVERIFY(banc.dialogues.messages().at(1).startsWith(QStringLiteral("Erreur !|16|")));
    // The archive is exactly as it was before the failed write.
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), BancPrincipal::lignes(Catalogue));
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleAffichage::executer_data() {
    QTest::addColumn<int>("reponse");
    QTest::addColumn<QString>("ouvrirAvec");
    QTest::addColumn<QString>("programme");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("erreur");
    // The file is looked for on the disc named at the click.
    QTest::newRow("OK") << int(Dialogues::ReponseOk) << "notepad"
                        << "notepad" << R{QStringLiteral("@disque2/mes JEUX.txt")} << QString();
    // Annuler on the insert-disc prompt launches nothing.
    QTest::newRow("Annuler") << int(Dialogues::ReponseAnnuler) << "notepad" << QString() << R()
                             << QString();
}

void TestFeuilleAffichage::executer() {
    QFETCH(int, reponse);
    QFETCH(QString, ouvrirAvec);
    QFETCH(QString, programme);
    QFETCH(QStringList, arguments);
    BancPrincipal banc;
    // Two fake discs each hold the same file, so the argument shows which disc was used.
    for (const QString& disque : {QStringLiteral("disque1"), QStringLiteral("disque2")}) {
        QVERIFY(QDir().mkpath(banc.dossier.chemin(disque)));
        banc.dossier.ecrit(disque + QStringLiteral("/mes JEUX.txt"), "texte");
    }
    // Mounts both folders under the volume names used by the record and by the edit.
    VolumesFactices volumes(
        {{banc.dossier.chemin(QStringLiteral("disque1")), QStringLiteral("Disque"), true},
         {banc.dossier.chemin(QStringLiteral("disque2")), QStringLiteral("Disque 2"), true}});
    // Expands @ into the bench folder path followed by a slash.
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^@")),
                               banc.dossier.chemin(QString()) + QLatin1Char('/'));
    // The record names the first disc.
    banc.demarre({{QStringLiteral("R"), QStringLiteral("C"), QStringLiteral("N"), ouvrirAvec,
                   QStringLiteral("D:\\Mes jeux.txt"), QString(), QStringLiteral("Disque")}});
    affiche(banc, 0, [&](FeuilleAffichage& f) {
        // Edits after loading do not change what is launched.
        f.OuvrirAvec->setText(QStringLiteral("autre"));
        f.nomcd->setText(QStringLiteral("Disque 2"));
        // Answers the insert-disc prompt, which names the disc typed in the window.
        banc.dialogues.repondMsgBox(reponse);
        // A launch is expected only on OK, so a launch is accepted only then.
        if (!programme.isEmpty())
            banc.dialogues.accepteLancement();
        f.executer->click();
    });
    // The prompt quotes the disc name followed by a space.
    QCOMPARE(banc.dialogues.messages(),
             R{QStringLiteral("Insérez|65|Veuillez insérer le cd \"Disque 2 \"")});
    const auto lancement =
        std::find_if(banc.dialogues.boites().begin(), banc.dialogues.boites().end(),
                     [](const auto& b) { return b.sorte == DialoguesScriptes::Sorte::Lancement; });
    // A launch box is recorded exactly when a program is expected; it holds the loaded program
    // rather than the edited one, the file found on the second disc, and style 1.
    QCOMPARE(lancement != banc.dialogues.boites().end(), !programme.isEmpty());
    if (!programme.isEmpty()) {
        QCOMPARE(lancement->prompt, programme);
        QCOMPARE(lancement->arguments, arguments);
        QCOMPARE(lancement->style, 1);
    }
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleAffichage::executerSansCommande() {
    BancPrincipal banc;
    // A record with no program, no file and no CD name.
    banc.demarre({{QStringLiteral("R"), QStringLiteral("C"), QStringLiteral("N")}});
    affiche(banc, 0, [&](FeuilleAffichage& f) {
        banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
        banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
        f.executer->click();
    });
    // The insert prompt still appears, with an empty name, before the error saying there is
    // nothing to launch; both are answered OK.
    QCOMPARE(banc.dialogues.messages(),
             (R{QStringLiteral("Insérez|65|Veuillez insérer le cd \" \""),
                QStringLiteral("Erreure d'execution|16|Aucun programme à lancer")}));
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleAffichage::executerSansDisque() {
    BancPrincipal banc;
    // No fake volume is mounted, so the CD named by the record cannot be found.
    VolumesFactices aucun;
    banc.demarre(
        {{QStringLiteral("R"), QStringLiteral("C"), QStringLiteral("N"), QStringLiteral("notepad"),
          QStringLiteral("E:\\lisez.txt"), QString(), QStringLiteral("CD9")}});
    affiche(banc, 0, [&](FeuilleAffichage& f) {
        banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
        banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
        f.executer->click();
    });
    QCOMPARE(banc.dialogues.messages(),
             (R{QStringLiteral("Insérez|65|Veuillez insérer le cd \"CD9 \""),
                QStringLiteral("Erreure d'execution|16|Le disque « CD9 » n'est pas monté")}));
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleAffichage::dernierNom() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    QStringList vus;
    affiche(banc, 0, [&](FeuilleAffichage& f) {
        // OtherName copies the main window's PrecedantName into the CD name field; it is empty at
        // first, then picks up the value set in between.
        f.OtherName->click();
        vus << f.nomcd->text();
        banc.feuille->PrecedantName->setText(QStringLiteral("CD précédent"));
        f.OtherName->click();
        vus << f.nomcd->text();
    });
    QCOMPARE(vus, (R{QString(), QStringLiteral("CD précédent")}));
}

void TestFeuilleAffichage::parcourir() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    // A different filter is left on the main window's file dialog, so the test can see it
    // replaced.
    banc.feuille->Dialog.Filter = QStringLiteral("autre|*.x");
    R vus;
    affiche(banc, 0, [&](FeuilleAffichage& f) {
        // The first browse is answered with a path and the second is cancelled; the cancelled
        // browse leaves the program field as loaded, trimmed.
        banc.dialogues.repondFichier(QStringLiteral("/mnt/cd/doom.wad"));
        f.BoutonFileName->click();
        banc.dialogues.repondFichier(std::nullopt);
        f.BoutoOuvrirAvecParcourir->click();
        vus << f.Nomfich->text() << f.OuvrirAvec->text();
    });
    QCOMPARE(vus, (R{QStringLiteral("/mnt/cd/doom.wad"), QStringLiteral("doom.exe")}));
    // Box 0 is the display window and box 1 the first file dialog, recorded with the filter as its
    // prompt; the filter also stays set on the main window's dialog.
    QCOMPARE(banc.dialogues.boites().at(1).prompt, QStringLiteral("tous les fichiers (*.*)|*.*"));
    QCOMPARE(banc.feuille->Dialog.Filter, QStringLiteral("tous les fichiers (*.*)|*.*"));
    VERIFIE_DIALOGUES(banc);
}

// Each row gives a character that every field must refuse.
void TestFeuilleAffichage::caracteresRefuses_data() {
    QTest::addColumn<QString>("caractere");
    QTest::newRow("guillemet") << QStringLiteral("\"");
    QTest::newRow("Ł") << QStringLiteral("Ł");
    QTest::newRow("flèche") << QStringLiteral("→");
    QTest::newRow("idéogramme") << QStringLiteral("日");
}

void TestFeuilleAffichage::caracteresRefuses() {
    QFETCH(QString, caractere);
    BancPrincipal banc;
    banc.demarre(Catalogue);
    R vus;
    R avis;
    QString colle;
    affiche(banc, 0, [&](FeuilleAffichage& f) {
        f.show();
        for (QWidget* champ : QList<QWidget*>{f.rubrique, f.categorie, f.donnee, f.OuvrirAvec,
                                              f.Nomfich, f.nomcd, f.description}) {
            // Clears the previous field's tip, so the tip read below comes from this field.
            QToolTip::hideText();
            // The keys go refused, kept, refused: only the x may remain, and a refusal must not
            // block the next key.
            for (const QString& touche : {caractere, QStringLiteral("x"), caractere})
                QTest::sendKeyEvent(QTest::Click, champ, Qt::Key_unknown, touche, Qt::NoModifier);
            auto* ligne = qobject_cast<QLineEdit*>(champ);
            const QString texte =
                ligne ? ligne->text() : qobject_cast<QPlainTextEdit*>(champ)->toPlainText();
            // gardé means the refused character got in, x means only the allowed key did, and an
            // empty string means nothing got in.
            vus << (texte.contains(caractere)
                        ? QStringLiteral("gardé")
                        : QString(texte.contains(QLatin1Char('x')) ? QStringLiteral("x")
                                                                   : QString()));
            avis << QToolTip::text();
        }
        // The content field now holds its name plus x. Inserting at position 2 a string made of a
        // refused emoji, y and the refused character keeps only y: the first two characters, then
        // y, then the rest, giving 'Doyomx' with the cursor at 3, and the tip names the first
        // character refused.
        f.donnee->setCursorPosition(2);
        f.donnee->insert(QStringLiteral("🎮y") + caractere);
        colle = f.donnee->text() + QLatin1Char('|') + QString::number(f.donnee->cursorPosition()) +
                QLatin1Char('|') + QToolTip::text();
        // Text set from code is filtered too, so the launch line drops the refused character: 'a '
        // + c + 'b' gives 'a b'.
        f.AfficheTexte->setPlainText(QStringLiteral("a ") + caractere + QStringLiteral("b"));
        vus << f.AfficheTexte->toPlainText();
    });
    QCOMPARE(vus, (R(7, QStringLiteral("x")) << QStringLiteral("a b")));
    // Each of the seven fields showed the refusal tip naming the row's character.
    QCOMPARE(avis, R(7, QStringLiteral("Caractère refusé : ") + caractere));
    QCOMPARE(colle, QStringLiteral("Doyomx|3|Caractère refusé : 🎮"));
}

namespace {
// Another program's record: bare fields, double quotes in the content's name,
// its comment and its CD name.
const QByteArray Nu = "Jeux,Action,Doom \"II\",doom.exe,D:\\doom.wad,un \"bon\" jeu,CD \"1\"\r\n";
// The records around the bare one: a rubrique record, its category, and another content in that
// category.
const QList<QStringList> AutourDuNu{
    {QStringLiteral("Jeux")},
    {QStringLiteral("Jeux"), QStringLiteral("Action")},
    {QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Quake")},
};
// Places the bare record after the category record and before the other content, so a save has to
// move it to the end.
QByteArray avecLeNu() {
    return BancPrincipal::lignes(AutourDuNu.mid(0, 2)) + Nu +
           BancPrincipal::lignes(AutourDuNu.mid(2));
}
// The content's name as read from the bare record, quotes included.
const QString DoomII = QStringLiteral("Doom \"II\"");
} // namespace

void TestFeuilleAffichage::unChampNuSeMontreTelQuel() {
    BancPrincipal banc;
    banc.dossier.ecrit(QStringLiteral("Archive.arv"), avecLeNu());
    banc.demarreAvec({});
    R vus;
    R avis;
    afficheNomme(banc, QStringLiteral("Jeux"), QStringLiteral("Action"), DoomII,
                 [&](FeuilleAffichage& f) {
                     f.show();
                     // Fields read from the bare record are shown as stored, quotes included.
                     vus = champs(f);
                     // What the user types or pastes is still kept out; what
                     // was read stays.
                     f.donnee->end(false);
                     // The typed quote is refused and the x kept, so the name gains only x.
                     for (const QString& touche : {QStringLiteral("\""), QStringLiteral("x")})
                         QTest::sendKeyEvent(QTest::Click, f.donnee, Qt::Key_unknown, touche,
                                             Qt::NoModifier);
                     avis << QToolTip::text();
                     QToolTip::hideText();
                     // Pasting a, quote, b at position 2 of the CD name keeps a and b, giving CDab
                     // followed by the rest, with the cursor after b at 4.
                     f.nomcd->setCursorPosition(2);
                     f.nomcd->insert(QStringLiteral("a\"b"));
                     avis << QToolTip::text();
                     QTextCursor fin = f.description->textCursor();
                     fin.movePosition(QTextCursor::End);
                     f.description->setTextCursor(fin);
                     // The quotes around très are dropped, while the quotes already read stay.
                     f.description->insertPlainText(QStringLiteral(" \"très\" bon"));
                     vus << f.donnee->text() << f.nomcd->text() << f.description->toPlainText()
                         << QString::number(f.nomcd->cursorPosition());
                     // Non discards every edit, so the archive must keep the same bytes as
                     // written.
                     banc.dialogues.repondMsgBox(Dialogues::ReponseNon);
                     f.close();
                 });
    QCOMPARE(vus, (R{QStringLiteral("Jeux"), QStringLiteral("Action"), DoomII,
                     QStringLiteral("doom.exe"), QStringLiteral("D:\\doom.wad"),
                     QStringLiteral("un \"bon\" jeu"), QStringLiteral("CD \"1\""),
                     QStringLiteral("doom.exe D:\\doom.wad"), QStringLiteral("Doom \"II\"x"),
                     QStringLiteral("CDab \"1\""), QStringLiteral("un \"bon\" jeu très bon"),
                     QStringLiteral("4")}));
    QCOMPARE(avis, R(2, QStringLiteral("Caractère refusé : \"")));
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), avecLeNu());
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleAffichage::enregistrerUnChampNu_data() {
    QTest::addColumn<QStringList>("ajouts");
    QTest::addColumn<int>("reponse");
    QTest::addColumn<QString>("avis");
    QTest::addColumn<QByteArray>("ecrit");
    QTest::addColumn<QString>("contenu");
    // The warning shown when an edited field holds quotes read from a bare record: this start, the
    // list of field labels, then fin.
    const QString debut = QStringLiteral(
        "Guillemets|65|Rangix n'écrit pas de guillemet (\") dans un champ modifié : dans ");
    const QString fin = QStringLiteral(", chaque guillemet sera remplacé par une apostrophe (').");
    // A field left as read goes back bare, as it was.
    QTest::newRow("rien de changé")
        << R{QString(), QString(), QString()} << 0 << QString()
        << QByteArray("\"Jeux\",\"Action\",Doom \"II\",\"doom.exe\",\"D:\\doom.wad\","
                      "un \"bon\" jeu,CD \"1\"\r\n")
        << DoomII;
    // Prefixing the file name changes a field with no quote, so it is simply written quoted, with
    // no warning.
    QTest::newRow("un champ sans guillemet changé")
        << R{QString(), QString(), QString(), QStringLiteral("D:\\")} << 0 << QString()
        << QByteArray("\"Jeux\",\"Action\",Doom \"II\",\"doom.exe\",\"D:\\D:\\doom.wad\","
                      "un \"bon\" jeu,CD \"1\"\r\n")
        << DoomII;
    // Editing the comment names it in the warning; after OK, its quotes become apostrophes and the
    // field is written quoted.
    QTest::newRow("le commentaire changé")
        << R{QString(), QStringLiteral(" !")} << int(Dialogues::ReponseOk)
        << debut + QStringLiteral("« Commentaire »") + fin
        << QByteArray("\"Jeux\",\"Action\",Doom \"II\",\"doom.exe\",\"D:\\doom.wad\","
                      "\"un 'bon' jeu !\",CD \"1\"\r\n")
        << DoomII;
    // The labels are listed in form order, joined by commas and a final et; the content's name
    // changes too, so the main list shows the new name.
    QTest::newRow("trois champs changés")
        << R{QStringLiteral(" bis"), QStringLiteral(" !"), QStringLiteral("0")}
        << int(Dialogues::ReponseOk)
        << debut + QStringLiteral("« Contenu », « Commentaire » et « Nom du CD »") + fin
        << QByteArray("\"Jeux\",\"Action\",\"Doom 'II' bis\",\"doom.exe\",\"D:\\doom.wad\","
                      "\"un 'bon' jeu !\",\"CD '1'0\"\r\n")
        << QStringLiteral("Doom 'II' bis");
    // Annuler on the warning stops the save: nothing is written and the window stays open, to be
    // closed with Non.
    QTest::newRow("annulé") << R{QString(), QStringLiteral(" !")} << int(Dialogues::ReponseAnnuler)
                            << debut + QStringLiteral("« Commentaire »") + fin << QByteArray()
                            << DoomII;
}

void TestFeuilleAffichage::enregistrerUnChampNu() {
    QFETCH(QStringList, ajouts);
    QFETCH(int, reponse);
    QFETCH(QString, avis);
    QFETCH(QByteArray, ecrit);
    QFETCH(QString, contenu);
    BancPrincipal banc;
    banc.dossier.ecrit(QStringLiteral("Archive.arv"), avecLeNu());
    banc.demarreAvec({});
    bool resteOuverte = false;
    afficheNomme(banc, QStringLiteral("Jeux"), QStringLiteral("Action"), DoomII,
                 [&](FeuilleAffichage& f) {
                     f.show();
                     // Typed at the end of the content's name, its comment,
                     // its CD name and its file name.
                     f.donnee->end(false);
                     // QStringList::value gives an empty string past the end, and inserting an
                     // empty string leaves the field unedited, so shorter rows touch fewer fields.
                     f.donnee->insert(ajouts.value(0));
                     QTextCursor fin = f.description->textCursor();
                     fin.movePosition(QTextCursor::End);
                     f.description->setTextCursor(fin);
                     f.description->insertPlainText(ajouts.value(1));
                     f.nomcd->end(false);
                     f.nomcd->insert(ajouts.value(2));
                     f.Nomfich->home(false);
                     f.Nomfich->insert(ajouts.value(3));
                     banc.dialogues.repondMsgBox(Dialogues::ReponseOui);
                     // A zero reponse means no warning is expected, so no answer is queued for
                     // one.
                     if (reponse)
                         banc.dialogues.repondMsgBox(reponse);
                     f.close();
                     resteOuverte = f.isVisible();
                     if (resteOuverte) {
                         banc.dialogues.repondMsgBox(Dialogues::ReponseNon);
                         f.close();
                     }
                 });
    QCOMPARE(resteOuverte, ecrit.isEmpty());
    // Expected messages: the save question, the warning if there is one, and the question again
    // when the window stayed open.
    R attendus{Question};
    if (!avis.isEmpty())
        attendus << avis;
    if (resteOuverte)
        attendus << Question;
    QCOMPARE(banc.dialogues.messages(), attendus);
    // The content's record goes and the one saved comes last, under the
    // same rubrique and catégorie.
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")),
             ecrit.isEmpty() ? avecLeNu() : BancPrincipal::lignes(AutourDuNu) + ecrit);
    QCOMPARE(R({banc.feuille->rubriqueCourante(), banc.feuille->categorieCourante(),
                banc.feuille->contenuCourant()}) +
                 banc.contenus(),
             (R{QStringLiteral("Jeux"), QStringLiteral("Action"), contenu, contenu,
                QStringLiteral("Quake")}));
    VERIFIE_DIALOGUES(banc);
}

// Runs after each test function and fails it when the scripted dialogs still report problems,
// listed one per line.
void TestFeuilleAffichage::cleanup() {
    const QStringList problemes = DialoguesScriptes::problemesRestants();
    QVERIFY2(problemes.isEmpty(), qPrintable(problemes.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestFeuilleAffichage)
#include "TestFeuilleAffichage.moc"
