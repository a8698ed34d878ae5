/*
 * Checks the list view of names against its model of names. A new view uses its own model, with
 * single selection and rows of one height. The chosen row is only ever a selected one: it follows
 * its name when other names are inserted, and it is cleared when it is removed or the model is
 * emptied. Two tests show a real window and wait for it to be exposed, to check that a scroll step
 * is one row and that a name of megabytes is shown cut short while the model keeps, returns and
 * sorts by the whole name.
 */
#include "archive/Texte.h"
#include "fenetres/principale/ListeNoms.h"

#include <QScrollBar>
#include <QtTest>

namespace {
using R = QStringList;
}

class TestListeNoms : public QObject {
    Q_OBJECT
private slots:
    void reglages();
    void choisit();
    void ligneCouranteNonSelectionneeNEstPasChoisie();
    void leChoixSuitSonNom();
    void retirerLaLigneChoisieNeChoisitRien();
    void unPasDeDefilementEstUneLigne();
    void unNomTresLongNEstDessineQuEnPartie_data();
    void unNomTresLongNEstDessineQuEnPartie();
};

// The view's model is the one it owns, and with no rows nothing is chosen: row -1, empty text.
void TestListeNoms::reglages() {
    ListeNoms liste(ModeleNoms::Trie);
    QVERIFY(liste.uniformItemSizes());
    QCOMPARE(liste.selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(liste.model(), liste.modele());
    QCOMPARE(liste.ligneChoisie(), -1);
    QCOMPARE(liste.texteChoisi(), QString());
}

// The names are sorted to a, b, c, so row 1 is "b" and row 2 is "c". Choosing again replaces the
// selection rather than adding to it, -1 clears it, and row 3 is past the last row, so nothing
// ends up chosen.
void TestListeNoms::choisit() {
    ListeNoms liste(ModeleNoms::Trie);
    liste.modele()->ajoute(R{QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")});
    liste.choisit(1);
    QCOMPARE(liste.ligneChoisie(), 1);
    QCOMPARE(liste.texteChoisi(), QStringLiteral("b"));
    QCOMPARE(liste.selectionModel()->selectedIndexes().size(), 1);
    liste.choisit(2);
    QCOMPARE(liste.texteChoisi(), QStringLiteral("c"));
    QCOMPARE(liste.selectionModel()->selectedIndexes().size(), 1);
    liste.choisit(-1);
    QCOMPARE(liste.ligneChoisie(), -1);
    QVERIFY(liste.selectionModel()->selectedIndexes().isEmpty());
    liste.choisit(3);
    QCOMPARE(liste.ligneChoisie(), -1);
}

// A row that is only current, set with NoUpdate so it is not selected, does not count as chosen.
void TestListeNoms::ligneCouranteNonSelectionneeNEstPasChoisie() {
    ListeNoms liste(ModeleNoms::Trie);
    liste.modele()->ajoute(R{QStringLiteral("a"), QStringLiteral("b")});
    liste.selectionModel()->setCurrentIndex(liste.modele()->index(1),
                                            QItemSelectionModel::NoUpdate);
    QCOMPARE(liste.ligneChoisie(), -1);
    QCOMPARE(liste.texteChoisi(), QString());
}

// "d" is row 1 of b, d; inserting "a" before it moves it to row 2, and the choice moves with it,
// while "e" goes after it and changes nothing.
void TestListeNoms::leChoixSuitSonNom() {
    ListeNoms liste(ModeleNoms::Trie);
    liste.modele()->ajoute(R{QStringLiteral("b"), QStringLiteral("d")});
    liste.choisit(1);
    liste.modele()->insere(QStringLiteral("a"));
    QCOMPARE(liste.ligneChoisie(), 2);
    QCOMPARE(liste.texteChoisi(), QStringLiteral("d"));
    liste.modele()->insere(QStringLiteral("e"));
    QCOMPARE(liste.texteChoisi(), QStringLiteral("d"));
}

// Removing the chosen row does not pass the choice to the next row, and emptying the model clears
// it too.
void TestListeNoms::retirerLaLigneChoisieNeChoisitRien() {
    ListeNoms liste(ModeleNoms::Trie);
    liste.modele()->ajoute(R{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    liste.choisit(1);
    liste.modele()->retire(1);
    QCOMPARE(liste.ligneChoisie(), -1);
    liste.choisit(0);
    liste.modele()->vide();
    QCOMPARE(liste.ligneChoisie(), -1);
}

// A thousand rows in a view 150 pixels high, so the scroll bar has a range to test.
void TestListeNoms::unPasDeDefilementEstUneLigne() {
    ListeNoms liste(ModeleNoms::Trie);
    QStringList noms;
    for (int i = 0; i < 1000; ++i)
        noms << QStringLiteral("nom %1").arg(i);
    liste.modele()->ajoute(noms);
    liste.resize(200, 150);
    liste.show();
    QVERIFY(QTest::qWaitForWindowExposed(&liste));
    const int ligne = liste.visualRect(liste.modele()->index(0)).height();
    QVERIFY(ligne > 0);
    QCOMPARE(liste.verticalScrollBar()->singleStep(), ligne);
    // The last line can be brought into view, and no further.
    liste.scrollToBottom();
    const QRect derniere = liste.visualRect(liste.modele()->index(999));
    // QRect::bottom() is inclusive, so a last row flush with the viewport ends at height - 1.
    QCOMPARE(derniere.bottom(), liste.viewport()->height() - 1);
}

// The long name comes either within the first list given to ajoute or through insere into a filled
// list.
void TestListeNoms::unNomTresLongNEstDessineQuEnPartie_data() {
    QTest::addColumn<bool>("insere");
    QTest::newRow("avec toute la liste") << false;
    QTest::newRow("ajouté à la liste") << true;
}

// A name of megabytes is laid out in the time of a short one: the view gets
// its beginning, while the list keeps the whole name.
void TestListeNoms::unNomTresLongNEstDessineQuEnPartie() {
    QFETCH(bool, insere);
    // "Élève " is 6 characters, so the name is 4,200,000 characters long.
    const QString nom = QStringLiteral("Élève ").repeated(700000);
    ListeNoms liste(ModeleNoms::Trie);
    if (insere) {
        liste.modele()->ajoute(R{QStringLiteral("z"), QStringLiteral("a")});
        // Among a and z, the name beginning with É sorts between them, at row 1.
        QCOMPARE(liste.modele()->insere(nom), 1);
    } else {
        liste.modele()->ajoute(R{QStringLiteral("z"), nom, QStringLiteral("a")});
    }
    liste.resize(200, 150);
    liste.show();
    QVERIFY(QTest::qWaitForWindowExposed(&liste));
    // grab() paints the whole view, so a slow layout of the long name would show here.
    QVERIFY(!liste.grab().isNull());
    // The shown text is the first LongueurAffichee characters followed by an ellipsis, U+2026.
    const QString affiche = nom.left(Texte::LongueurAffichee) + QChar(0x2026);
    const QModelIndex ligne = liste.modele()->index(1);
    QCOMPARE(liste.modele()->data(ligne).toString(), affiche);
    QCOMPARE(liste.modele()->data(ligne, Qt::AccessibleTextRole).toString(), affiche);
    QCOMPARE(liste.modele()->texte(1), nom);
    liste.choisit(1);
    QCOMPARE(liste.texteChoisi(), nom);
    // A name goes to its place among the whole names, not their beginnings.
    const QString debut = nom.left(2 * Texte::LongueurAffichee);
    // debut and nom have the same shown text, so only the whole names set them apart; debut is a
    // prefix of nom and sorts before it, at row 1, pushing nom to row 2.
    QCOMPARE(liste.modele()->insere(debut), 1);
    QCOMPARE(liste.modele()->noms(), (R{QStringLiteral("a"), debut, nom, QStringLiteral("z")}));
}

QTEST_MAIN(TestListeNoms)
#include "TestListeNoms.moc"
