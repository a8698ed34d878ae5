#include "ArborescenceTest.h"
#include "disque/ExplorateurDisque.h"

#include <QFile>
#include <QSemaphore>
#include <QThread>
#include <QtTest>

namespace {
using Element = ExplorateurDisque::Element;

QStringList chemins(const QList<Element>& elements) {
    QStringList liste;
    for (const Element& e : elements)
        liste << e.chemin;
    return liste;
}
} // namespace

class TestExplorateurDisque : public QObject {
    Q_OBJECT
private slots:
    void listeLesFichiersEtLesEntrees();
    void dossiersIllisiblesLaissesDeCote();
    void racineIllisible();
    void lienVersUnDossierNonSuivi();
    void annuleEnCours();
};

void TestExplorateurDisque::listeLesFichiersEtLesEntrees() {
    ArborescenceTest arbre;
    arbre.fichier(QStringLiteral("b.txt"), 10, QDate(1999, 3, 2));
    arbre.fichier(QStringLiteral("Été 98/z.jpg"), 1000, QDate(1998, 7, 14));
    arbre.fichier(QStringLiteral("Été 98/Sous dossier/a.txt"), 24, QDate(1998, 8, 1));
    arbre.fichier(QStringLiteral("A/vide.dat"), 0, QDate(2001, 1, 1));
    arbre.date(QStringLiteral("Été 98"), QDate(1998, 9, 1));

    ExplorateurDisque explorateur(arbre.racine());
    explorateur.explore();
    QVERIFY(!explorateur.racineIllisible());
    QCOMPARE(
        chemins(explorateur.fichiers()),
        (QStringList{QStringLiteral("A/vide.dat"), QStringLiteral("b.txt"),
                     QStringLiteral("Été 98/Sous dossier/a.txt"), QStringLiteral("Été 98/z.jpg")}));
    QCOMPARE(explorateur.fichiers().at(3).taille, 1000);
    QCOMPARE(explorateur.fichiers().at(3).date, ArborescenceTest::midi(QDate(1998, 7, 14)));
    QCOMPARE(explorateur.fichiersLus(), 4);

    const QList<Element>& entrees = explorateur.entrees();
    QCOMPARE(chemins(entrees),
             (QStringList{QStringLiteral("A"), QStringLiteral("b.txt"), QStringLiteral("Été 98")}));
    QVERIFY(entrees.at(0).dossier);
    QVERIFY(!entrees.at(1).dossier);
    // A folder weighs what its files weigh, at every depth.
    QCOMPARE(entrees.at(2).taille, 1024);
    QCOMPARE(entrees.at(2).date, ArborescenceTest::midi(QDate(1998, 9, 1)));
    QCOMPARE(explorateur.entreesFaites(), 3);
    QCOMPARE(explorateur.entreesTotal(), 3);
    QVERIFY(explorateur.illisibles().isEmpty());
}

void TestExplorateurDisque::dossiersIllisiblesLaissesDeCote() {
    ArborescenceTest arbre;
    arbre.fichier(QStringLiteral("Fermé/secret.txt"), 5, QDate(2000, 5, 5));
    arbre.fichier(QStringLiteral("Ouvert/Verrou/caché.txt"), 5, QDate(2000, 5, 5));
    arbre.fichier(QStringLiteral("Ouvert/vu.txt"), 7, QDate(2000, 5, 5));
    arbre.rendIllisible(QStringLiteral("Fermé"));
    arbre.rendIllisible(QStringLiteral("Ouvert/Verrou"));

    ExplorateurDisque explorateur(arbre.racine());
    explorateur.explore();
    QCOMPARE(explorateur.illisibles(),
             (QStringList{QStringLiteral("Fermé"), QStringLiteral("Ouvert/Verrou")}));
    QCOMPARE(chemins(explorateur.fichiers()), QStringList{QStringLiteral("Ouvert/vu.txt")});
    // An unreadable top-level folder is no entry; a readable one counts what it could read.
    QCOMPARE(chemins(explorateur.entrees()), QStringList{QStringLiteral("Ouvert")});
    QCOMPARE(explorateur.entrees().at(0).taille, 7);
}

void TestExplorateurDisque::racineIllisible() {
    ArborescenceTest arbre;
    ExplorateurDisque explorateur(arbre.chemin(QStringLiteral("absent")));
    explorateur.explore();
    QVERIFY(explorateur.racineIllisible());
    QVERIFY(explorateur.fichiers().isEmpty());
}

void TestExplorateurDisque::lienVersUnDossierNonSuivi() {
    ArborescenceTest arbre;
    arbre.fichier(QStringLiteral("D/f.txt"), 3, QDate(2000, 1, 2));
    QVERIFY(
        QFile::link(arbre.chemin(QStringLiteral("D")), arbre.chemin(QStringLiteral("D/boucle"))));
    QVERIFY(QFile::link(arbre.chemin(QStringLiteral("D/f.txt")),
                        arbre.chemin(QStringLiteral("D/lien.txt"))));
    ExplorateurDisque explorateur(arbre.racine());
    explorateur.explore();
    QCOMPARE(chemins(explorateur.fichiers()),
             (QStringList{QStringLiteral("D/f.txt"), QStringLiteral("D/lien.txt")}));
}

void TestExplorateurDisque::annuleEnCours() {
    ArborescenceTest arbre;
    for (int i = 0; i < 10; ++i)
        arbre.fichier(QStringLiteral("d%1/f.txt").arg(i), 1, QDate(2000, 1, 2));
    ExplorateurDisque explorateur(arbre.racine());
    QSemaphore arrive;
    QSemaphore repart;
    explorateur.apresEntree = [&](int faites) {
        if (faites == 3) {
            arrive.release();
            repart.acquire();
        }
    };
    std::unique_ptr<QThread> fil(QThread::create([&] { explorateur.explore(); }));
    fil->start();
    arrive.acquire();
    explorateur.annule();
    repart.release();
    QVERIFY(fil->wait(10000));
    QVERIFY(explorateur.estAnnule());
    QCOMPARE(explorateur.entreesFaites(), 3);
    QCOMPARE(explorateur.fichiers().size(), 3);
}

QTEST_GUILESS_MAIN(TestExplorateurDisque)
#include "TestExplorateurDisque.moc"
