/*
 * Drives the main window's file commands through a scripted test bench and checks the dialogs
 * shown and the files left on disk after each. BancPrincipal starts the window over a scratch
 * folder. Its dialogues member replays queued answers to message boxes and file pickers in the
 * order they appear, and records each box. Its dossier member reads and writes the files. The
 * asserts pin down the model the window keeps: edits go straight into the open .arv file, and a
 * working copy named with Tmp holds the point of return. Saving refreshes that copy, and leaving
 * or switching with No puts it back. Answers are queued before the action that raises their
 * dialogs, and cleanup fails a test if the scripted dialogs report problems left over.
 */
#include "BancPrincipal.h"
#include "archive/ModuleArchive.h"
#include "archive/SessionArchive.h"
#include "bureau/Dialogues.h"
#include "fenetres/principale/FeuillePrincipale.h"
#include "fenetres/principale/InterlocuteurFenetres.h"
#include "fenetres/principale/ListeNoms.h"

#include <QAction>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QtTest>

namespace {
using R = QStringList;

// The file-picker filter, as label and pattern pairs joined by bars. The recorded picker carries
// it as its prompt, which is what the Save As and Open tests compare.
const QString Filtre =
    QStringLiteral("tous les fichier d'archivage(*.arv)|*.arv|tous les fichiers (*.*)|*.*");
// Recorded message boxes read as title, style and prompt joined by bars, the same shape messages()
// returns. This one is the question asked on leaving.
const QString QuestionSortie =
    QStringLiteral("Enregistrer|3|Voulez-vous enregistrer les modifications");
// The question asked before another archive is opened. Its wording differs from the leaving
// question, and each is pinned exactly, so a change to either text breaks these tests.
const QString QuestionOuvrir =
    QStringLiteral("Enregistrer|3|Voulez enregistrer les modifications ?");

// Adds a record made of the given name and six empty fields to the archive the window has open,
// without any dialog. Later reads of the .arv file show that the write lands in the archive
// itself, not in its working copy.
void ajouteRubrique(BancPrincipal& banc, const QString& nom) {
    ModuleArchive::AjouteEnregistrement(nom, {}, {}, {}, {}, {}, {}, banc.feuille->cheminArchive());
}

// Finds the action by its object name among the window's children and triggers it as a menu click
// would. The scripted answers for its dialogs must already be queued.
void declenche(BancPrincipal& banc, const char* action) {
    banc.feuille->findChild<QAction*>(QString::fromLatin1(action))->trigger();
}

// Drags the files onto the list of contents, as a file manager drops them,
// and lets what the drop queued run. Returns whether the window took it.
bool depose(BancPrincipal& banc, const QList<QUrl>& fichiers) {
    QMimeData donnees;
    donnees.setUrls(fichiers);
    for (const QUrl& fichier : fichiers)
        donnees.setText(fichier.toString());
    // Events go to the viewport rather than to the list, since a scroll area's viewport is the
    // widget that receives drag and drop events.
    QWidget* cible = banc.feuille->ListeContenu->viewport();
    const QPoint point = cible->rect().center();
    QDragEnterEvent entree(point, Qt::CopyAction, &donnees, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(cible, &entree);
    // Acceptance is read from the enter event, but the drop is sent even when it was refused. This
    // way the tests that expect nothing also check that a stray drop opens nothing.
    const bool accepte = entree.isAccepted();
    QDropEvent depot(point, Qt::CopyAction, &donnees, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(cible, &depot);
    QCoreApplication::processEvents();
    return accepte;
}

// Queues the answer to the leaving question before triggering Quit, because the scripted boxes
// take their answers in queue order as they show up.
void quitte(BancPrincipal& banc, int reponse) {
    banc.dialogues.repondMsgBox(reponse);
    declenche(banc, "menufichierquitter");
}

// What the repair offer says of "Zoo","Lions" cut short by the end.
QString questionZooCoupe(const QString& archive) {
    return BancPrincipal::questionReparation(
        archive, QStringLiteral("à la ligne 1, octet 0, avant tout enregistrement entier"),
        QStringLiteral("le fichier finit au milieu d'un enregistrement, après 2 champs sur 7"));
}
} // namespace

// One private slot per file-command case. QtTest runs each slot in turn, each slot builds its own
// BancPrincipal, and cleanup runs after every one.
class TestCommandesFichier : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this after every test function, and after each data row of a table-driven one.
    void cleanup();
    void ajoutPuisNonAuDemarrageSuivant();
    void enregistrerDeplaceLePointDeRetour();
    void enregistrerQuiEchoueLeDit();
    void enregistrerSousPuisNon();
    void enregistrerSousSansExtension();
    void enregistrerSousAnnule();
    void enregistrerSousQuiEchoue();
    void ouvrirAnnuleAuDialogueNeChangeRien_data();
    void ouvrirAnnuleAuDialogueNeChangeRien();
    void ouvrirUnNouveauNomCreeUneArchiveVide();
    void ouvrirUneArchiveExistante();
    void ouvrirNonRemetLArchiveCourante();
    void ouvrirAnnuleALaQuestion();
    void archiveNommeeCommeSaCopie();
    void unSecondProgrammeNOuvreRien();
    void ouvrirUneArchiveOuverteAilleursGardeLaCourante();
    void ouvrirUneArchiveNonValideGardeLaCourante();
    void repliSurLArchiveParDefautAvecUneCopieFraiche();
    void apresErreurFataleRienNEstEcrit();
    void apresErreurFataleOuvrirAvecNonOuvreQuandMeme();
    void enregistrerSousLaCopieDeTravailEstRefuse();
    void deposerUneArchive_data();
    void deposerUneArchive();
    void deposerUneArchiveNonValideGardeLaCourante();
    void deposerAutreChoseNeFaitRien_data();
    void deposerAutreChoseNeFaitRien();
};

// Starting on cat.Tmp gives a working copy named cat.Tmp~Tmp, checked equal to the archive at
// start. Yes on leaving keeps both records in cat.Tmp and removes that copy.
void TestCommandesFichier::archiveNommeeCommeSaCopie() {
    BancPrincipal banc;
    banc.dossier.ecrit(QStringLiteral("cat.Tmp"), BancPrincipal::lignes({{QStringLiteral("Art")}}));
    banc.demarreAvec({banc.dossier.chemin(QStringLiteral("cat.Tmp"))});
    QCOMPARE(banc.dossier.lit(QStringLiteral("cat.Tmp~Tmp")),
             banc.dossier.lit(QStringLiteral("cat.Tmp")));
    ajouteRubrique(banc, QStringLiteral("Jeux"));
    quitte(banc, Dialogues::ReponseOui);
    QCOMPARE(banc.dossier.lit(QStringLiteral("cat.Tmp")),
             BancPrincipal::lignes({{QStringLiteral("Art")}, {QStringLiteral("Jeux")}}));
    QVERIFY(!banc.dossier.existe(QStringLiteral("cat.Tmp~Tmp")));
    VERIFIE_DIALOGUES(banc);
}

void TestCommandesFichier::unSecondProgrammeNOuvreRien() {
    BancPrincipal banc;
    banc.demarre({{QStringLiteral("Art")}});
    ajouteRubrique(banc, QStringLiteral("Jeux"));
    const QByteArray copie = banc.dossier.lit(QStringLiteral("Archive.Tmp"));
    // This Ok answers the refusal the second window shows. Its Load must fail, leave its combo
    // empty and leave the first window's working copy byte for byte as it was.
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    FeuillePrincipale second;
    QVERIFY(!second.Load({}));
    QCOMPARE(banc.dialogues.messages(),
             R{QStringLiteral("Erreur|16|L'archive ") +
               banc.dossier.chemin(QStringLiteral("Archive.arv")) +
               QStringLiteral(" est déjà ouverte dans un autre Rangix.")});
    QCOMPARE(second.ComboRubrique->count(), 0);
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.Tmp")), copie);
    // Started as the program is, the second one stops before its window
    // and before any copy: the first one's working copy stays as it was.
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    {
        // The interlocutor lives only inside the block, so it is gone before the messages and
        // files are checked.
        InterlocuteurFenetres interlocuteur;
        QVERIFY(!SessionArchive::commence({}, interlocuteur));
    }
    // The start path gives the same refusal text as Load, so the two recorded messages must be
    // equal.
    QCOMPARE(banc.dialogues.messages().size(), 2);
    QCOMPARE(banc.dialogues.messages().last(), banc.dialogues.messages().first());
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.Tmp")), copie);
    VERIFIE_DIALOGUES(banc);
}

// A second window holding autre.arv makes that archive busy. The script answers Yes to the save
// question, picks the path, then answers Ok to the refusal. After that, the path, the single
// record and the working copy must be unchanged.
void TestCommandesFichier::ouvrirUneArchiveOuverteAilleursGardeLaCourante() {
    BancPrincipal banc;
    banc.demarre({{QStringLiteral("Art")}});
    const QString autre = banc.dossier.chemin(QStringLiteral("autre.arv"));
    banc.dossier.ecrit(QStringLiteral("autre.arv"),
                       BancPrincipal::lignes({{QStringLiteral("Zoo")}}));
    FeuillePrincipale ailleurs;
    QVERIFY(ailleurs.Load({autre}));
    banc.dialogues.repondMsgBox(Dialogues::ReponseOui);
    banc.dialogues.repondFichier(autre);
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    declenche(banc, "menufichierouvrirunnouveaufichier");
    QCOMPARE(banc.dialogues.messages().last(),
             QStringLiteral("Erreur|16|L'archive ") + autre +
                 QStringLiteral(" est déjà ouverte dans un autre Rangix."));
    QCOMPARE(banc.feuille->cheminArchive(), QStringLiteral("Archive.arv"));
    QCOMPARE(banc.rubriques(), R{QStringLiteral("Art")});
    QVERIFY(banc.dossier.existe(QStringLiteral("Archive.Tmp")));
    VERIFIE_DIALOGUES(banc);
}

void TestCommandesFichier::ouvrirUneArchiveNonValideGardeLaCourante() {
    BancPrincipal banc;
    banc.demarre({{QStringLiteral("Art")}});
    banc.dossier.ecrit(QStringLiteral("autre.arv"), "\"Zoo\",\"Lions\"");
    // Four answers in order: No to the save question, the path, Ok to the invalid-file error, and
    // No to the repair offer. The record added afterwards raises no dialog, so the queue is intact
    // when Open runs.
    banc.dialogues.repondMsgBox(Dialogues::ReponseNon);
    banc.dialogues.repondFichier(banc.dossier.chemin(QStringLiteral("autre.arv")));
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    banc.dialogues.repondMsgBox(Dialogues::ReponseNon);
    ajouteRubrique(banc, QStringLiteral("Jeux"));
    const QByteArray modifiee = banc.dossier.lit(QStringLiteral("Archive.arv"));
    declenche(banc, "menufichierouvrirunnouveaufichier");
    QCOMPARE(banc.dialogues.messages(),
             (R{QuestionOuvrir,
                QStringLiteral("Erreur|16|Erreur fichier non valide ") +
                    banc.dossier.chemin(QStringLiteral("autre.arv")),
                questionZooCoupe(banc.dossier.chemin(QStringLiteral("autre.arv")))}));
    // The switch never happened, so although No was answered, Archive.arv keeps the added Jeux.
    // Archive.Tmp still holds Art alone, and no autre.Tmp is made.
    QCOMPARE(banc.feuille->cheminArchive(), QStringLiteral("Archive.arv"));
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), modifiee);
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.Tmp")),
             BancPrincipal::lignes({{QStringLiteral("Art")}}));
    QVERIFY(!banc.dossier.existe(QStringLiteral("autre.Tmp")));
    VERIFIE_DIALOGUES(banc);
}

// A start path in a missing folder is reported as not valid, and the window falls back to
// Archive.arv. The stale Archive.Tmp holding Ancienne is replaced by a fresh copy of the default,
// so leaving with No restores Art, not Ancienne.
void TestCommandesFichier::repliSurLArchiveParDefautAvecUneCopieFraiche() {
    BancPrincipal banc;
    const QByteArray defaut = BancPrincipal::lignes({{QStringLiteral("Art")}});
    banc.dossier.ecrit(QStringLiteral("Archive.arv"), defaut);
    banc.dossier.ecrit(QStringLiteral("Archive.Tmp"),
                       BancPrincipal::lignes({{QStringLiteral("Ancienne")}}));
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    banc.demarreAvec({banc.dossier.chemin(QStringLiteral("absent/cd.arv"))});
    QCOMPARE(banc.feuille->cheminArchive(), QStringLiteral("Archive.arv"));
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.Tmp")), defaut);
    ajouteRubrique(banc, QStringLiteral("Jeux"));
    quitte(banc, Dialogues::ReponseNon);
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), defaut);
    QCOMPARE(banc.dialogues.messages(), (R{QStringLiteral("Erreur|16|Erreur fichier non valide ") +
                                               banc.dossier.chemin(QStringLiteral("absent/cd.arv")),
                                           QuestionSortie}));
    VERIFIE_DIALOGUES(banc);
}

void TestCommandesFichier::apresErreurFataleRienNEstEcrit() {
    BancPrincipal banc;
    // A record cut after 3 of its 7 fields. The three answers take Ok to the invalid-file error,
    // No to the repair offer and Ok to the fatal error.
    const QByteArray tronquee = "\"Art\",\"\",\"\"";
    banc.dossier.ecrit(QStringLiteral("Archive.arv"), tronquee);
    banc.dossier.ecrit(QStringLiteral("Archive.Tmp"), "ancienne");
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    banc.dialogues.repondMsgBox(Dialogues::ReponseNon);
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    banc.demarreAvec({});
    const QString refus = QStringLiteral("Erreur !|16|L'archive Archive.arv n'a pas pu être lue en "
                                         "entier : rien n'y sera écrit tant qu'une archive valide "
                                         "n'aura pas été ouverte.");

    // Said before the name is asked for.
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    banc.feuille->BoutonRubriqueAjout->click();
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    // Save Now meets the same refusal, answered by the Ok queued just before it.
    declenche(banc, "MenuFichierSaveNow");
    // Leaving with No shows the leaving question, then a message about the working copy, answered
    // by the next Ok.
    banc.dialogues.repondMsgBox(Dialogues::ReponseNon);
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    declenche(banc, "menufichierquitter");
    QCOMPARE(banc.dialogues.messages(),
             (R{QStringLiteral("Erreur|16|Erreur fichier non valide ") +
                    banc.dossier.chemin(QStringLiteral("Archive.arv")),
                BancPrincipal::questionReparation(
                    banc.dossier.chemin(QStringLiteral("Archive.arv")),
                    QStringLiteral("à la ligne 1, octet 0, avant tout "
                                   "enregistrement entier"),
                    QStringLiteral("le fichier finit au milieu d'un "
                                   "enregistrement, après 3 champs sur 7")),
                QStringLiteral("Erreur|16|Erreur fatale "), refus, refus, QuestionSortie,
                QStringLiteral("Erreure|16|Erreure d'execution , le fichier Archive.Tmp est "
                               "introuvable")}));
    // Nothing was written after the fatal error: the truncated archive stays as it was, and so
    // does the stale working copy written before the start.
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), tronquee);
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.Tmp")), QByteArray("ancienne"));
    VERIFIE_DIALOGUES(banc);
}

// After the same kind of fatal start, answering No at the open question still opens autre.arv.
void TestCommandesFichier::apresErreurFataleOuvrirAvecNonOuvreQuandMeme() {
    BancPrincipal banc;
    banc.dossier.ecrit(QStringLiteral("Archive.arv"), "\"Art\",\"\"");
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    banc.dialogues.repondMsgBox(Dialogues::ReponseNon);
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    banc.demarreAvec({});
    const QString autre = banc.dossier.chemin(QStringLiteral("autre.arv"));
    banc.dossier.ecrit(QStringLiteral("autre.arv"),
                       BancPrincipal::lignes({{QStringLiteral("Zoo")}}));
    banc.dialogues.repondMsgBox(Dialogues::ReponseNon);
    banc.dialogues.repondFichier(autre);
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    declenche(banc, "menufichierouvrirunnouveaufichier");
    // mid(3) skips the three startup messages: invalid file, repair offer and fatal error. The
    // open adds only its question and the message about the missing working copy.
    QCOMPARE(banc.dialogues.messages().mid(3),
             (R{QuestionOuvrir, QStringLiteral("Erreure|16|Erreure d'execution , le fichier "
                                               "Archive.Tmp est introuvable")}));
    QCOMPARE(banc.feuille->cheminArchive(), autre);
    QCOMPARE(banc.rubriques(), R{QStringLiteral("Zoo")});
    QCOMPARE(banc.dossier.lit(QStringLiteral("autre.Tmp")),
             banc.dossier.lit(QStringLiteral("autre.arv")));
    // The archive read whole takes writes again.
    ajouteRubrique(banc, QStringLiteral("Art"));
    // The archive read whole takes writes again: the record added after the switch lands in
    // autre.arv.
    QCOMPARE(banc.dossier.lit(QStringLiteral("autre.arv")),
             BancPrincipal::lignes({{QStringLiteral("Zoo")}, {QStringLiteral("Art")}}));
    VERIFIE_DIALOGUES(banc);
}

// Save As onto the open archive's own working copy is refused, answered with one Ok. The copy
// keeps Art alone, without the added Jeux, and the path stays on Archive.arv.
void TestCommandesFichier::enregistrerSousLaCopieDeTravailEstRefuse() {
    BancPrincipal banc;
    banc.demarre({{QStringLiteral("Art")}});
    ajouteRubrique(banc, QStringLiteral("Jeux"));
    const QString copie = banc.dossier.chemin(QStringLiteral("Archive.Tmp"));
    banc.dialogues.repondFichier(copie);
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    declenche(banc, "MenuFichierSaveAs");
    QCOMPARE(banc.dialogues.messages(),
             R{QStringLiteral("Erreur !|16|") + copie +
               QStringLiteral(" est la copie de travail de l'archive ouverte : choisissez un autre "
                              "nom.")});
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.Tmp")),
             BancPrincipal::lignes({{QStringLiteral("Art")}}));
    QCOMPARE(banc.feuille->cheminArchive(), QStringLiteral("Archive.arv"));
    VERIFIE_DIALOGUES(banc);
}

// Leaving with No after an add restores the archive and removes its working copy. The next start
// sees Art only, and the leaving question is the only box ever shown.
void TestCommandesFichier::ajoutPuisNonAuDemarrageSuivant() {
    BancPrincipal banc;
    banc.demarre({{QStringLiteral("Art")}});
    ajouteRubrique(banc, QStringLiteral("Jeux"));
    quitte(banc, Dialogues::ReponseNon);
    QVERIFY(!banc.dossier.existe(QStringLiteral("Archive.Tmp")));

    // Starts the window again with no path given, over the same scratch folder.
    banc.demarreAvec({});
    QCOMPARE(banc.rubriques(), R{QStringLiteral("Art")});
    QCOMPARE(banc.dialogues.messages(), R{QuestionSortie});
    VERIFIE_DIALOGUES(banc);
}

// Save Now copies the archive into its working copy. The later No on leaving therefore rolls back
// only to Premiere, dropping Seconde.
void TestCommandesFichier::enregistrerDeplaceLePointDeRetour() {
    BancPrincipal banc;
    banc.demarre({});
    ajouteRubrique(banc, QStringLiteral("Premiere"));
    declenche(banc, "MenuFichierSaveNow");
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.Tmp")),
             banc.dossier.lit(QStringLiteral("Archive.arv")));
    ajouteRubrique(banc, QStringLiteral("Seconde"));
    quitte(banc, Dialogues::ReponseNon);
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")),
             BancPrincipal::lignes({{QStringLiteral("Premiere")}}));
    QCOMPARE(banc.dialogues.messages(), R{QuestionSortie});
    VERIFIE_DIALOGUES(banc);
}

void TestCommandesFichier::enregistrerQuiEchoueLeDit() {
    BancPrincipal banc;
    banc.demarre({});
    // A folder where the working copy should be: it cannot be replaced.
    banc.dossier.ecrit(QStringLiteral("Archive.arv"), "x");
    // The working copy file has to be removed before a folder can take its name.
    QVERIFY(QFile::remove(banc.dossier.chemin(QStringLiteral("Archive.Tmp"))));
    QVERIFY(QDir(banc.dossier.chemin(QString())).mkdir(QStringLiteral("Archive.Tmp")));
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    declenche(banc, "MenuFichierSaveNow");
    // Only the shape of the error box is pinned: one box, its title, its style and a non-empty
    // prompt, not the wording.
    QCOMPARE(banc.dialogues.boites().size(), 1);
    QCOMPARE(banc.dialogues.boites().at(0).titre, QStringLiteral("Erreur !"));
    QCOMPARE(banc.dialogues.boites().at(0).style, 16);
    QVERIFY(!banc.dialogues.boites().at(0).prompt.isEmpty());
    VERIFIE_DIALOGUES(banc);
}

// Save As to copie.arv moves the open archive there. The working copy becomes copie.Tmp, holding
// the content at the moment of the copy, and Archive.Tmp goes away.
void TestCommandesFichier::enregistrerSousPuisNon() {
    BancPrincipal banc;
    banc.demarre({{QStringLiteral("Art")}});
    ajouteRubrique(banc, QStringLiteral("Avant"));
    const QByteArray auMomentDeLaCopie = banc.dossier.lit(QStringLiteral("Archive.arv"));
    const QString nouveau = banc.dossier.chemin(QStringLiteral("copie.arv"));
    banc.dialogues.repondFichier(nouveau);
    declenche(banc, "MenuFichierSaveAs");
    QCOMPARE(banc.dialogues.boites().at(0).prompt, Filtre);
    QCOMPARE(banc.dialogues.boites().at(0).titre, QStringLiteral("Enregistrer"));
    QCOMPARE(banc.feuille->cheminArchive(), nouveau);
    QVERIFY(!banc.dossier.existe(QStringLiteral("Archive.Tmp")));
    QCOMPARE(banc.dossier.lit(QStringLiteral("copie.Tmp")), auMomentDeLaCopie);

    ajouteRubrique(banc, QStringLiteral("Apres"));
    quitte(banc, Dialogues::ReponseNon);
    // Leaving with No rolls copie.arv back to the moment of the copy, dropping Apres. Archive.arv
    // still holds Avant, and copie.Tmp is removed.
    QCOMPARE(banc.dossier.lit(QStringLiteral("copie.arv")), auMomentDeLaCopie);
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), auMomentDeLaCopie);
    QVERIFY(!banc.dossier.existe(QStringLiteral("copie.Tmp")));
    // The current directory is expected to be the scratch folder. Both sides are compared as
    // canonical paths so that links in the temporary path do not break equality.
    QCOMPARE(QDir::currentPath(), QDir(banc.dossier.chemin(QString())).canonicalPath());
    VERIFIE_DIALOGUES(banc);
}

void TestCommandesFichier::enregistrerSousSansExtension() {
    BancPrincipal banc;
    banc.demarre({{QStringLiteral("Art")}});
    banc.dialogues.repondFichier(banc.dossier.chemin(QStringLiteral("Catalogue")));
    declenche(banc, "MenuFichierSaveAs");
    QCOMPARE(banc.dossier.lit(QStringLiteral("Catalogue")),
             BancPrincipal::lignes({{QStringLiteral("Art")}}));
    // Without an extension, the working copy's name still drops the last three characters and adds
    // Tmp: Catalogue loses "gue" and gives CataloTmp.
    QVERIFY(banc.dossier.existe(QStringLiteral("CataloTmp")));
    VERIFIE_DIALOGUES(banc);
}

void TestCommandesFichier::enregistrerSousAnnule() {
    BancPrincipal banc;
    banc.demarre({{QStringLiteral("Art")}});
    // nullopt answers the file picker as cancelled. Nothing moves, and only the picker itself is
    // recorded.
    banc.dialogues.repondFichier(std::nullopt);
    declenche(banc, "MenuFichierSaveAs");
    QCOMPARE(banc.feuille->cheminArchive(), QStringLiteral("Archive.arv"));
    QVERIFY(banc.dossier.existe(QStringLiteral("Archive.Tmp")));
    QCOMPARE(banc.dialogues.boites().size(), 1);
    VERIFIE_DIALOGUES(banc);
}

// A target in a missing folder is refused with the path in the message. The current archive and
// its working copy stay in place.
void TestCommandesFichier::enregistrerSousQuiEchoue() {
    BancPrincipal banc;
    banc.demarre({{QStringLiteral("Art")}});
    const QString impossible = banc.dossier.chemin(QStringLiteral("absent/copie.arv"));
    banc.dialogues.repondFichier(impossible);
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    declenche(banc, "MenuFichierSaveAs");
    QCOMPARE(banc.dialogues.messages(),
             R{QStringLiteral("Erreur !|16|Chemin introuvable : ") + impossible});
    QCOMPARE(banc.feuille->cheminArchive(), QStringLiteral("Archive.arv"));
    QVERIFY(banc.dossier.existe(QStringLiteral("Archive.Tmp")));
    VERIFIE_DIALOGUES(banc);
}

// Both rows cancel the picker; they differ only in the answer to the save question before it.
void TestCommandesFichier::ouvrirAnnuleAuDialogueNeChangeRien_data() {
    QTest::addColumn<int>("reponse");
    QTest::newRow("Oui") << int(Dialogues::ReponseOui);
    QTest::newRow("Non") << int(Dialogues::ReponseNon);
}

void TestCommandesFichier::ouvrirAnnuleAuDialogueNeChangeRien() {
    QFETCH(int, reponse);
    BancPrincipal banc;
    banc.demarre({{QStringLiteral("Art")}});
    const QByteArray avant = banc.dossier.lit(QStringLiteral("Archive.arv"));
    ajouteRubrique(banc, QStringLiteral("Jeux"));
    const QByteArray modifiee = banc.dossier.lit(QStringLiteral("Archive.arv"));
    // With Yes, the working copy is refreshed to the edited archive before the picker opens. With
    // No, nothing is rolled back because no archive was opened, so the .arv keeps Jeux while the
    // copy still holds Art alone.
    banc.dialogues.repondMsgBox(reponse);
    banc.dialogues.repondFichier(std::nullopt);
    declenche(banc, "menufichierouvrirunnouveaufichier");
    QCOMPARE(banc.feuille->cheminArchive(), QStringLiteral("Archive.arv"));
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), modifiee);
    // Yes kept the run's changes, whatever came after it.
    const QByteArray pointDeRetour = reponse == Dialogues::ReponseOui ? modifiee : avant;
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.Tmp")), pointDeRetour);

    // The point of return is still there for leaving with No.
    quitte(banc, Dialogues::ReponseNon);
    QCOMPARE(banc.dialogues.messages(), (R{QuestionOuvrir, QuestionSortie}));
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), pointDeRetour);
    QVERIFY(!banc.dossier.existe(QStringLiteral("Archive.Tmp")));
    VERIFIE_DIALOGUES(banc);
}

// An unknown name creates an empty archive and an empty working copy. Box 0 is the save question,
// so the picker with the filter and the title Ouvrir is box 1, and all three lists start empty.
void TestCommandesFichier::ouvrirUnNouveauNomCreeUneArchiveVide() {
    BancPrincipal banc;
    banc.demarre({{QStringLiteral("Art"), QStringLiteral("Dessin")}});
    banc.dialogues.repondMsgBox(Dialogues::ReponseOui);
    const QString nouveau = banc.dossier.chemin(QStringLiteral("neuf.arv"));
    banc.dialogues.repondFichier(nouveau);
    declenche(banc, "menufichierouvrirunnouveaufichier");
    QCOMPARE(banc.dialogues.boites().at(1).prompt, Filtre);
    QCOMPARE(banc.dialogues.boites().at(1).titre, QStringLiteral("Ouvrir"));
    QCOMPARE(banc.feuille->cheminArchive(), nouveau);
    QVERIFY(banc.dossier.existe(QStringLiteral("neuf.arv")));
    QCOMPARE(banc.dossier.lit(QStringLiteral("neuf.Tmp")), QByteArray());
    QVERIFY(banc.rubriques().isEmpty());
    QVERIFY(banc.categories().isEmpty());
    QVERIFY(banc.contenus().isEmpty());
    VERIFIE_DIALOGUES(banc);
}

void TestCommandesFichier::ouvrirUneArchiveExistante() {
    BancPrincipal banc;
    banc.demarre({{QStringLiteral("Art")}});
    // One record whose first three fields are Zoo, Lions and Simba fills the rubrique, the current
    // category and the contents list.
    banc.dossier.ecrit(QStringLiteral("autre.arv"),
                       BancPrincipal::lignes({{QStringLiteral("Zoo"), QStringLiteral("Lions"),
                                               QStringLiteral("Simba")}}));
    banc.dialogues.repondMsgBox(Dialogues::ReponseOui);
    banc.dialogues.repondFichier(banc.dossier.chemin(QStringLiteral("autre.arv")));
    declenche(banc, "menufichierouvrirunnouveaufichier");
    QCOMPARE(banc.rubriques(), R{QStringLiteral("Zoo")});
    QCOMPARE(banc.feuille->categorieCourante(), QStringLiteral("Lions"));
    QCOMPARE(banc.contenus(), R{QStringLiteral("Simba")});
    QCOMPARE(banc.dossier.lit(QStringLiteral("autre.Tmp")),
             banc.dossier.lit(QStringLiteral("autre.arv")));
    // Switching away removes the old archive's working copy once the new one has its own.
    QVERIFY(!banc.dossier.existe(QStringLiteral("Archive.Tmp")));
    VERIFIE_DIALOGUES(banc);
}

// No at the open question rolls Archive.arv back to its content before Jeux and removes
// Archive.Tmp, then opens autre.arv. The two boxes are the question and the picker.
void TestCommandesFichier::ouvrirNonRemetLArchiveCourante() {
    BancPrincipal banc;
    banc.demarre({{QStringLiteral("Art")}});
    const QByteArray avant = banc.dossier.lit(QStringLiteral("Archive.arv"));
    ajouteRubrique(banc, QStringLiteral("Jeux"));
    banc.dossier.ecrit(QStringLiteral("autre.arv"),
                       BancPrincipal::lignes({{QStringLiteral("Zoo")}}));
    banc.dialogues.repondMsgBox(Dialogues::ReponseNon);
    banc.dialogues.repondFichier(banc.dossier.chemin(QStringLiteral("autre.arv")));
    declenche(banc, "menufichierouvrirunnouveaufichier");
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), avant);
    QVERIFY(!banc.dossier.existe(QStringLiteral("Archive.Tmp")));
    QCOMPARE(banc.rubriques(), R{QStringLiteral("Zoo")});
    QCOMPARE(banc.dialogues.boites().size(), 2);
    VERIFIE_DIALOGUES(banc);
}

// Cancel at the question stops before the picker. Only the question is recorded, and both the edit
// and the working copy stay.
void TestCommandesFichier::ouvrirAnnuleALaQuestion() {
    BancPrincipal banc;
    banc.demarre({{QStringLiteral("Art")}});
    ajouteRubrique(banc, QStringLiteral("Jeux"));
    const QByteArray modifiee = banc.dossier.lit(QStringLiteral("Archive.arv"));
    banc.dialogues.repondMsgBox(Dialogues::ReponseAnnuler);
    declenche(banc, "menufichierouvrirunnouveaufichier");
    QCOMPARE(banc.dialogues.messages(), R{QuestionOuvrir});
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), modifiee);
    QVERIFY(banc.dossier.existe(QStringLiteral("Archive.Tmp")));
    VERIFIE_DIALOGUES(banc);
}

void TestCommandesFichier::cleanup() {
    // Fails the test, listing them one per line, if the scripted dialogs report problems left
    // after it ran.
    const QStringList problemes = DialoguesScriptes::problemesRestants();
    QVERIFY2(problemes.isEmpty(), qPrintable(problemes.join(QLatin1Char('\n'))));
}

// One row per answer to the open question a drop raises. Each row gives the rubriques expected
// afterwards and the bytes Archive.arv must end with.
void TestCommandesFichier::deposerUneArchive_data() {
    QTest::addColumn<int>("reponse");
    QTest::addColumn<QStringList>("rubriques");
    QTest::addColumn<QByteArray>("archiveParDefaut");
    const QByteArray avant = BancPrincipal::lignes({{QStringLiteral("Art")}});
    const QByteArray modifiee =
        BancPrincipal::lignes({{QStringLiteral("Art")}, {QStringLiteral("Jeux")}});
    QTest::newRow("Oui garde les modifications")
        << int(Dialogues::ReponseOui) << R{QStringLiteral("Zoo")} << modifiee;
    QTest::newRow("Non les abandonne")
        << int(Dialogues::ReponseNon) << R{QStringLiteral("Zoo")} << avant;
    QTest::newRow("Annuler n'ouvre rien")
        << int(Dialogues::ReponseAnnuler) << R{QStringLiteral("Art")} << modifiee;
}

void TestCommandesFichier::deposerUneArchive() {
    QFETCH(int, reponse);
    QFETCH(QStringList, rubriques);
    QFETCH(QByteArray, archiveParDefaut);
    BancPrincipal banc;
    banc.demarre({{QStringLiteral("Art")}});
    ajouteRubrique(banc, QStringLiteral("Jeux"));
    // The upper-case extension .ARV is still taken as an archive when dropped, and its working
    // copy is Autre.Tmp.
    const QString autre = banc.dossier.chemin(QStringLiteral("Autre.ARV"));
    banc.dossier.ecrit(QStringLiteral("Autre.ARV"),
                       BancPrincipal::lignes({{QStringLiteral("Zoo")}}));
    banc.dialogues.repondMsgBox(reponse);
    QVERIFY(depose(banc, {QUrl::fromLocalFile(autre)}));
    // The question "Ouvrir" asks, and no file dialog: the file is chosen.
    QCOMPARE(banc.dialogues.messages(), R{QuestionOuvrir});
    QCOMPARE(banc.dialogues.boites().size(), 1);
    QCOMPARE(banc.rubriques(), rubriques);
    // Only Cancel leaves Archive.arv open. So exactly one of the two working copies exists, which
    // the next two checks assert together.
    const bool ouverte = reponse != Dialogues::ReponseAnnuler;
    QCOMPARE(banc.feuille->cheminArchive(), ouverte ? autre : QStringLiteral("Archive.arv"));
    QCOMPARE(banc.dossier.existe(QStringLiteral("Autre.Tmp")), ouverte);
    QCOMPARE(banc.dossier.existe(QStringLiteral("Archive.Tmp")), !ouverte);
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), archiveParDefaut);
    VERIFIE_DIALOGUES(banc);
}

void TestCommandesFichier::deposerUneArchiveNonValideGardeLaCourante() {
    BancPrincipal banc;
    banc.demarre({{QStringLiteral("Art")}});
    const QString autre = banc.dossier.chemin(QStringLiteral("autre.arv"));
    banc.dossier.ecrit(QStringLiteral("autre.arv"), "\"Zoo\",\"Lions\"");
    // The same three answers as the Open menu case: Yes to the question, Ok to the invalid-file
    // error, and No to the repair offer.
    banc.dialogues.repondMsgBox(Dialogues::ReponseOui);
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    banc.dialogues.repondMsgBox(Dialogues::ReponseNon);
    QVERIFY(depose(banc, {QUrl::fromLocalFile(autre)}));
    QCOMPARE(banc.dialogues.messages(),
             (R{QuestionOuvrir, QStringLiteral("Erreur|16|Erreur fichier non valide ") + autre,
                questionZooCoupe(autre)}));
    QCOMPARE(banc.feuille->cheminArchive(), QStringLiteral("Archive.arv"));
    QCOMPARE(banc.rubriques(), R{QStringLiteral("Art")});
    VERIFIE_DIALOGUES(banc);
}

// Each row must be refused at drag enter: a file that is not an archive, two archives at once, a
// network URL, and an empty list.
void TestCommandesFichier::deposerAutreChoseNeFaitRien_data() {
    QTest::addColumn<QStringList>("fichiers");
    QTest::newRow("un texte") << R{QStringLiteral("notes.txt")};
    QTest::newRow("deux archives") << R{QStringLiteral("a.arv"), QStringLiteral("b.arv")};
    QTest::newRow("une archive sur le réseau") << R{QStringLiteral("https://exemple.fr/a.arv")};
    QTest::newRow("rien") << R{};
}

void TestCommandesFichier::deposerAutreChoseNeFaitRien() {
    QFETCH(QStringList, fichiers);
    BancPrincipal banc;
    banc.demarre({{QStringLiteral("Art")}});
    QList<QUrl> urls;
    for (const QString& fichier : fichiers) {
        // A file is written under the URL's file name even for the network row, so a local a.arv
        // exists. Only text without a colon becomes a local file URL.
        banc.dossier.ecrit(QUrl(fichier).fileName(), BancPrincipal::lignes({}));
        urls << (fichier.contains(QLatin1Char(':'))
                     ? QUrl(fichier)
                     : QUrl::fromLocalFile(banc.dossier.chemin(fichier)));
    }
    // The drag enter must be refused, no box of any kind shown, and the current archive left open.
    QVERIFY(!depose(banc, urls));
    QVERIFY(banc.dialogues.boites().isEmpty());
    QCOMPARE(banc.feuille->cheminArchive(), QStringLiteral("Archive.arv"));
    VERIFIE_DIALOGUES(banc);
}

// QTEST_MAIN builds the application object and runs every private slot. The moc include supplies
// the meta-object for this QObject class, which is defined in a .cpp file.
QTEST_MAIN(TestCommandesFichier)
#include "TestCommandesFichier.moc"
