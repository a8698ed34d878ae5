/*
 * Tests how the main window opens an archive it cannot or should not write to: with no lock
 * available, with a lock held on another machine, while another program is appending, or when the
 * path is not a regular file. Each test builds a BancPrincipal over a scratch folder and queues,
 * in order, the answers the dialogue boxes will take. It then starts the window and compares the
 * recorded messages and the folder's files with what is expected. AppelsSysteme::arme makes a
 * counted system call fail with a chosen errno, and cleanup disarms it and checks that no scripted
 * answer was left unused.
 */
#include "BancPrincipal.h"
#include "archive/JournalAjout.h"
#include "archive/LectureAnticipee.h"
#include "archive/ModuleArchive.h"
#include "archive/SessionArchive.h"
#include "bureau/Dialogues.h"
#include "bureau/Plateforme.h"
#include "fenetres/principale/FeuillePrincipale.h"
#include "fenetres/principale/InterlocuteurFenetres.h"
#include "plateforme/AppelsSysteme.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {
using R = QStringList;

// Each inner list gives one record's fields in order, starting with its rubric, so the rubrics
// seen after opening are Art and Jeux.
const QList<QStringList> Catalogue{
    {QStringLiteral("Art")},
    {QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Doom")},
};

// The name must match the objectName of an action in the window; the lookup is not checked before
// trigger is called.
void declenche(BancPrincipal& banc, const char* action) {
    banc.feuille->findChild<QAction*>(QString::fromLatin1(action))->trigger();
}

// Builds the read-only notice, used both for the box shown at start and for the refusal each
// writing command shows.
QString lectureSeule(const QString& archive, const QString& pourquoi) {
    return QStringLiteral("L'archive %1 est ouverte en lecture seule : %2. Rien n'y sera écrit.")
        .arg(archive, pourquoi);
}

// The folder's files, locks apart: they go with the program.
R fichiers(const BancPrincipal& banc) {
    R noms;
    // Hidden brings in dot-prefixed temporary files and System brings in FIFOs and sockets, so a
    // leftover of either shows up when the list is compared.
    for (const QString& nom : QDir(banc.dossier.chemin(QString()))
                                  .entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!nom.endsWith(QLatin1String(".verrou")))
            noms << nom;
    }
    return noms;
}
} // namespace

class TestOuvertureArchive : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void sansVerrouLArchiveEstEnLectureSeule_data();
    void sansVerrouLArchiveEstEnLectureSeule();
    void verrouLaisseSurUneAutreMachine_data();
    void verrouLaisseSurUneAutreMachine();
    void autreChoseQuUnFichierEstRefuse_data();
    void autreChoseQuUnFichierEstRefuse();
    void ouvrirAutreChoseQuUnFichierGardeLaCourante();
    void restesDUneReecritureTueeSontRetires();
    void unDepartAvantQtLaisseLesQuestionsAuxFenetres_data();
    void unDepartAvantQtLaisseLesQuestionsAuxFenetres();
    void archiveEnEcritureParLaLigneSeLitCommeAvant_data();
    void archiveEnEcritureParLaLigneSeLitCommeAvant();
};

// The third row repeats Yes with the start run the way the program runs it, so the reading begun
// ahead of the windows also meets the half-written archive.
void TestOuvertureArchive::archiveEnEcritureParLaLigneSeLitCommeAvant_data() {
    QTest::addColumn<bool>("commeLeProgramme");
    QTest::addColumn<int>("reponse");
    QTest::newRow("oui") << false << int(Dialogues::ReponseOui);
    QTest::newRow("non") << false << int(Dialogues::ReponseNon);
    QTest::newRow("oui, lue d'avance") << true << int(Dialogues::ReponseOui);
}

// rangix-cli appends to the archive: the window offers it read-only, as it
// stood before that append, whose records it never shows.
void TestOuvertureArchive::archiveEnEcritureParLaLigneSeLitCommeAvant() {
    QFETCH(bool, commeLeProgramme);
    QFETCH(int, reponse);
    BancPrincipal banc;
    banc.commeLeProgramme = commeLeProgramme;
    const QString archive = banc.dossier.chemin(QStringLiteral("Archive.arv"));
    const QByteArray avant = BancPrincipal::lignes(Catalogue);
    banc.dossier.ecrit(QStringLiteral("Archive.arv"), avant);
    // The helper is started with the archive and a writer name, so the archive is held by a live
    // process whose pid appears in the question.
    QProcess ligne;
    ligne.start(QCoreApplication::applicationDirPath() + QStringLiteral("/ecrivain_interrompu"),
                {QStringLiteral("tient"), archive, QStringLiteral("rangix-cli")});
    // Output from the helper is taken as the sign that it holds the archive; if none comes within
    // 30 s, the test fails.
    QVERIFY(ligne.waitForReadyRead(30000));
    { JournalAjout journal(archive, avant.size(), avant.size(), {}); }
    // One whole record plus a truncated one, so the archive ends mid-record the way an append
    // still in progress leaves it.
    const QByteArray enCours =
        avant + BancPrincipal::lignes({{QStringLiteral("Zoo")}}) + "\"Zoo\",\"Li";
    banc.dossier.ecrit(QStringLiteral("Archive.arv"), enCours);

    // The first answer goes to the question; only Yes leads to the read-only notice, which needs
    // its own Ok.
    banc.dialogues.repondMsgBox(reponse);
    if (reponse == Dialogues::ReponseOui)
        banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    // An empty argument list opens the archive in the scratch folder.
    banc.demarreAvec({});
    const QString question =
        QStringLiteral("Archive en cours d'écriture|68|L'archive %1 est en cours d'écriture par "
                       "rangix-cli (processus %2).\r\n\r\nOui l'ouvre en lecture seule, telle "
                       "qu'elle était avant cette écriture. Non ne l'ouvre pas.")
            .arg(archive)
            .arg(ligne.processId());
    if (reponse == Dialogues::ReponseOui) {
        QCOMPARE(banc.dialogues.messages(),
                 (R{question, QStringLiteral("Lecture seule|16|") +
                                  lectureSeule(QStringLiteral("Archive.arv"),
                                               QStringLiteral("elle est en cours d'écriture par "
                                                              "rangix-cli (processus %1)")
                                                   .arg(ligne.processId()))}));
        // Zoo is absent: the window shows the archive as it stood before the append.
        QCOMPARE(banc.rubriques(), (R{QStringLiteral("Art"), QStringLiteral("Jeux")}));
    } else {
        QCOMPARE(banc.dialogues.messages(), R{question});
    }
    // The writer's file is the writer's to finish or undo.
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), enCours);
    QVERIFY(QFileInfo::exists(JournalAjout::nom(archive)));
    // The helper is killed only after the checks, so it held the archive for the whole opening.
    ligne.kill();
    ligne.waitForFinished();
    VERIFIE_DIALOGUES(banc);
}

// Rows either make the first counted system call fail with an errno, or create a directory under a
// lock's name so that taking that lock fails on its own; %1 in each reason is the folder's path.
void TestOuvertureArchive::sansVerrouLArchiveEstEnLectureSeule_data() {
    QTest::addColumn<int>("panne");
    QTest::addColumn<QString>("occupe");
    QTest::addColumn<QString>("pourquoi");
    QTest::newRow("EIO") << EIO << QString()
                         << QStringLiteral("aucun verrou ne peut y être pris (Erreur "
                                           "d'entrée/sortie sur %1/.Archive.arv.verrou "
                                           "(Input/output error))");
    QTest::newRow("quota") << EDQUOT << QString()
                           << QStringLiteral("aucun verrou ne peut y être pris (Disque plein : "
                                             "%1/.Archive.arv.verrou)");
    QTest::newRow("support en lecture seule")
        << EROFS << QString() << QStringLiteral("elle est sur un support en lecture seule");
    QTest::newRow("un dossier à la place du verrou")
        << 0 << QStringLiteral(".Archive.arv.verrou")
        << QStringLiteral("aucun verrou ne peut y être pris (Accès impossible au fichier : "
                          "%1/.Archive.arv.verrou)");
    QTest::newRow("un dossier à la place du verrou de la copie")
        << 0 << QStringLiteral(".Archive.Tmp.verrou")
        << QStringLiteral("aucun verrou ne peut y être pris (Accès impossible au fichier : "
                          "%1/.Archive.Tmp.verrou)");
}

// Without its locks the archive is browsed, counted and searched, never
// written: each command that would write says so before asking anything.
void TestOuvertureArchive::sansVerrouLArchiveEstEnLectureSeule() {
    QFETCH(int, panne);
    QFETCH(QString, occupe);
    QFETCH(QString, pourquoi);
    BancPrincipal banc;
    banc.dossier.ecrit(QStringLiteral("Archive.arv"), BancPrincipal::lignes(Catalogue));
    const QByteArray avant = banc.dossier.lit(QStringLiteral("Archive.arv"));
    // A directory where the lock file should go makes the lock impossible to take, whether it is
    // the archive's lock or its copy's lock.
    if (!occupe.isEmpty())
        QVERIFY(QDir(banc.dossier.chemin(QString())).mkdir(occupe));
    // The expected reason is filled with the canonical folder path, which is the form the message
    // must carry.
    const QString refus =
        lectureSeule(QStringLiteral("Archive.arv"),
                     pourquoi.arg(QDir(banc.dossier.chemin(QString())).canonicalPath()));
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    // Only the first counted call fails, and disarming right after the start lets the commands
    // below run with working system calls.
    if (panne)
        AppelsSysteme::arme(1, panne);
    banc.demarreAvec({});
    AppelsSysteme::desarme();
    // A single box: the start reports read-only mode once and still loads the rubrics.
    QCOMPARE(banc.dialogues.messages(), R{QStringLiteral("Lecture seule|16|") + refus});
    QCOMPARE(banc.rubriques(), (R{QStringLiteral("Art"), QStringLiteral("Jeux")}));

    banc.dialogues.oublie();
    // Queues exactly one Ok before each command, which the refusal takes; a command that asked
    // anything first would use up that Ok and leave its refusal unanswered, which cleanup reports.
    const auto ecriture = [&](const std::function<void()>& commande) {
        banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
        commande();
    };
    // Selects Jeux and its first content so the delete and content commands have a target.
    banc.feuille->choisit(ListesCatalogue::Rubriques, 1);
    banc.feuille->choisit(ListesCatalogue::Contenus, 0);
    ecriture([&] { banc.feuille->BoutonRubriqueAjout->click(); });
    ecriture([&] { banc.feuille->BoutonCategorieSuppr->click(); });
    ecriture([&] { banc.feuille->BoutonContenuEfface->click(); });
    ecriture([&] { banc.feuille->BoutonContenuAjout->click(); });
    ecriture([&] { declenche(banc, "MenuOutilsImporter"); });
    ecriture([&] { declenche(banc, "MenuFichierSaveNow"); });
    // Six commands give six identical refusals, with style 16 and the same reason as at start.
    QCOMPARE(banc.dialogues.messages(), R(6, QStringLiteral("Erreur !|16|") + refus));
    banc.dialogues.oublie();
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    // Counting only reads, so it runs and shows its own result box with style 0 instead of the
    // refusal.
    banc.feuille->Compter();
    QCOMPARE(banc.dialogues.messages().size(), 1);
    QVERIFY(banc.dialogues.messages().first().startsWith(QStringLiteral("Compter|0|")));

    // Nothing can have changed: leaving asks nothing.
    declenche(banc, "menufichierquitter");
    // The window hid without asking anything.
    QVERIFY(!banc.feuille->isVisible());
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), avant);
    // Besides the locks, which fichiers leaves out, only the archive remains: no working copy and
    // no temporary file.
    QCOMPARE(fichiers(banc), R{QStringLiteral("Archive.arv")});
    VERIFIE_DIALOGUES(banc);
}

// Each answer to the question about the foreign lock is tried in turn.
void TestOuvertureArchive::verrouLaisseSurUneAutreMachine_data() {
    QTest::addColumn<int>("reponse");
    QTest::newRow("Oui") << int(Dialogues::ReponseOui);
    QTest::newRow("Non") << int(Dialogues::ReponseNon);
    QTest::newRow("Annuler") << int(Dialogues::ReponseAnnuler);
}

// A lock written on another machine may belong to a program still running
// there, or to one that died: the user says which, told who holds it.
void TestOuvertureArchive::verrouLaisseSurUneAutreMachine() {
    QFETCH(int, reponse);
    BancPrincipal banc;
    banc.dossier.ecrit(QStringLiteral("Archive.arv"), BancPrincipal::lignes(Catalogue));
    // The lock content is three lines: pid, program name and host name, which the question quotes.
    const QByteArray verrou("4242\nrangix\nportable-de-jeanne\n");
    banc.dossier.ecrit(QStringLiteral(".Archive.arv.verrou"), verrou);
    {
        // A fixed modification time makes the question's "since" date and time predictable.
        QFile fichier(banc.dossier.chemin(QStringLiteral(".Archive.arv.verrou")));
        QVERIFY(fichier.open(QIODevice::ReadWrite));
        QVERIFY(fichier.setFileTime(QDateTime(QDate(2026, 3, 15), QTime(10, 20)),
                                    QFileDevice::FileModificationTime));
    }
    const QString archive = banc.dossier.chemin(QStringLiteral("Archive.arv"));
    // No is followed by the read-only notice, which needs its own Ok; Yes and Cancel show only the
    // question.
    banc.dialogues.repondMsgBox(reponse);
    if (reponse == Dialogues::ReponseNon)
        banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    // The window is built and Load is called directly instead of using demarreAvec, so Load's
    // result can be checked.
    banc.feuille = std::make_unique<FeuillePrincipale>();
    const bool ouverte = banc.feuille->Load({});
    const QString question =
        QStringLiteral("Archive déjà ouverte|3|L'archive %1 est ouverte dans Rangix sur la machine "
                       "« portable-de-jeanne » (processus 4242) depuis le 15/03/2026 à "
                       "10:20.\r\n\r\nSi ce Rangix "
                       "ne tourne plus, Oui l'ouvre ici en reprenant son verrou. Non l'ouvre en "
                       "lecture seule. "
                       "Annuler ne l'ouvre pas.")
            .arg(archive);
    // Cancel leaves the foreign lock as it was and makes no working copy.
    if (reponse == Dialogues::ReponseAnnuler) {
        QVERIFY(!ouverte);
        QCOMPARE(banc.dialogues.messages(), R{question});
        QCOMPARE(banc.dossier.lit(QStringLiteral(".Archive.arv.verrou")), verrou);
        QVERIFY(!banc.dossier.existe(QStringLiteral("Archive.Tmp")));
    } else if (reponse == Dialogues::ReponseNon) {
        QVERIFY(ouverte);
        QCOMPARE(banc.dialogues.messages(),
                 (R{question, QStringLiteral("Lecture seule|16|") +
                                  lectureSeule(QStringLiteral("Archive.arv"),
                                               QStringLiteral("elle est ouverte sur la machine "
                                                              "« portable-de-jeanne »"))}));
        // No opens the archive read-only and still leaves the foreign lock as it was, with no
        // working copy.
        QVERIFY(banc.feuille->lectureSeule());
        QCOMPARE(banc.dossier.lit(QStringLiteral(".Archive.arv.verrou")), verrou);
        QVERIFY(!banc.dossier.existe(QStringLiteral("Archive.Tmp")));
    } else {
        QVERIFY(ouverte);
        QCOMPARE(banc.dialogues.messages(), R{question});
        // Yes takes the lock over: it now starts with this process's pid, and the working copy
        // exists.
        QVERIFY(!banc.feuille->lectureSeule());
        // The lock is this program's now, and the archive its own.
        QVERIFY(banc.dossier.lit(QStringLiteral(".Archive.arv.verrou"))
                    .startsWith(QByteArray::number(QCoreApplication::applicationPid()) + '\n'));
        QVERIFY(banc.dossier.existe(QStringLiteral("Archive.Tmp")));
        // Appends a record through the archive module to the path the window now holds, in the
        // mode Yes gave it.
        ModuleArchive::AjouteEnregistrement(QStringLiteral("Zoo"), {}, {}, {}, {}, {}, {},
                                            banc.feuille->cheminArchive());
    }
    VERIFIE_DIALOGUES(banc);
}

// A FIFO and a device, each tried both through the test start and through the program's own start.
void TestOuvertureArchive::autreChoseQuUnFichierEstRefuse_data() {
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<bool>("commeLeProgramme");
    QTest::newRow("FIFO") << QStringLiteral("fifo.arv") << false;
    QTest::newRow("FIFO, comme le programme") << QStringLiteral("fifo.arv") << true;
    QTest::newRow("/dev/zero") << QStringLiteral("/dev/zero") << false;
    QTest::newRow("/dev/zero, comme le programme") << QStringLiteral("/dev/zero") << true;
}

// A FIFO would hang the start, a device be read without end: either is
// named and refused, and nothing opens.
void TestOuvertureArchive::autreChoseQuUnFichierEstRefuse() {
    QFETCH(QString, chemin);
    QFETCH(bool, commeLeProgramme);
    BancPrincipal banc;
    // absoluteFilePath leaves "/dev/zero" as it is and places "fifo.arv" in the scratch folder.
    const QString nom = QDir(banc.dossier.chemin(QString())).absoluteFilePath(chemin);
    if (chemin == QLatin1String("fifo.arv"))
        QCOMPARE(::mkfifo(QFile::encodeName(nom).constData(), 0644), 0);
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    banc.commeLeProgramme = commeLeProgramme;
    // The path is passed as the start argument, the way a user would pass it on the command line.
    banc.demarreAvec({nom});
    QCOMPARE(banc.dialogues.messages(),
             R{QStringLiteral("Erreur|16|%1 n'est pas un fichier ordinaire : Rangix ne peut pas "
                              "s'en servir comme archive.")
                   .arg(nom)});
    // Under the program's start the window may never be created, so either there is no window or
    // its rubric list is empty.
    QVERIFY(!banc.feuille || banc.feuille->ComboRubrique->count() == 0);
    VERIFIE_DIALOGUES(banc);
}

// Choosing a FIFO from the open menu is refused, and the archive already open stays loaded.
void TestOuvertureArchive::ouvrirAutreChoseQuUnFichierGardeLaCourante() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    const QString fifo = banc.dossier.chemin(QStringLiteral("fifo.arv"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    // The first question is answered No, the file dialog returns the FIFO, and the error box takes
    // Ok.
    banc.dialogues.repondMsgBox(Dialogues::ReponseNon);
    banc.dialogues.repondFichier(fifo);
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    declenche(banc, "menufichierouvrirunnouveaufichier");
    QCOMPARE(banc.dialogues.messages().last(),
             QStringLiteral("Erreur|16|%1 n'est pas un fichier ordinaire : Rangix ne peut pas "
                            "s'en servir comme archive.")
                 .arg(fifo));
    // The open archive is still the first one, under its relative name, with both rubrics.
    QCOMPARE(banc.feuille->cheminArchive(), QStringLiteral("Archive.arv"));
    QCOMPARE(banc.rubriques(), (R{QStringLiteral("Art"), QStringLiteral("Jeux")}));
    VERIFIE_DIALOGUES(banc);
}

// A rewrite killed on the way leaves its temporary file; the next program to
// hold the archive removes it, and only what such a rewrite leaves.
void TestOuvertureArchive::restesDUneReecritureTueeSontRetires() {
    BancPrincipal banc;
    banc.dossier.ecrit(QStringLiteral("Archive.arv"), BancPrincipal::lignes(Catalogue));
    // Names of the form ".<archive file>.<suffix>.tmp", for the archive and for its copy, are what
    // a killed rewrite leaves.
    const R restes{QStringLiteral(".Archive.arv.1a2b3c.tmp"),
                   QStringLiteral(".Archive.Tmp.zz9.tmp")};
    // Kept files: a different extension, another archive's name, and a name with no leading dot.
    const R autres{QStringLiteral(".Archive.arv.notes.txt"), QStringLiteral(".autre.arv.1a2.tmp"),
                   QStringLiteral("Archive.arv.1a2.tmp")};
    for (const QString& nom : restes + autres)
        banc.dossier.ecrit(nom, "reste");
    banc.demarreAvec({});
    for (const QString& nom : restes)
        QVERIFY2(!banc.dossier.existe(nom), qPrintable(nom));
    for (const QString& nom : autres)
        QVERIFY2(banc.dossier.existe(nom), qPrintable(nom));
    VERIFIE_DIALOGUES(banc);
}

// Runs after each row; disarming here means a row that fails while armed does not leave the next
// one with a failing call.
void TestOuvertureArchive::cleanup() {
    AppelsSysteme::desarme();
    // Lists whatever the scripted dialogues left unresolved, such as queued answers no box used.
    const QStringList problemes = DialoguesScriptes::problemesRestants();
    QVERIFY2(problemes.isEmpty(), qPrintable(problemes.join(QLatin1Char('\n'))));
}

// pris says whether the start, run before any window exists, takes the archive by itself.
void TestOuvertureArchive::unDepartAvantQtLaisseLesQuestionsAuxFenetres_data() {
    QTest::addColumn<QString>("situation");
    QTest::addColumn<bool>("pris");
    QTest::newRow("archive libre") << QStringLiteral("libre") << true;
    QTest::newRow("ajout interrompu") << QStringLiteral("journal") << true;
    QTest::newRow("archive absente") << QStringLiteral("absente") << false;
    QTest::newRow("FIFO") << QStringLiteral("fifo") << false;
    QTest::newRow("verrou d'une autre machine") << QStringLiteral("ailleurs") << false;
    QTest::newRow("copie tenue sur une autre machine") << QStringLiteral("copie") << false;
}

// Begun before Qt starts, the start takes the archive and begins its copy
// only where nothing needs the user; otherwise it leaves no file and no lock
// of its own, and the windows then ask or say all of it, once.
void TestOuvertureArchive::unDepartAvantQtLaisseLesQuestionsAuxFenetres() {
    QFETCH(QString, situation);
    QFETCH(bool, pris);
    BancPrincipal banc;
    const QByteArray avant = BancPrincipal::lignes(Catalogue);
    const QString archive = banc.dossier.chemin(QStringLiteral("Archive.arv"));
    // A lock in the same format as one written on another machine, used to hold either the archive
    // or its copy.
    const QByteArray etranger("4242\nrangix\nportable-de-jeanne\n");
    if (situation == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(archive).constData(), 0644), 0);
    else if (situation != QLatin1String("absente"))
        banc.dossier.ecrit(QStringLiteral("Archive.arv"), avant);
    if (situation == QLatin1String("journal")) {
        // The journal records the length before the append, and then a full record is appended;
        // the start must undo that record.
        JournalAjout journal(archive, avant.size(), avant.size(), {});
        banc.dossier.ecrit(QStringLiteral("Archive.arv"),
                           avant +
                               DossierTest::ligne({QStringLiteral("Zoo"), {}, {}, {}, {}, {}, {}}));
    }
    if (situation == QLatin1String("ailleurs"))
        banc.dossier.ecrit(QStringLiteral(".Archive.arv.verrou"), etranger);
    if (situation == QLatin1String("copie"))
        banc.dossier.ecrit(QStringLiteral(".Archive.Tmp.verrou"), etranger);
    // Snapshot used to show that a start which does not take the archive changes no file.
    const R avantDepart = fichiers(banc);

    // Runs before any window: it may take the lock and start reading, but it never shows a box.
    auto depart = SessionArchive::prepareDepart({archive});
    QCOMPARE(depart.pris, pris);
    // The reading ahead always starts, even when the archive is not taken, and attend waits for it
    // to finish.
    QVERIFY(depart.anticipee);
    depart.anticipee->attend();
    QCOMPARE(banc.dialogues.messages(), R{});
    if (pris) {
        // Even after an append, the archive is back to its earlier bytes, so the interrupted
        // append was undone before the windows run.
        QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), avant);
        // A reading that began before the append was undone gives no copy:
        // the window makes it anew once it has the archive.
        QVERIFY(banc.dossier.lit(QStringLiteral("Archive.Tmp")) == avant ||
                (situation == QLatin1String("journal") &&
                 !banc.dossier.existe(QStringLiteral("Archive.Tmp"))));
        // The archive's lock now names this process.
        QVERIFY(banc.dossier.lit(QStringLiteral(".Archive.arv.verrou"))
                    .startsWith(QByteArray::number(QCoreApplication::applicationPid()) + '\n'));
    } else {
        // Every file is as before, so the only lock present is the foreign one in the "ailleurs"
        // row.
        QCOMPARE(fichiers(banc), avantDepart);
        QCOMPARE(banc.dossier.existe(QStringLiteral(".Archive.arv.verrou")),
                 situation == QLatin1String("ailleurs"));
    }

    // The foreign-lock question is cancelled, and each notice (repair, FIFO, copy in use) takes
    // Ok; a free or missing archive shows nothing.
    if (situation == QLatin1String("ailleurs"))
        banc.dialogues.repondMsgBox(Dialogues::ReponseAnnuler);
    else if (situation != QLatin1String("libre") && situation != QLatin1String("absente"))
        banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    InterlocuteurFenetres interlocuteur;
    // The prepared start is handed over and finished with a counterpart that shows boxes through
    // the window dialogues.
    auto suite = SessionArchive::poursuitDepart(std::move(depart), interlocuteur);
    const R messages = banc.dialogues.messages();
    if (situation == QLatin1String("libre") || situation == QLatin1String("absente")) {
        QVERIFY(suite);
        QCOMPARE(messages, R{});
        // A missing archive is created when the start goes on.
        QVERIFY(banc.dossier.existe(QStringLiteral("Archive.arv")));
    } else if (situation == QLatin1String("journal")) {
        QVERIFY(suite);
        // The repair is reported once, counting the single Zoo record removed.
        QCOMPARE(messages,
                 R{QStringLiteral("Archive remise en état|0|Une écriture dans l'archive %1 a été "
                                  "interrompue (programme arrêté ou coupure de courant). "
                                  "L'archive a été remise comme avant cette écriture : 1 "
                                  "enregistrement a été retiré.")
                       .arg(archive)});
    } else {
        // A start that cannot go on returns nothing and shows exactly one box, identified by a
        // telling fragment of its text.
        QVERIFY(!suite);
        QCOMPARE(messages.size(), 1);
        const QString attendu =
            situation == QLatin1String("fifo") ? QStringLiteral("n'est pas un fichier ordinaire")
            : situation == QLatin1String("copie")
                ? QStringLiteral("est déjà utilisée par un autre Rangix")
                : QStringLiteral("Archive déjà ouverte|3|L'archive %1 est ouverte dans Rangix sur "
                                 "la machine « portable-de-jeanne »")
                      .arg(archive);
        QVERIFY2(messages.first().contains(attendu), qPrintable(messages.first()));
    }
    // A copy that no window took does not stay, nor do this program's locks.
    suite.reset();
    QVERIFY(!banc.dossier.existe(QStringLiteral("Archive.Tmp")));
    // Only the foreign locks written by the test may remain among temporary files and archive
    // locks.
    QCOMPARE(QDir(banc.dossier.chemin(QString()))
                 .entryList({QStringLiteral("*.tmp"), QStringLiteral(".Archive.*.verrou")},
                            QDir::Files | QDir::Hidden),
             situation == QLatin1String("ailleurs") ? R{QStringLiteral(".Archive.arv.verrou")}
             : situation == QLatin1String("copie")  ? R{QStringLiteral(".Archive.Tmp.verrou")}
                                                    : R{});
    VERIFIE_DIALOGUES(banc);
}

QTEST_MAIN(TestOuvertureArchive)
#include "TestOuvertureArchive.moc"
