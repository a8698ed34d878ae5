#include "DossierTest.h"
#include "archive/VerrouArchive.h"
#include "plateforme/AppelsSysteme.h"
#include "plateforme/ErreurRangix.h"

#include <QProcess>
#include <QtTest>

#include <cerrno>

namespace {
QString programme() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/ecrivain_interrompu");
}

// Another program holding the archive and its write lock until killed.
struct Detenteur {
    QProcess processus;
    explicit Detenteur(const QString& archive) {
        processus.start(programme(), {QStringLiteral("tient"), archive});
        processus.waitForReadyRead(30000);
    }
    ~Detenteur() {
        processus.kill();
        processus.waitForFinished();
    }
};
} // namespace

class TestVerrouArchive : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void seanceTenueParUnProgrammeVivant();
    void verrouDUnProgrammeMortEstRepris();
    void verrouDUneAutreMachineNEstReprisQueSurDemande();
    void sonPropreVerrouRestantNEstPasAttendu();
    void ecritureDUnAutreProgrammeEstAttendueSansBloquer();
    void sansVerrouPossibleRienNEstEcrit();
    void verrouEnTrainDEtreFaitNEstPasRepris();
};

void TestVerrouArchive::seanceTenueParUnProgrammeVivant() {
    DossierTest dossier;
    dossier.ecrit(QStringLiteral("a.arv"), {});
    Detenteur autre(dossier.chemin(QStringLiteral("a.arv")));
    const auto prise = VerrouArchive::pendantLaSeance(dossier.chemin(QStringLiteral("a.arv")));
    QCOMPARE(prise.etat, VerrouArchive::Etat::Tenu);
    QVERIFY(!prise.verrou);
    QCOMPARE(prise.detenteur.processus, autre.processus.processId());
    QCOMPARE(prise.detenteur.machine, VerrouArchive::machine());
    // Asked to take it over, a living holder keeps it all the same.
    QCOMPARE(VerrouArchive::pendantLaSeance(dossier.chemin(QStringLiteral("a.arv")), true).etat,
             VerrouArchive::Etat::Tenu);
}

void TestVerrouArchive::verrouDUnProgrammeMortEstRepris() {
    DossierTest dossier;
    QProcess mort;
    mort.start(QStringLiteral("sleep"), {QStringLiteral("0.1")});
    QVERIFY(mort.waitForStarted());
    const qint64 pid = mort.processId();
    QVERIFY(mort.waitForFinished());
    dossier.ecrit(QStringLiteral(".a.arv.verrou"), QByteArray::number(pid) + "\nrangix\n" +
                                                       VerrouArchive::machine().toUtf8() + '\n');
    const auto prise = VerrouArchive::pendantLaSeance(dossier.chemin(QStringLiteral("a.arv")));
    QCOMPARE(prise.etat, VerrouArchive::Etat::Pris);
    QVERIFY(dossier.lit(QStringLiteral(".a.arv.verrou"))
                .startsWith(QByteArray::number(QCoreApplication::applicationPid()) + '\n'));
}

void TestVerrouArchive::verrouDUneAutreMachineNEstReprisQueSurDemande() {
    DossierTest dossier;
    dossier.ecrit(QStringLiteral(".a.arv.verrou"), "77\nrangix\nailleurs\n");
    const QString archive = dossier.chemin(QStringLiteral("a.arv"));
    const auto prise = VerrouArchive::pendantLaSeance(archive);
    QCOMPARE(prise.etat, VerrouArchive::Etat::TenuAilleurs);
    QCOMPARE(prise.detenteur.processus, 77);
    QCOMPARE(prise.detenteur.machine, QStringLiteral("ailleurs"));
    QVERIFY(prise.detenteur.depuis.isValid());
    QCOMPARE(dossier.lit(QStringLiteral(".a.arv.verrou")), QByteArray("77\nrangix\nailleurs\n"));
    QCOMPARE(VerrouArchive::pendantLaSeance(archive, true).etat, VerrouArchive::Etat::Pris);
}

// The program's own lock, left behind by a removal that failed, is taken
// over at once: the program never waits on itself.
void TestVerrouArchive::sonPropreVerrouRestantNEstPasAttendu() {
    DossierTest dossier;
    const QString archive = dossier.chemin(QStringLiteral("a.arv"));
    int attentes = 0;
    VerrouArchive::fixeAttente([&](const QString&, const std::function<bool()>&) {
        ++attentes;
        return false;
    });
    {
        const auto verrou = VerrouArchive::pendantLEcriture(archive);
        AppelsSysteme::arme(1, EIO);
    }
    QVERIFY(AppelsSysteme::panneSurvenue());
    AppelsSysteme::desarme();
    QVERIFY(dossier.existe(QStringLiteral(".a.arv.ecriture")));
    for (int i = 0; i < 3; ++i)
        QVERIFY(VerrouArchive::pendantLEcriture(archive));
    QCOMPARE(attentes, 0);
    VerrouArchive::fixeAttente({});
}

// Another program's write is waited on through the window's wait, which
// the user may give up; once it has finished, the write goes on.
void TestVerrouArchive::ecritureDUnAutreProgrammeEstAttendueSansBloquer() {
    DossierTest dossier;
    const QString archive = dossier.chemin(QStringLiteral("a.arv"));
    auto autre = std::make_unique<Detenteur>(archive);
    QStringList messages;
    bool abandonne = true;
    VerrouArchive::fixeAttente([&](const QString& message, const std::function<bool()>& essai) {
        messages << message;
        if (abandonne)
            return false;
        autre.reset();
        return essai();
    });
    const QString attente =
        QStringLiteral("Un autre programme écrit dans %1 : Rangix attend qu'il ait fini.")
            .arg(archive);
    try {
        VerrouArchive::pendantLEcriture(archive);
        QFAIL("l'écriture aurait dû être abandonnée");
    } catch (const ErreurRangix& e) {
        QCOMPARE(e.description(),
                 QStringLiteral("Un autre programme écrit dans %1 : réessayez.").arg(archive));
    }
    abandonne = false;
    QVERIFY(VerrouArchive::pendantLEcriture(archive));
    QCOMPARE(messages, (QStringList{attente, attente}));
    VerrouArchive::fixeAttente({});
}

void TestVerrouArchive::sansVerrouPossibleRienNEstEcrit() {
    DossierTest dossier;
    QVERIFY(QDir(dossier.chemin(QString())).mkdir(QStringLiteral(".a.arv.ecriture")));
    try {
        VerrouArchive::pendantLEcriture(dossier.chemin(QStringLiteral("a.arv")));
        QFAIL("le verrou n'aurait pas dû être pris");
    } catch (const ErreurRangix& e) {
        QCOMPARE(e.description(), QStringLiteral("Accès impossible au fichier : ") +
                                      dossier.chemin(QStringLiteral("a.arv")));
    }
    const auto prise = VerrouArchive::pendantLaSeance(dossier.chemin(QStringLiteral("b.arv")));
    QCOMPARE(prise.etat, VerrouArchive::Etat::Pris);
    QVERIFY(QDir(dossier.chemin(QString())).mkdir(QStringLiteral(".c.arv.verrou")));
    const auto impossible = VerrouArchive::pendantLaSeance(dossier.chemin(QStringLiteral("c.arv")));
    QCOMPARE(impossible.etat, VerrouArchive::Etat::Impossible);
    QCOMPARE(impossible.erreur, EISDIR);
}

// Between its creation and the writing of its holder's name, a lock file is
// empty: taking it over then would leave two holders.
void TestVerrouArchive::verrouEnTrainDEtreFaitNEstPasRepris() {
    DossierTest dossier;
    dossier.ecrit(QStringLiteral(".a.arv.verrou"), {});
    const QString archive = dossier.chemin(QStringLiteral("a.arv"));
    QCOMPARE(VerrouArchive::pendantLaSeance(archive).etat, VerrouArchive::Etat::Tenu);
    // Left half made long ago, by a program that died on the way.
    QFile fichier(dossier.chemin(QStringLiteral(".a.arv.verrou")));
    QVERIFY(fichier.open(QIODevice::ReadWrite));
    QVERIFY(fichier.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                                QFileDevice::FileModificationTime));
    fichier.close();
    QCOMPARE(VerrouArchive::pendantLaSeance(archive).etat, VerrouArchive::Etat::Pris);
}

void TestVerrouArchive::cleanup() {
    AppelsSysteme::desarme();
    VerrouArchive::fixeAttente({});
}

QTEST_MAIN(TestVerrouArchive)
#include "TestVerrouArchive.moc"
