/*
 * Checks the model of names in its two modes: Trie keeps names in the order of OrdreNoms,
 * OrdreDAjout keeps them as they came. A list added to an empty sorted model is sorted once and
 * reported as a single row insertion, while names added to a filled model go one by one to their
 * place. insere returns the row it used and puts a name after its equals; retire and vide report
 * their changes and ignore rows out of range. A BlocNoms that carries its own order from fixeOrdre
 * is taken in that order, and merging new names keeps persistent indexes, such as a chosen row, on
 * their names.
 */
#include "archive/OrdreNoms.h"
#include "fenetres/principale/ModeleNoms.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
using R = QStringList;
}

class TestModeleNoms : public QObject {
    Q_OBJECT
private slots:
    void ajouteTrieUneFois_data();
    void ajouteTrieUneFois();
    void insereALaPlaceApresSesEgaux();
    void ordreDAjout();
    void retire();
    void vide_data();
    void vide();
    void donneesDeLaVue();
    void unBlocDejaTrieNEstPasTrieDeNouveau();
    void nomsAjoutesFusionnesSansPerdreLeChoix_data();
    void nomsAjoutesFusionnesSansPerdreLeChoix();
};

// Case and accents weigh less than the letters: "Été" and "été" sit together before "Zèbre", the
// lower case first, and duplicates are kept.
void TestModeleNoms::ajouteTrieUneFois_data() {
    QTest::addColumn<QStringList>("noms");
    QTest::addColumn<QStringList>("ordre");
    QTest::newRow("désordre") << R{QStringLiteral("Zèbre"), QStringLiteral("alpha"),
                                   QStringLiteral("Été"), QStringLiteral("été")}
                              << R{QStringLiteral("alpha"), QStringLiteral("été"),
                                   QStringLiteral("Été"), QStringLiteral("Zèbre")};
    QTest::newRow("doublons gardés")
        << R{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b")}
        << R{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("b")};
}

void TestModeleNoms::ajouteTrieUneFois() {
    QFETCH(QStringList, noms);
    QFETCH(QStringList, ordre);
    ModeleNoms modele(ModeleNoms::Trie);
    // The spy is set before adding, so it counts only the insertions of this ajoute.
    QSignalSpy insertions(&modele, &QAbstractItemModel::rowsInserted);
    modele.ajoute(noms);
    QCOMPARE(modele.noms(), ordre);
    QCOMPARE(modele.nombre(), ordre.size());
    QCOMPARE(modele.rowCount(), ordre.size());
    // A whole list is one insertion for the view.
    QCOMPARE(insertions.count(), 1);
    // The same names as a BlocNoms with no order set are sorted like the plain list.
    BlocNoms bloc;
    for (const QString& nom : noms)
        bloc.ajoute(nom);
    ModeleNoms depuisBloc(ModeleNoms::Trie);
    depuisBloc.ajoute(std::move(bloc));
    QCOMPARE(depuisBloc.noms(), ordre);
}

// From b, d: "c" goes to 1, "a" to 0, then in a, b, c, d "e" goes to 4, and "b" goes after the "b"
// at row 1, to row 2.
void TestModeleNoms::insereALaPlaceApresSesEgaux() {
    ModeleNoms modele(ModeleNoms::Trie);
    modele.ajoute(R{QStringLiteral("b"), QStringLiteral("d")});
    QSignalSpy insertions(&modele, &QAbstractItemModel::rowsInserted);
    QCOMPARE(modele.insere(QStringLiteral("c")), 1);
    QCOMPARE(modele.insere(QStringLiteral("a")), 0);
    QCOMPARE(modele.insere(QStringLiteral("e")), 4);
    QCOMPARE(modele.insere(QStringLiteral("b")), 2);
    QCOMPARE(modele.noms(), (R{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("b"),
                               QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e")}));
    QCOMPARE(insertions.count(), 4);
    // rowsInserted carries parent, first and last; the fourth signal's first row is 2, the row
    // insere returned for the second "b".
    QCOMPARE(insertions.at(3).at(1).toInt(), 2);
    // Names added to a list that is not empty go one by one to their place.
    modele.ajoute(R{QStringLiteral("f"), QStringLiteral("0")});
    // "0" sorts before every letter, to row 0, and "f" after the seven other names, to row 7.
    QCOMPARE(modele.texte(0), QStringLiteral("0"));
    QCOMPARE(modele.texte(7), QStringLiteral("f"));
}

// In OrdreDAjout, insere places a name at the end whatever it is, so "m" follows z, a at row 2.
void TestModeleNoms::ordreDAjout() {
    ModeleNoms modele(ModeleNoms::OrdreDAjout);
    modele.ajoute(R{QStringLiteral("z"), QStringLiteral("a")});
    QCOMPARE(modele.insere(QStringLiteral("m")), 2);
    QCOMPARE(modele.noms(), (R{QStringLiteral("z"), QStringLiteral("a"), QStringLiteral("m")}));
}

// Removing row 1 of a, b, c takes "b"; rows 5 and -1 are out of range and remove nothing and send
// no signal.
void TestModeleNoms::retire() {
    ModeleNoms modele(ModeleNoms::Trie);
    modele.ajoute(R{QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")});
    QSignalSpy retraits(&modele, &QAbstractItemModel::rowsRemoved);
    modele.retire(1);
    QCOMPARE(modele.noms(), (R{QStringLiteral("a"), QStringLiteral("c")}));
    QCOMPARE(retraits.count(), 1);
    QCOMPARE(retraits.at(0).at(1).toInt(), 1);
    modele.retire(5);
    modele.retire(-1);
    QCOMPARE(modele.nombre(), 2);
    QCOMPARE(retraits.count(), 1);
    // A name added after a removal still lands in its place.
    QCOMPARE(modele.insere(QStringLiteral("b")), 1);
    QCOMPARE(modele.noms(), (R{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
}

void TestModeleNoms::vide_data() {
    QTest::addColumn<bool>("laisse");
    QTest::newRow("vide") << false;
    // At the program's end, the names stay in memory: the list is as empty.
    QTest::newRow("laissée au système") << true;
}

// Both ways of emptying send one modelReset, and texte on a row that no longer exists gives an
// empty string.
void TestModeleNoms::vide() {
    QFETCH(bool, laisse);
    ModeleNoms modele(ModeleNoms::Trie);
    modele.ajoute(R{QStringLiteral("c"), QStringLiteral("a")});
    QSignalSpy remises(&modele, &QAbstractItemModel::modelReset);
    if (laisse)
        modele.laisseAuSysteme();
    else
        modele.vide();
    QCOMPARE(modele.rowCount(), 0);
    QCOMPARE(modele.nombre(), 0);
    QCOMPARE(remises.count(), 1);
    QCOMPARE(modele.texte(0), QString());
    // Filled again, the list is sorted again at once.
    modele.ajoute(R{QStringLiteral("y"), QStringLiteral("x")});
    QCOMPARE(modele.noms(), (R{QStringLiteral("x"), QStringLiteral("y")}));
}

// Only the display role gives the name; other roles and rows past the end give an invalid value,
// and no row has children.
void TestModeleNoms::donneesDeLaVue() {
    ModeleNoms modele(ModeleNoms::Trie);
    modele.ajoute(R{QStringLiteral("Œuvre"), QStringLiteral("ode")});
    QCOMPARE(modele.data(modele.index(0)).toString(), QStringLiteral("ode"));
    QCOMPARE(modele.data(modele.index(1)).toString(), QStringLiteral("Œuvre"));
    QVERIFY(!modele.data(modele.index(1), Qt::DecorationRole).isValid());
    QVERIFY(!modele.data(modele.index(2)).isValid());
    QCOMPARE(modele.rowCount(modele.index(0)), 0);
}

void TestModeleNoms::unBlocDejaTrieNEstPasTrieDeNouveau() {
    // The reading has sorted the block: its order stands as it comes.
    BlocNoms bloc;
    for (const char16_t* nom : {u"c", u"a", u"b"})
        bloc.ajoute(nom);
    // The order lists entry indexes: 0, 2, 1 gives c, b, a, which is not sorted, showing the model
    // uses the block's order as it stands.
    bloc.fixeOrdre({0, 2, 1});
    ModeleNoms modele(ModeleNoms::Trie);
    modele.ajoute(std::move(bloc));
    QCOMPARE(modele.noms(), (R{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}));
}

// The new names come either as a plain list sorted by the model or as a block whose order
// OrdreNoms::ordre has already made.
void TestModeleNoms::nomsAjoutesFusionnesSansPerdreLeChoix_data() {
    QTest::addColumn<bool>("dejaTries");
    QTest::newRow("triés à l'ajout") << false;
    // As an import gives them: sorted while they were written.
    QTest::newRow("triés par qui les donne") << true;
}

void TestModeleNoms::nomsAjoutesFusionnesSansPerdreLeChoix() {
    QFETCH(bool, dejaTries);
    ModeleNoms modele(ModeleNoms::Trie);
    const R anciens{QStringLiteral("Été"), QStringLiteral("canard"), QStringLiteral("Zèbre"),
                    QStringLiteral("abc"), QStringLiteral("mer")};
    modele.ajoute(anciens);
    // Persistent indexes follow their rows only if the model reports each insertion at the right
    // place.
    const QPersistentModelIndex choisi(
        modele.index(static_cast<int>(modele.noms().indexOf(QStringLiteral("canard")))));
    const QPersistentModelIndex dernier(modele.index(modele.nombre() - 1));
    // Before, between and after the names there, equal to one of them, in
    // another case, with accents, and in no order.
    const R nouveaux{QStringLiteral("zz"),  QStringLiteral("canard"), QStringLiteral("été"),
                     QStringLiteral("Abc"), QStringLiteral("b"),      QStringLiteral("0"),
                     QStringLiteral("Mer"), QStringLiteral("ète"),    QStringLiteral("canards"),
                     QStringLiteral("œuf")};
    if (dejaTries) {
        BlocNoms bloc;
        for (const QString& nom : nouveaux)
            bloc.ajoute(nom);
        // OrdreNoms::ordre takes a count and an accessor by index and gives the order that
        // fixeOrdre expects.
        bloc.fixeOrdre(OrdreNoms::ordre(nouveaux.size(),
                                        [&](qsizetype i) { return QStringView(nouveaux[i]); }));
        modele.ajoute(std::move(bloc));
    } else {
        modele.ajoute(nouveaux);
    }
    // The expected rows are old and new names sorted together by OrdreNoms::trie.
    R tous = anciens + nouveaux;
    OrdreNoms::trie(tous);
    QCOMPARE(modele.noms(), tous);
    // The line chosen keeps its name; a new equal comes after it.
    QCOMPARE(modele.texte(choisi.row()), QStringLiteral("canard"));
    // The new "canard", equal to the chosen one, comes right after it, so the chosen row still
    // holds a "canard".
    QCOMPARE(modele.texte(choisi.row() + 1), QStringLiteral("canard"));
    QCOMPARE(modele.texte(dernier.row()), QStringLiteral("Zèbre"));
    // The old last row, "Zèbre", has moved to where the full sorted list has it.
    QCOMPARE(dernier.row(), static_cast<int>(tous.indexOf(QStringLiteral("Zèbre"))));

    // In OrdreDAjout, the new names simply follow the old ones, each in the order given.
    ModeleNoms parAjout(ModeleNoms::OrdreDAjout);
    parAjout.ajoute(anciens);
    parAjout.ajoute(nouveaux);
    QCOMPARE(parAjout.noms(), anciens + nouveaux);
}

// The model needs no windows, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestModeleNoms)
#include "TestModeleNoms.moc"
