#include "BancPrincipal.h"
#include "CatalogueLigne.h"
#include "bureau/Dialogues.h"
#include "fenetres/principale/FeuillePrincipale.h"

#include <QAction>
#include <QtTest>

namespace {
QStringList lignes(const QByteArray& sortie) {
    QStringList l = QString::fromUtf8(sortie).split(QLatin1Char('\n'));
    if (!l.isEmpty() && l.constLast().isEmpty())
        l.removeLast();
    return l;
}
} // namespace

// The program beside the main window, on the archive the window has open.
class TestLigneCommandeFenetre : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void listerDonneLesListesDeLaFenetre();
    void compterDonneLesNombresDeLaFenetre();
    void importerEstRefuseTantQueLaFenetreTientLArchive_data();
    void importerEstRefuseTantQueLaFenetreTientLArchive();
};

void TestLigneCommandeFenetre::cleanup() {
    QVERIFY(DialoguesScriptes::problemesRestants().isEmpty());
}

void TestLigneCommandeFenetre::listerDonneLesListesDeLaFenetre() {
    BancPrincipal banc;
    banc.demarre(CatalogueLigne::enregistrements());
    const QString archive = banc.dossier.chemin(QStringLiteral("Archive.arv"));
    const auto lister = [&](QStringList arguments) {
        arguments.prepend(QStringLiteral("lister"));
        arguments << QStringLiteral("--archive") << archive;
        const CatalogueLigne::Resultat resultat = CatalogueLigne::lance(arguments);
        [&] { QCOMPARE(resultat.erreurs, QByteArray()); }();
        return lignes(resultat.sortie);
    };
    QCOMPARE(lister({}), banc.rubriques());
    for (int r = 0; r < banc.rubriques().size(); ++r) {
        banc.feuille->choisit(ListesCatalogue::Rubriques, r);
        const QString rubrique = banc.rubriques()[r];
        QCOMPARE(lister({rubrique}), banc.categories());
        for (int c = 0; c < banc.categories().size(); ++c) {
            banc.feuille->choisit(ListesCatalogue::Categories, c);
            QCOMPARE(lister({rubrique, banc.categories()[c]}), banc.contenus());
        }
    }
    QCOMPARE(lister({QStringLiteral("Musique"), QStringLiteral("Rock")}),
             (QStringList{QStringLiteral("abba"), QStringLiteral("abba"), QStringLiteral("Écho"),
                          QStringLiteral("ÉTÉ 85"), QStringLiteral("Été indien"),
                          QStringLiteral("Zappa")}));
    VERIFIE_DIALOGUES(banc);
}

void TestLigneCommandeFenetre::compterDonneLesNombresDeLaFenetre() {
    BancPrincipal banc;
    banc.demarre(CatalogueLigne::enregistrements());
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    banc.feuille->Compter();
    const CatalogueLigne::Resultat resultat =
        CatalogueLigne::lance({QStringLiteral("compter"), QStringLiteral("--archive"),
                               banc.dossier.chemin(QStringLiteral("Archive.arv"))});
    QCOMPARE(resultat.code, 0);
    // The same numbers, in the same order.
    QStringList nombres;
    for (const QString& ligne : lignes(resultat.sortie))
        nombres << ligne.section(QLatin1Char('\t'), 1);
    QCOMPARE(banc.dialogues.messages(),
             QStringList{
                 QStringLiteral("Compter|0|Rubrique :%1\r\ncategorie :%2\r\ncontenu "
                                ":%3\r\ntotal :%4")
                     .arg(nombres.value(0), nombres.value(1), nombres.value(2), nombres.value(3))});
    VERIFIE_DIALOGUES(banc);
}

void TestLigneCommandeFenetre::importerEstRefuseTantQueLaFenetreTientLArchive_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("dossier") << QStringList{QStringLiteral("importer"), QStringLiteral("%DISQUE%"),
                                            QStringLiteral("--rubrique=Musique"),
                                            QStringLiteral("--categorie=Rock")};
    QTest::newRow("catalogue") << QStringList{
        QStringLiteral("importer"), QStringLiteral("--depuis=gocatcli"),
        QStringLiteral(DOSSIER_DONNEES "/exemple-gocatcli.json"),
        QStringLiteral("--rubrique=Photos")};
}

void TestLigneCommandeFenetre::importerEstRefuseTantQueLaFenetreTientLArchive() {
    QFETCH(QStringList, arguments);
    BancPrincipal banc;
    banc.demarre(CatalogueLigne::enregistrements());
    const QString archive = banc.dossier.chemin(QStringLiteral("Archive.arv"));
    const QByteArray avant = banc.dossier.lit(QStringLiteral("Archive.arv"));
    QTemporaryDir disque;
    QFile fichier(disque.filePath(QStringLiteral("Nouveau.mp3")));
    QVERIFY(fichier.open(QIODevice::WriteOnly));
    fichier.close();
    QStringList importer = arguments;
    importer.replaceInStrings(QStringLiteral("%DISQUE%"), disque.path());
    importer << QStringLiteral("--archive") << archive;
    const CatalogueLigne::Resultat refuse = CatalogueLigne::lance(importer);
    QCOMPARE(refuse.code, 2);
    QCOMPARE(refuse.sortie, QByteArray());
    QCOMPARE(
        QString::fromUtf8(refuse.erreurs),
        QStringLiteral("rangix-cli : l'archive « %1 » est ouverte dans Rangix (processus %2) : "
                       "fermez la fenêtre, puis recommencez ; rien n'a été écrit\n")
            .arg(archive)
            .arg(QCoreApplication::applicationPid()));
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), avant);
    // Reading works meanwhile.
    QCOMPARE(CatalogueLigne::lance({QStringLiteral("chercher"), QStringLiteral("zappa"),
                                    QStringLiteral("--archive"), archive})
                 .code,
             0);

    // Once the window has let go, the same command imports.
    banc.feuille.reset();
    const CatalogueLigne::Resultat importe = CatalogueLigne::lance(importer);
    QCOMPARE(importe.code, 0);
    QVERIFY(banc.dossier.lit(QStringLiteral("Archive.arv")).startsWith(avant));
    QVERIFY(banc.dossier.lit(QStringLiteral("Archive.arv")).size() > avant.size());
    VERIFIE_DIALOGUES(banc);
}

QTEST_MAIN(TestLigneCommandeFenetre)
#include "TestLigneCommandeFenetre.moc"
