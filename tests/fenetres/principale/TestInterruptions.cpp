#include "BancPrincipal.h"
#include "archive/JournalAjout.h"
#include "archive/SessionArchive.h"
#include "bureau/Dialogues.h"
#include "bureau/Plateforme.h"
#include "fenetres/principale/FeuillePrincipale.h"
#include "fenetres/principale/InterlocuteurFenetres.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <csignal>

namespace {
using R = QStringList;

// What the next start says: every box recorded, each answered OK.
class DialoguesNotes : public Dialogues {
public:
    QStringList messages;
    int msgBox(const QString& prompt, int style, const QString& titre) override {
        messages << titre + QLatin1Char('|') + QString::number(style) + QLatin1Char('|') + prompt;
        return ReponseOk;
    }
    QString inputBox(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> dialogueFichier(ModeFichier, const QString&, const QString&) override {
        return std::nullopt;
    }
    void aide(const QString&, int) override {}
    void lance(const QString&, const QStringList&, int) override {}
    int modal(QDialog&) override { return 0; }
    bool attend(const QString&, const QString&, const std::function<bool()>& essai) override {
        return essai();
    }
};

const QList<QStringList> Catalogue{
    {QStringLiteral("Art")},
    {QStringLiteral("Jeux")},
    {QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Doom")},
    {QStringLiteral("Zoo"), QStringLiteral("Lions"), QStringLiteral("Simba")},
};

QString programme() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/ecrivain_interrompu");
}

// The child's arguments for one command, cut at etape when it is not 0.
QStringList arguments(const QString& commande, const QString& archive, int etape) {
    QStringList a;
    if (commande == QLatin1String("une suppression"))
        a << QStringLiteral("efface") << archive;
    else
        a << QStringLiteral("ajoute") << archive
          << (commande == QLatin1String("un ajout") ? QStringLiteral("1") : QStringLiteral("3000"));
    if (etape > 0)
        a << QString::number(etape);
    return a;
}

struct Issue {
    bool tue = false;
    QByteArray archive;
    QStringList fichiers;
    QStringList messages;
};

// The program that opens the archive next, as Rangix starts: its locks, and
// what a crash left put right.
Issue reprend(const DossierTest& dossier, bool tue) {
    DialoguesNotes dialogues;
    Plateforme::installeDialogues(&dialogues);
    Issue issue;
    issue.tue = tue;
    {
        InterlocuteurFenetres interlocuteur;
        const auto depart = SessionArchive::commence({dossier.chemin(QStringLiteral("a.arv"))},
                                                     interlocuteur, false);
        if (!depart || !depart->verrous.lectureSeule.isEmpty())
            issue.messages << QStringLiteral("l'archive n'a pas été prise");
    }
    Plateforme::installeDialogues(nullptr);
    issue.messages += dialogues.messages;
    issue.archive = dossier.lit(QStringLiteral("a.arv"));
    issue.fichiers = QDir(dossier.chemin(QString()))
                         .entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    return issue;
}

Issue passe(const DossierTest& dossier, const QStringList& args) {
    QProcess enfant;
    enfant.start(programme(), args);
    if (!enfant.waitForFinished(30000))
        return {};
    return reprend(dossier, enfant.exitStatus() == QProcess::CrashExit);
}

// Whatever the moment of the crash: the archive as before or as after, no
// file left beside it, and a dropped write said only when one was.
void verifie(const Issue& issue, const QByteArray& avant, const QByteArray& apres,
             const QString& ou) {
    QVERIFY2(issue.archive == avant || issue.archive == apres,
             qPrintable(ou + QStringLiteral(" : l'archive n'est ni l'avant ni l'après")));
    QVERIFY2(issue.fichiers == R{QStringLiteral("a.arv")},
             qPrintable(ou + QStringLiteral(" : restent ") + issue.fichiers.join(' ')));
    for (const QString& message : issue.messages)
        QVERIFY2(message.startsWith(QStringLiteral("Archive remise en état|0|")) &&
                     issue.archive == avant,
                 qPrintable(ou + QStringLiteral(" : ") + message));
}
} // namespace

class TestInterruptions : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void chaqueArretLaisseAvantOuApres_data();
    void chaqueArretLaisseAvantOuApres();
    void arretsAuHasard_data();
    void arretsAuHasard();
    void repriseDitCombienDEnregistrementsSontRetires_data();
    void repriseDitCombienDEnregistrementsSontRetires();
    void journalInacheveNeChangeRien();
};

void TestInterruptions::chaqueArretLaisseAvantOuApres_data() {
    QTest::addColumn<QString>("commande");
    QTest::newRow("un ajout") << QStringLiteral("un ajout");
    QTest::newRow("un import") << QStringLiteral("un import");
    QTest::newRow("une suppression") << QStringLiteral("une suppression");
}

// The child is killed before each of its calls to the system in turn, until
// it is let finish.
void TestInterruptions::chaqueArretLaisseAvantOuApres() {
    QFETCH(QString, commande);
    DossierTest dossier;
    const QByteArray avant = BancPrincipal::lignes(Catalogue) + "\r\n";
    dossier.ecrit(QStringLiteral("a.arv"), avant);
    const Issue fin =
        passe(dossier, arguments(commande, dossier.chemin(QStringLiteral("a.arv")), 0));
    QVERIFY(!fin.tue);
    const QByteArray apres = fin.archive;
    QVERIFY(apres != avant);

    int etape = 1;
    int tues = 0;
    for (;; ++etape) {
        QVERIFY2(etape < 300, "la commande ne finit jamais");
        dossier.ecrit(QStringLiteral("a.arv"), avant);
        const Issue issue =
            passe(dossier, arguments(commande, dossier.chemin(QStringLiteral("a.arv")), etape));
        verifie(issue, avant, apres, QStringLiteral("arrêt à l'étape %1").arg(etape));
        if (QTest::currentTestFailed())
            return;
        if (!issue.tue)
            break;
        ++tues;
    }
    QVERIFY(tues > 5);
}

void TestInterruptions::arretsAuHasard_data() {
    chaqueArretLaisseAvantOuApres_data();
}

// Killed from outside at any moment, as a user or the system kills it.
void TestInterruptions::arretsAuHasard() {
    QFETCH(QString, commande);
    DossierTest dossier;
    const QByteArray avant = BancPrincipal::lignes(Catalogue);
    dossier.ecrit(QStringLiteral("a.arv"), avant);
    QElapsedTimer montre;
    montre.start();
    const Issue fin =
        passe(dossier, arguments(commande, dossier.chemin(QStringLiteral("a.arv")), 0));
    const qint64 duree = montre.nsecsElapsed() / 1000;
    const QByteArray apres = fin.archive;

    QRandomGenerator hasard(19);
    for (int i = 0; i < 80; ++i) {
        dossier.ecrit(QStringLiteral("a.arv"), avant);
        QProcess enfant;
        enfant.start(programme(), arguments(commande, dossier.chemin(QStringLiteral("a.arv")), 0));
        QVERIFY(enfant.waitForStarted());
        QThread::usleep(hasard.bounded(duree + 1));
        ::kill(static_cast<pid_t>(enfant.processId()), SIGKILL);
        QVERIFY(enfant.waitForFinished(30000));
        verifie(reprend(dossier, true), avant, apres, QStringLiteral("passe %1").arg(i));
        if (QTest::currentTestFailed())
            return;
    }
}

void TestInterruptions::repriseDitCombienDEnregistrementsSontRetires_data() {
    QTest::addColumn<QByteArray>("ecrit");
    QTest::addColumn<QString>("retires");
    const QByteArray ligne = DossierTest::ligne({QStringLiteral("Zoo"), {}, {}, {}, {}, {}, {}});
    QTest::newRow("un entier") << ligne << QStringLiteral("1 enregistrement a été retiré");
    QTest::newRow("un coupé") << ligne.left(9) << QStringLiteral("1 enregistrement a été retiré");
    QTest::newRow("deux et un coupé dans son commentaire")
        << ligne + ligne + QByteArray("\"Zoo\",\"\",\"\",\"\",\"\",\"un\r\ndeux")
        << QStringLiteral("3 enregistrements ont été retirés");
}

// A journal found at start: the archive goes back to what it was, what the
// write had left of a last record with it, and the user is told once.
void TestInterruptions::repriseDitCombienDEnregistrementsSontRetires() {
    QFETCH(QByteArray, ecrit);
    QFETCH(QString, retires);
    DossierTest dossier;
    // An archive whose last record has no line end: the append began by one.
    const QByteArray avant = BancPrincipal::lignes(Catalogue).chopped(2);
    dossier.ecrit(QStringLiteral("a.arv"), avant);
    const QString archive = dossier.chemin(QStringLiteral("a.arv"));
    {
        JournalAjout journal(archive, avant.size(), avant.size(), {});
        dossier.ecrit(QStringLiteral("a.arv"), avant + "\r\n" + ecrit);
    }
    const Issue issue = reprend(dossier, true);
    QCOMPARE(issue.archive, avant);
    QCOMPARE(issue.fichiers, R{QStringLiteral("a.arv")});
    QCOMPARE(issue.messages,
             R{QStringLiteral("Archive remise en état|0|Une écriture dans l'archive %1 a été "
                              "interrompue (programme arrêté ou coupure de courant). L'archive a "
                              "été remise comme avant cette écriture : %2.")
                   .arg(archive, retires)});
    // Said once: the next start finds nothing to put right.
    QCOMPARE(reprend(dossier, false).messages, R{});
}

// A journal cut short was never made durable, so the append had not begun:
// the archive, even with bytes after its end, is left alone.
void TestInterruptions::journalInacheveNeChangeRien() {
    DossierTest dossier;
    const QByteArray avant = BancPrincipal::lignes(Catalogue) + "\r\n\x1a";
    dossier.ecrit(QStringLiteral("a.arv"), avant);
    dossier.ecrit(QStringLiteral(".a.arv.journal"), "rangix-journal 1\n12");
    const Issue issue = reprend(dossier, false);
    QCOMPARE(issue.archive, avant);
    QCOMPARE(issue.fichiers, R{QStringLiteral("a.arv")});
    QCOMPARE(issue.messages, R{});
}

void TestInterruptions::cleanup() {
    const QStringList problemes = DialoguesScriptes::problemesRestants();
    QVERIFY2(problemes.isEmpty(), qPrintable(problemes.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestInterruptions)
#include "TestInterruptions.moc"
