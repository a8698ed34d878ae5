// rangix-cli killed while it imports, then every verb that reads: each finds
// the archive as before or as after the import, never what was not committed.
#include "DossierTest.h"
#include "archive/JournalAjout.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

#include <csignal>

namespace {
using R = QStringList;

// The path comes from the environment variable RANGIX_CLI on each call; every launch and every
// kill in this file goes to that one program.
QString programme() {
    return QString::fromLocal8Bit(qgetenv("RANGIX_CLI"));
}

// The code stays at -1 and both outputs stay empty when the run did not end by itself. The
// defaulted equality compares all three fields.
struct Resultat {
    int code = -1;
    QByteArray sortie;
    QByteArray erreurs;
    bool operator==(const Resultat&) const = default;
};

// The wait is two minutes. A timeout or a death by signal returns the untouched Resultat, so such
// a run never equals a finished one. The outputs are read only after the end.
Resultat lance(const QStringList& arguments) {
    QProcess processus;
    processus.start(programme(), arguments);
    Resultat resultat;
    if (!processus.waitForFinished(120000) || processus.exitStatus() != QProcess::NormalExit)
        return resultat;
    resultat.code = processus.exitCode();
    resultat.sortie = processus.readAllStandardOutput();
    resultat.erreurs = processus.readAllStandardError();
    return resultat;
}

// There are four records: rubriques Art and Import, category Disque and one content. The count
// later checks 2, 1, 1 and 4 against these records.
const QByteArray Avant = DossierTest::lignes({
    {QStringLiteral("Art")},
    {QStringLiteral("Import")},
    {QStringLiteral("Import"), QStringLiteral("Disque")},
    {QStringLiteral("Import"), QStringLiteral("Disque"), QStringLiteral("fichier déjà là")},
});

// The verbs that read, each with its arguments before --archive.
const QList<R> Lecteurs{
    {QStringLiteral("compter")},
    {QStringLiteral("chercher"), QStringLiteral("fichier")},
    {QStringLiteral("lister"), QStringLiteral("Import")},
    {QStringLiteral("debut"), QStringLiteral("--contenu"), QStringLiteral("fich")},
    {QStringLiteral("exporter"), QStringLiteral("--format"), QStringLiteral("csv")},
    {QStringLiteral("verifier")},
};

// What an interrupted append's repair says on the errors, its number apart.
QRegularExpression remiseEnEtat(const QString& archive) {
    // The archive path is escaped because it holds dots, which would otherwise match any
    // character. The anchors make the message the whole of the errors. Both the singular and the
    // plural of the count pass, with any number.
    return QRegularExpression(
        QStringLiteral("^rangix-cli : une écriture dans l'archive « %1 » a été interrompue "
                       "\\(programme arrêté ou coupure de courant\\) ; l'archive a été remise "
                       "comme avant cette écriture : (1 enregistrement a été retiré|[0-9]+ "
                       "enregistrements ont été retirés)\\n$")
            .arg(QRegularExpression::escape(archive)));
}

// The archive is declared after the folder because its initialiser calls dossier.chemin, and
// members are built in declaration order.
class Banc {
public:
    DossierTest dossier;
    QString archive = dossier.chemin(QStringLiteral("a.arv"));

    // The writer's arguments, its sources made.
    R ecrivain(const QString& sorte) {
        // Any value other than "csv" takes the folder branch below.
        if (sorte == u"csv") {
            // The header names the two columns that the --colonne pairs map, contenu and cd.
            QByteArray csv = "contenu,cd\r\n";
            // With 30000 rows the import lasts long enough to be killed during it. The CDs cycle
            // through "CD 0" to "CD 6" (i % 7).
            for (int i = 0; i < 30000; ++i)
                csv += "fichier " + QByteArray::number(i) + ",CD " + QByteArray::number(i % 7) +
                       "\r\n";
            dossier.ecrit(QStringLiteral("source.csv"), csv);
            return {QStringLiteral("importer"),    QStringLiteral("--depuis"),
                    QStringLiteral("csv"),         dossier.chemin(QStringLiteral("source.csv")),
                    QStringLiteral("--colonne"),   QStringLiteral("contenu=contenu"),
                    QStringLiteral("--colonne"),   QStringLiteral("cd=cd"),
                    QStringLiteral("--rubrique"),  QStringLiteral("Import"),
                    QStringLiteral("--categorie"), QStringLiteral("Csv"),
                    QStringLiteral("--archive"),   archive};
        }
        // The folder holds 3000 files of one byte each, named "fichier 0.txt" to "fichier
        // 2999.txt".
        QDir(dossier.chemin(QString())).mkdir(QStringLiteral("disque"));
        for (int i = 0; i < 3000; ++i)
            dossier.ecrit(QStringLiteral("disque/fichier %1.txt").arg(i), "x");
        return {QStringLiteral("importer"),    dossier.chemin(QStringLiteral("disque")),
                QStringLiteral("--rubrique"),  QStringLiteral("Import"),
                QStringLiteral("--categorie"), QStringLiteral("Disque"),
                QStringLiteral("--cd"),        QStringLiteral("CD"),
                QStringLiteral("--archive"),   archive};
    }

    // Only the archive: what a killed program left beside it goes.
    void repart() {
        // QDir::Hidden is needed because the names sought begin with a dot. Sources such as
        // source.csv and the folder disque are left alone, so a writer built once can run again
        // after each repart.
        const QDir d(dossier.chemin(QString()));
        for (const QString& nom : d.entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (nom.startsWith(QLatin1String(".a.arv")))
                QFile::remove(d.filePath(nom));
        dossier.ecrit(QStringLiteral("a.arv"), Avant);
    }

    // The reader's own arguments come first and --archive comes last, as Lecteurs expects.
    Resultat lit(const R& lecteur) {
        return lance(lecteur + R{QStringLiteral("--archive"), archive});
    }
};
} // namespace

// The slots run in declaration order, each on its own Banc and temporary folder.
class TestInterruptionsLigne : public QObject {
    Q_OBJECT
private slots:
    void chaqueLecteurTrouveLAvantOuLApres_data();
    void chaqueLecteurTrouveLAvantOuLApres();
    void unNouvelImportApresUnArretNePerdRien();
    void pendantLEcritureDUnAutreLesLecteursVoientLAvant();
    void reparerDefaitDAbordUneEcritureInterrompue();
    void uneGrandeArchiveSeLitEnPartiesJusquAuJournal();
};

// The two rows give the two kinds of writer built by Banc::ecrivain.
void TestInterruptionsLigne::chaqueLecteurTrouveLAvantOuLApres_data() {
    QTest::addColumn<QString>("ecrivain");
    QTest::newRow("importer --depuis csv") << QStringLiteral("csv");
    QTest::newRow("importer un dossier") << QStringLiteral("dossier");
}

// Killed from outside, half the time as soon as its journal shows, the other
// half at any moment of its run; then one reader after another.
void TestInterruptionsLigne::chaqueLecteurTrouveLAvantOuLApres() {
    QFETCH(QString, ecrivain);
    Banc banc;
    // The sources are made before repart, which removes only files beginning ".a.arv", so they
    // stay for all 40 passes.
    const R commande = banc.ecrivain(ecrivain);
    const QString journal = JournalAjout::nom(banc.archive);
    banc.repart();
    // "avant" holds each reader's output on the untouched archive. It is compared by index with
    // Lecteurs.
    QList<Resultat> avant;
    for (const R& lecteur : Lecteurs)
        avant << banc.lit(lecteur);
    QElapsedTimer montre;
    montre.start();
    // This run is left to finish. Its bytes become the "after" state, and its outputs become the
    // expected reader results.
    const Resultat fini = lance(commande);
    // The duration is in microseconds (nanoseconds / 1000). It bounds the random delay of the odd
    // passes.
    const qint64 duree = montre.nsecsElapsed() / 1000;
    QCOMPARE(fini.code, 0);
    const QByteArray apres = banc.dossier.lit(QStringLiteral("a.arv"));
    QVERIFY(apres.size() > Avant.size());
    QList<Resultat> attendus;
    for (const R& lecteur : Lecteurs)
        attendus << banc.lit(lecteur);

    // The fixed seed makes the delays the same from run to run.
    QRandomGenerator hasard(31);
    int coupes = 0;
    for (int passe = 0; passe < 40; ++passe) {
        banc.repart();
        QProcess enfant;
        enfant.start(programme(), commande);
        QVERIFY(enfant.waitForStarted());
        // Even passes poll every 100 µs until the journal exists or the child has ended, then wait
        // 0 to 2999 µs more. Odd passes wait 0 to duree µs from the start, so the kill can land
        // before, during or after the append.
        if (passe % 2 == 0) {
            while (!QFileInfo::exists(journal) && enfant.state() == QProcess::Running)
                QThread::usleep(100);
            QThread::usleep(hasard.bounded(3000u));
        } else {
            QThread::usleep(hasard.bounded(quint32(duree + 1)));
        }
        ::kill(static_cast<pid_t>(enfant.processId()), SIGKILL);
        QVERIFY(enfant.waitForFinished(30000));
        // A journal that is still there after the kill means the kill fell during the append; such
        // passes are counted.
        coupes += QFileInfo::exists(journal);

        // Each reader in turn meets what the killed one left first.
        for (int k = 0; k < Lecteurs.size(); ++k) {
            // The first reader rotates with the pass. For pass 3, k = 0 gives reader 3 (debut),
            // then 4, 5, 0, and so on. Each verb is therefore, in some passes, the one that meets
            // the leftover journal.
            const int l = (passe + k) % Lecteurs.size();
            const QString ou = QStringLiteral("passe %1, %2").arg(passe).arg(Lecteurs[l].first());
            Resultat lu = banc.lit(Lecteurs[l]);
            // The archive is read after the reader, since that reader may just have restored it.
            const QByteArray archive = banc.dossier.lit(QStringLiteral("a.arv"));
            QVERIFY2(archive == Avant || archive == apres, qPrintable(ou));
            // Errors are allowed only from the first reader of a pass, and only when the archive
            // is back to Avant and the message is the repair notice. The errors are cleared
            // afterwards so that only code and output are compared.
            if (!lu.erreurs.isEmpty()) {
                QVERIFY2(
                    k == 0 && archive == Avant &&
                        remiseEnEtat(banc.archive).match(QString::fromUtf8(lu.erreurs)).hasMatch(),
                    qPrintable(ou + QStringLiteral(" : ") + QString::fromUtf8(lu.erreurs)));
                lu.erreurs.clear();
            }
            // The archive's state picks which list of expected results applies.
            const Resultat& attendu = (archive == Avant ? avant : attendus)[l];
            QVERIFY2(
                lu.code == attendu.code && lu.sortie == attendu.sortie,
                qPrintable(ou + QStringLiteral(" : ") + QString::fromUtf8(lu.sortie.left(300))));
            // After any reader has run, no journal may remain.
            QVERIFY2(!QFileInfo::exists(journal), qPrintable(ou));
        }
    }
    // Enough kills fell during the append to mean something.
    qInfo("%d arrêts sur 40 pendant l'ajout", coupes);
    // At least 10 of the 40 kills must land while the journal exists, or the passes prove little.
    QVERIFY2(coupes >= 10, qPrintable(QString::number(coupes)));
}

// Killed in the middle of its append, the import run again adds every
// record, none taken for one already there.
void TestInterruptionsLigne::unNouvelImportApresUnArretNePerdRien() {
    Banc banc;
    const R commande = banc.ecrivain(QStringLiteral("csv"));
    banc.repart();
    QCOMPARE(lance(commande).code, 0);
    const QByteArray apres = banc.dossier.lit(QStringLiteral("a.arv"));
    const QString journal = JournalAjout::nom(banc.archive);
    QByteArray laisse;
    // There are up to 20 tries. The loop stops once a kill leaves an archive longer than Avant
    // with its journal still present.
    for (int essai = 0; essai < 20 && laisse.size() <= Avant.size(); ++essai) {
        banc.repart();
        QProcess enfant;
        enfant.start(programme(), commande);
        QVERIFY(enfant.waitForStarted());
        // Some of the append written, the journal still there.
        while (
            enfant.state() == QProcess::Running &&
            (!QFileInfo::exists(journal) || QFileInfo(banc.archive).size() < Avant.size() + 4096))
            QThread::usleep(50);
        ::kill(static_cast<pid_t>(enfant.processId()), SIGKILL);
        QVERIFY(enfant.waitForFinished(30000));
        // Only a kill that left the journal counts, because the archive then holds an append that
        // was never committed.
        if (QFileInfo::exists(journal))
            laisse = banc.dossier.lit(QStringLiteral("a.arv"));
    }
    // Being longer than Avant yet different from the finished archive shows that part of the
    // append was written.
    QVERIFY2(laisse.size() > Avant.size() && laisse != apres, "aucun arrêt au milieu de l'ajout");

    // The rerun first repairs, with the notice on the errors. It then imports all 30000 rows, and
    // the archive ends byte for byte equal to the uninterrupted one.
    const Resultat encore = lance(commande);
    QCOMPARE(encore.code, 0);
    QVERIFY2(remiseEnEtat(banc.archive).match(QString::fromUtf8(encore.erreurs)).hasMatch(),
             encore.erreurs.constData());
    QCOMPARE(encore.sortie, QByteArray("30000 contenus importés de « ") +
                                banc.dossier.chemin(QStringLiteral("source.csv")).toUtf8() +
                                " » dans « Import »\n");
    QCOMPARE(banc.dossier.lit(QStringLiteral("a.arv")), apres);
}

// Another rangix-cli appends: what it has not committed is not read, nor
// undone, and the import waits for it.
void TestInterruptionsLigne::pendantLEcritureDUnAutreLesLecteursVoientLAvant() {
    Banc banc;
    banc.repart();
    QProcess autre;
    // The test waits for this helper's first output. It then expects importer to name this
    // process's id as the writer.
    autre.start(QCoreApplication::applicationDirPath() + QStringLiteral("/ecrivain_interrompu"),
                {QStringLiteral("tient"), banc.archive, QStringLiteral("rangix-cli")});
    QVERIFY(autre.waitForReadyRead(30000));
    { JournalAjout journal(banc.archive, Avant.size(), Avant.size(), {}); }
    // Past Avant come one whole record "Zoo" and a cut-off record. Neither may be read or undone.
    const QByteArray enCours =
        Avant + DossierTest::lignes({{QStringLiteral("Zoo")}}) + "\"Zoo\",\"Li";
    banc.dossier.ecrit(QStringLiteral("a.arv"), enCours);

    // Only the four committed records are counted, with one warning on the errors.
    const Resultat compte = banc.lit({QStringLiteral("compter")});
    QCOMPARE(compte.code, 0);
    QCOMPARE(compte.sortie, QByteArray("rubriques\t2\ncategories\t1\ncontenus\t1\ntotal\t4\n"));
    QCOMPARE(QString::fromUtf8(compte.erreurs),
             QStringLiteral("rangix-cli : un autre programme écrit dans l'archive « %1 » : seuls "
                            "les enregistrements d'avant cette écriture sont lus\n")
                 .arg(banc.archive));
    // verifier finds the four records readable, so the uncommitted tail is not judged.
    const Resultat verifie = banc.lit({QStringLiteral("verifier")});
    QCOMPARE(verifie.code, 0);
    QCOMPARE(QString::fromUtf8(verifie.sortie),
             QStringLiteral("L'archive « %1 » est lisible en entier : 4 enregistrements.\n")
                 .arg(banc.archive));

    banc.dossier.ecrit(QStringLiteral("d.csv"), "contenu,cd\r\nun,CD\r\n");
    const Resultat importe = lance(
        {QStringLiteral("importer"), QStringLiteral("--depuis"), QStringLiteral("csv"),
         banc.dossier.chemin(QStringLiteral("d.csv")), QStringLiteral("--colonne"),
         QStringLiteral("contenu=contenu"), QStringLiteral("--colonne"), QStringLiteral("cd=cd"),
         QStringLiteral("--rubrique"), QStringLiteral("Import"), QStringLiteral("--categorie"),
         QStringLiteral("Csv"), QStringLiteral("--archive"), banc.archive});
    // Code 2 means refusal. The archive bytes and the journal stay exactly as the other writer
    // left them.
    QCOMPARE(importe.code, 2);
    QCOMPARE(QString::fromUtf8(importe.erreurs),
             QStringLiteral("rangix-cli : l'archive « %1 » est en cours d'écriture par rangix-cli "
                            "(processus %2) : attendez qu'il ait fini, puis recommencez ; rien "
                            "n'a été écrit\n")
                 .arg(banc.archive)
                 .arg(autre.processId()));
    QCOMPARE(banc.dossier.lit(QStringLiteral("a.arv")), enCours);
    QVERIFY(QFileInfo::exists(JournalAjout::nom(banc.archive)));
    // The helper is killed last so that the journal does not outlive the test's use of it.
    autre.kill();
    autre.waitForFinished();
}

// A journal left by a killed writer: reparer undoes its append, says so, and
// then finds nothing of its own to mend.
void TestInterruptionsLigne::reparerDefaitDAbordUneEcritureInterrompue() {
    Banc banc;
    banc.repart();
    { JournalAjout journal(banc.archive, Avant.size(), Avant.size(), {}); }
    banc.dossier.ecrit(QStringLiteral("a.arv"),
                       Avant + DossierTest::lignes({{QStringLiteral("Zoo")}}) + "\"Zoo\",\"Li");
    // Code 1 with the repair notice first: the two records past Avant (Zoo and the cut one) are
    // removed. Then the archive is found already in Rangix's form.
    const Resultat repare = banc.lit({QStringLiteral("reparer")});
    QCOMPARE(repare.code, 1);
    QCOMPARE(repare.sortie, QByteArray());
    QCOMPARE(
        QString::fromUtf8(repare.erreurs),
        QStringLiteral("rangix-cli : une écriture dans l'archive « %1 » a été interrompue "
                       "(programme arrêté ou coupure de courant) ; l'archive a été remise "
                       "comme avant cette écriture : 2 enregistrements ont été retirés\n"
                       "rangix-cli : l'archive « %1 » est dans la forme qu'écrit Rangix : rien "
                       "à réparer\n")
            .arg(banc.archive));
    // Repair restores Avant exactly and removes the journal.
    QCOMPARE(banc.dossier.lit(QStringLiteral("a.arv")), Avant);
    QVERIFY(!QFileInfo::exists(JournalAjout::nom(banc.archive)));
}

// Large enough to be read in parts side by side, its uncommitted tail long
// enough to hold whole parts: every reader stops where the journal says.
void TestInterruptionsLigne::uneGrandeArchiveSeLitEnPartiesJusquAuJournal() {
    Banc banc;
    QByteArray grande = Avant;
    // 200000 records push the archive past 8 MiB (8 << 20 = 8388608 bytes), as checked just below.
    for (int i = 0; i < 200000; ++i)
        grande += DossierTest::ligne({QStringLiteral("Import"),
                                      QStringLiteral("Disque"),
                                      QStringLiteral("fichier %1").arg(i),
                                      {},
                                      QStringLiteral("D:\\f%1").arg(i),
                                      {},
                                      QStringLiteral("CD")});
    banc.dossier.ecrit(QStringLiteral("a.arv"), grande);
    QVERIFY(grande.size() > 8 << 20);
    // The expected results are taken before any journal or tail exists. Readers must give these
    // same results once the tail is added.
    QList<Resultat> attendus;
    for (const R& lecteur : Lecteurs)
        attendus << banc.lit(lecteur);

    QProcess autre;
    autre.start(QCoreApplication::applicationDirPath() + QStringLiteral("/ecrivain_interrompu"),
                {QStringLiteral("tient"), banc.archive, QStringLiteral("rangix-cli")});
    QVERIFY(autre.waitForReadyRead(30000));
    { JournalAjout journal(banc.archive, grande.size(), grande.size(), {}); }
    // The 120000 uncommitted records plus a cut-off one make a tail long enough to hold whole read
    // parts.
    QByteArray queue;
    for (int i = 0; i < 120000; ++i)
        queue += DossierTest::ligne({QStringLiteral("Zoo"),
                                     QStringLiteral("Lions"),
                                     QStringLiteral("fichier non validé %1").arg(i),
                                     {},
                                     {},
                                     {},
                                     QStringLiteral("CD")});
    banc.dossier.ecrit(QStringLiteral("a.arv"), grande + queue + "\"Zoo\",\"Li");
    const QByteArray avertissement =
        QStringLiteral("rangix-cli : un autre programme écrit dans l'archive « %1 » : seuls les "
                       "enregistrements d'avant cette écriture sont lus\n")
            .arg(banc.archive)
            .toUtf8();
    for (int l = 0; l < Lecteurs.size(); ++l) {
        const Resultat lu = banc.lit(Lecteurs[l]);
        QVERIFY2(lu.code == attendus[l].code && lu.sortie == attendus[l].sortie,
                 qPrintable(Lecteurs[l].first() + QStringLiteral(" : ") +
                            QString::fromUtf8(lu.sortie.left(300))));
        // Each reader prints the warning exactly once, and its output is the same as without the
        // tail.
        QCOMPARE(lu.erreurs, avertissement);
    }
    autre.kill();
    autre.waitForFinished();
}

// A QCoreApplication is needed for applicationDirPath, which finds ecrivain_interrompu.
QTEST_GUILESS_MAIN(TestInterruptionsLigne)
#include "TestInterruptionsLigne.moc"
