/*
 * Exercises the main window's export command from start to finish. Each test builds a
 * BancPrincipal over Catalogue and queues the file, wait and message-box answers in the order the
 * command asks for them. It then fires the export action and checks the recorded dialogs, the
 * messages, and the bytes left in the bench folder. CommandeExporter::cible is tested on its own,
 * as a mapping from a chosen name and filter index to a path and a format. The other cases cover
 * cancelling, abandoning while waiting, a missing folder, a missing archive, a symlink onto the
 * archive and a FIFO target.
 */
#include "BancPrincipal.h"
#include "LecteurTube.h"
#include "bureau/Dialogues.h"
#include "fenetres/principale/CommandeExporter.h"
#include "fenetres/principale/FeuillePrincipale.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// The first row fills all seven fields with a comma, a CRLF, a backslash and accented letters, so
// CSV quoting and encoding are exercised. The second row has a rubric only.
const QList<QStringList> Catalogue = {
    {QStringLiteral("Musique"), QStringLiteral("Opéra"), QStringLiteral("Carmen, acte I"),
     QStringLiteral("Start"), QStringLiteral("D:\\carmen.mp3"), QStringLiteral("Bizet\r\n1875"),
     QStringLiteral("CD été")},
    {QStringLiteral("Jeux")},
};

// The expected dialog filter as label|pattern pairs. Its entries give the filter indexes used in
// cible_data: 0 is csv, 1 is json, 2 is html.
const QString Filtre =
    QStringLiteral("CSV (*.csv)|*.csv|JSON (*.json)|*.json|Page HTML (*.html)|*.html");

// Looks the action up by object name. If the name changes, findChild returns null and the test
// crashes instead of failing cleanly.
void exporte(BancPrincipal& banc) {
    banc.feuille->findChild<QAction*>(QStringLiteral("MenuFichierExporter"))->trigger();
}
} // namespace

class TestCommandeExporter : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void cible_data();
    void cible();
    void ecritLeFichierChoisi_data();
    void ecritLeFichierChoisi();
    void remplaceUnFichierExistant();
    void annulerNeFaitRien();
    void abandonnerLaisseLeFichier();
    void dossierIntrouvable();
    void archiveIllisible();
    void lArchiveNEstPasRemplacee();
    void tubeRecoitLExport();
};

// Runs after every test function, so answers that were queued but never consumed, or dialogs
// nobody scripted, fail the test that caused them.
void TestCommandeExporter::cleanup() {
    QVERIFY2(DialoguesScriptes::problemesRestants().isEmpty(),
             qPrintable(DialoguesScriptes::problemesRestants().join(QLatin1Char('\n'))));
}

// A recognised extension in the name decides the format and keeps the path, case-insensitively, so
// .HTM counts as html even with filter 0. Otherwise the filter's extension is appended, so
// "/t/liste.2024" with filter 1 becomes "/t/liste.2024.json". Filter -1 falls back to csv.
void TestCommandeExporter::cible_data() {
    QTest::addColumn<QString>("nom");
    QTest::addColumn<int>("filtre");
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<ExportCatalogue::Format>("format");
    QTest::newRow("le nom dit le format")
        << "/t/a.json" << 0 << "/t/a.json" << ExportCatalogue::Format::Json;
    QTest::newRow("en capitales") << "/t/a.HTM" << 0 << "/t/a.HTM" << ExportCatalogue::Format::Html;
    QTest::newRow("sans extension, le filtre")
        << "/t/a" << 2 << "/t/a.html" << ExportCatalogue::Format::Html;
    QTest::newRow("autre extension, le filtre gardé")
        << "/t/liste.2024" << 1 << "/t/liste.2024.json" << ExportCatalogue::Format::Json;
    QTest::newRow("filtre inconnu") << "/t/a" << -1 << "/t/a.csv" << ExportCatalogue::Format::Csv;
}

void TestCommandeExporter::cible() {
    QFETCH(QString, nom);
    QFETCH(int, filtre);
    QFETCH(QString, chemin);
    QFETCH(ExportCatalogue::Format, format);
    // Pins the public filter constant too, so the indexes above and the prompt checked in
    // ecritLeFichierChoisi refer to the same string.
    QCOMPARE(CommandeExporter::Filtre, Filtre);
    const CommandeExporter::Cible c = CommandeExporter::cible(nom, filtre);
    QCOMPARE(c.chemin, chemin);
    QCOMPARE(c.format, format);
}

void TestCommandeExporter::ecritLeFichierChoisi_data() {
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("fichier");
    QTest::addColumn<QByteArray>("debut");
    // The csv export starts with three fixed leading bytes and then the header. Only fields
    // holding a comma or a CRLF are quoted, and lines end with CRLF.
    QTest::newRow("csv") << "liste.csv"
                         << "liste.csv"
                         << QByteArray("\xEF\xBB\xBFRubrique,Catégorie,Contenu,Ouvrir avec,"
                                       "Nom du fichier,Commentaire,Nom du CD\r\nMusique,Opéra,"
                                       "\"Carmen, acte I\",Start,D:\\carmen.mp3,\"Bizet\r\n1875\","
                                       "CD été\r\n");
    QTest::newRow("json") << "liste.json"
                          << "liste.json" << QByteArray("[\n{\"Rubrique\":");
    QTest::newRow("html") << "liste.html"
                          << "liste.html" << QByteArray("<!DOCTYPE html>");
    // A bare name is saved as liste.csv and starts with the same leading bytes as the csv row.
    QTest::newRow("sans extension") << "liste"
                                    << "liste.csv" << QByteArray("\xEF\xBB\xBF");
}

void TestCommandeExporter::ecritLeFichierChoisi() {
    QFETCH(QString, nom);
    QFETCH(QString, fichier);
    QFETCH(QByteArray, debut);
    BancPrincipal banc;
    banc.demarre(Catalogue);
    const QString chemin = banc.dossier.chemin(fichier);
    // Answers are consumed in the order asked: the save dialog, the wait dialog (true lets the
    // export run), then the closing message box.
    banc.dialogues.repondFichier(banc.dossier.chemin(nom));
    banc.dialogues.repondAttente(true);
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    exporte(banc);

    const auto& boites = banc.dialogues.boites();
    // Exactly three boxes: the save dialog, the wait dialog carrying the progress prompt, and the
    // success message.
    QCOMPARE(boites.size(), 3);
    QCOMPARE(boites[0].sorte, DialoguesScriptes::Sorte::Fichier);
    QCOMPARE(boites[0].prompt, Filtre);
    QCOMPARE(boites[0].titre, QStringLiteral("Enregistrer"));
    QCOMPARE(boites[0].defaut, QStringLiteral("Archive"));
    QCOMPARE(boites[1].prompt, QStringLiteral("Exportation du catalogue dans « %1 »…").arg(chemin));
    // Messages are recorded as "title|style|text". The success message uses style 0.
    QCOMPARE(banc.dialogues.messages(),
             QStringList{
                 QStringLiteral("Exporter|0|Le catalogue est exporté dans « %1 ».").arg(chemin)});
    // Only the expected prefix is compared. On failure the first 300 bytes are shown.
    QVERIFY2(banc.dossier.lit(fichier).startsWith(debut), banc.dossier.lit(fichier).left(300));
    VERIFIE_DIALOGUES(banc);
}

void TestCommandeExporter::remplaceUnFichierExistant() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    // Prefilling 100000 bytes means a shorter export that did not truncate would leave a tail and
    // fail to parse as JSON below.
    banc.dossier.ecrit(QStringLiteral("liste.json"), QByteArray(100000, 'x'));
    banc.dialogues.repondFichier(banc.dossier.chemin(QStringLiteral("liste.json")));
    banc.dialogues.repondAttente(true);
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    exporte(banc);
    const QJsonDocument json =
        QJsonDocument::fromJson(banc.dossier.lit(QStringLiteral("liste.json")));
    QCOMPARE(json.array().size(), Catalogue.size());
    // In JSON the CD name field is keyed NomCd.
    QCOMPARE(json.array().at(0)[QStringLiteral("NomCd")].toString(), QStringLiteral("CD été"));
    VERIFIE_DIALOGUES(banc);
}

void TestCommandeExporter::annulerNeFaitRien() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    const QStringList avant = QDir(banc.dossier.chemin(QString())).entryList(QDir::Files);
    // std::nullopt answers the save dialog as cancelled. Only that one box appears, and the folder
    // listing is unchanged.
    banc.dialogues.repondFichier(std::nullopt);
    exporte(banc);
    QCOMPARE(banc.dialogues.boites().size(), 1);
    QCOMPARE(QDir(banc.dossier.chemin(QString())).entryList(QDir::Files), avant);
    VERIFIE_DIALOGUES(banc);
}

void TestCommandeExporter::abandonnerLaisseLeFichier() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    banc.dossier.ecrit(QStringLiteral("liste.csv"), "ancien");
    const QStringList avant = QDir(banc.dossier.chemin(QString())).entryList(QDir::Files);
    banc.dialogues.repondFichier(banc.dossier.chemin(QStringLiteral("liste.csv")));
    // false abandons the wait dialog. The old bytes must survive and no extra file may appear.
    banc.dialogues.repondAttente(false);
    exporte(banc);
    QCOMPARE(banc.dossier.lit(QStringLiteral("liste.csv")), QByteArray("ancien"));
    // No temporary file is left behind.
    QCOMPARE(QDir(banc.dossier.chemin(QString())).entryList(QDir::Files), avant);
    QVERIFY(banc.dialogues.messages().isEmpty());
    VERIFIE_DIALOGUES(banc);
}

// The folder "absent" does not exist. No wait answer is queued, so the command must report the
// style 16 error before it shows any wait dialog.
void TestCommandeExporter::dossierIntrouvable() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    const QString chemin = banc.dossier.chemin(QStringLiteral("absent/liste.csv"));
    banc.dialogues.repondFichier(chemin);
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    exporte(banc);
    QCOMPARE(banc.dialogues.messages(),
             QStringList{QStringLiteral("Exporter|16|Chemin introuvable : %1").arg(chemin)});
    VERIFIE_DIALOGUES(banc);
}

// Archive.arv, written by demarre, is deleted first. The error then wraps the read failure of the
// archive, and no output file is created.
void TestCommandeExporter::archiveIllisible() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    const QString archive = banc.dossier.chemin(QStringLiteral("Archive.arv"));
    QVERIFY(QFile::remove(archive));
    const QStringList avant = QDir(banc.dossier.chemin(QString())).entryList(QDir::Files);
    banc.dialogues.repondFichier(banc.dossier.chemin(QStringLiteral("liste.csv")));
    banc.dialogues.repondAttente(true);
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    exporte(banc);
    QCOMPARE(banc.dialogues.messages(),
             QStringList{QStringLiteral("Exporter|16|L'archive « %1 » ne peut pas être lue : "
                                        "Fichier introuvable : %1")
                             .arg(archive)});
    // Nothing is left where the export was to go.
    QCOMPARE(QDir(banc.dossier.chemin(QString())).entryList(QDir::Files), avant);
    VERIFIE_DIALOGUES(banc);
}

// liste.csv is a symlink onto Archive.arv. Writing the export there would overwrite the archive,
// so the command refuses before the wait dialog. Both the archive bytes and the full listing,
// hidden entries included, must stay the same.
void TestCommandeExporter::lArchiveNEstPasRemplacee() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    const QString archive = banc.dossier.chemin(QStringLiteral("Archive.arv"));
    const QString lien = banc.dossier.chemin(QStringLiteral("liste.csv"));
    QCOMPARE(::symlink(QFile::encodeName(archive).constData(), QFile::encodeName(lien).constData()),
             0);
    const QByteArray avant = banc.dossier.lit(QStringLiteral("Archive.arv"));
    const QStringList fichiers =
        QDir(banc.dossier.chemin(QString())).entryList(QDir::AllEntries | QDir::Hidden);
    banc.dialogues.repondFichier(lien);
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    exporte(banc);
    QCOMPARE(banc.dialogues.messages(),
             QStringList{QStringLiteral("Exporter|16|L'export ne peut pas s'écrire dans « %1 » : "
                                        "c'est l'archive « %2 » elle-même.")
                             .arg(lien, archive)});
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), avant);
    QCOMPARE(QDir(banc.dossier.chemin(QString())).entryList(QDir::AllEntries | QDir::Hidden),
             fichiers);
    VERIFIE_DIALOGUES(banc);
}

// stat must still report a FIFO after the export, so the command wrote through the tube instead of
// replacing it. The bytes gathered by lecteur must parse to one JSON entry per catalogue row.
void TestCommandeExporter::tubeRecoitLExport() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    const QString tube = banc.dossier.chemin(QStringLiteral("tube.json"));
    LecteurTube lecteur(tube);
    banc.dialogues.repondFichier(tube);
    banc.dialogues.repondAttente(true);
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    exporte(banc);
    QCOMPARE(
        banc.dialogues.messages(),
        QStringList{QStringLiteral("Exporter|0|Le catalogue est exporté dans « %1 ».").arg(tube)});
    QCOMPARE(QJsonDocument::fromJson(lecteur.lus()).array().size(), Catalogue.size());
    // Still the FIFO, not a file put in its place.
    struct stat etat {};
    QCOMPARE(::stat(QFile::encodeName(tube).constData(), &etat), 0);
    QVERIFY(S_ISFIFO(etat.st_mode));
    VERIFIE_DIALOGUES(banc);
}

QTEST_MAIN(TestCommandeExporter)
#include "TestCommandeExporter.moc"
