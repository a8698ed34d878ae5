#include "DossierTest.h"
#include "LignesRecherche.h"
#include "archive/Texte.h"
#include "recherche/ModeleResultats.h"
#include "recherche/ResultatsApprofondis.h"
#include "recherche/ResultatsRecherche.h"

#include <QListView>
#include <QtTest>

class TestModeleResultats : public QObject {
    Q_OBJECT
private slots:
    void unNomTresLongNEstDessineQuEnPartie_data();
    void unNomTresLongNEstDessineQuEnPartie();
};

void TestModeleResultats::unNomTresLongNEstDessineQuEnPartie_data() {
    QTest::addColumn<bool>("approfondie");
    QTest::addColumn<int>("champ");
    QTest::newRow("recherche rapide, contenu") << false << 2;
    QTest::newRow("recherche rapide, rubrique") << false << 0;
    QTest::newRow("recherche approfondie, contenu") << true << 2;
    QTest::newRow("recherche approfondie, rubrique") << true << 0;
}

// A result line of megabytes is laid out in the time of a short one: the
// view gets its beginning, while the line and its names stay whole for the
// commands.
void TestModeleResultats::unNomTresLongNEstDessineQuEnPartie() {
    QFETCH(bool, approfondie);
    QFETCH(int, champ);
    QStringList noms{QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Doom")};
    noms[champ] = QStringLiteral("Élève ").repeated(700000);
    DossierTest dossier;
    const QString archive = dossier.chemin(QStringLiteral("Archive.arv"));
    dossier.ecrit(QStringLiteral("Archive.arv"),
                  DossierTest::ligne(noms + QStringList{QStringLiteral("doom.exe"), QString(),
                                                        QString(), QStringLiteral("CD 1")}));
    std::shared_ptr<LignesResultats> lignes;
    if (approfondie) {
        lignes = std::make_shared<ResultatsApprofondis>(ResultatsApprofondis::cherche(
            archive, QStringLiteral("action"), ResultatsApprofondis::ChampCategorie));
    } else {
        const std::atomic<bool> jamais{false};
        auto trouves = ResultatsRecherche::filtre(archive, {}, jamais);
        QVERIFY(trouves);
        lignes = std::make_shared<ResultatsRecherche>(std::move(*trouves));
    }
    ModeleResultats modele;
    modele.remplace(lignes);
    QCOMPARE(modele.rowCount(), 1);
    QListView vue;
    vue.setUniformItemSizes(true);
    vue.setModel(&modele);
    vue.resize(300, 150);
    vue.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vue));
    QVERIFY(!vue.grab().isNull());
    const QString ligne = LignesRecherche::ligne(noms[0], noms[1], noms[2]);
    const QString affiche = ligne.left(Texte::LongueurAffichee) + QChar(0x2026);
    QCOMPARE(modele.data(modele.index(0), Qt::DisplayRole).toString(), affiche);
    QCOMPARE(modele.data(modele.index(0), Qt::AccessibleTextRole).toString(), affiche);
    QCOMPARE(modele.ligne(0), ligne);
    QCOMPARE(modele.noms(0)[static_cast<std::size_t>(champ)], noms[champ]);
}

QTEST_MAIN(TestModeleResultats)
#include "TestModeleResultats.moc"
