#include "bureau/ListeUniforme.h"

#include <QScrollBar>
#include <QStringListModel>
#include <QTest>

namespace {
QStringList lignes(int nombre) {
    QStringList l;
    for (int i = 0; i < nombre; ++i)
        l << QStringLiteral("\"Rubrique\"\"Catégorie\"\"Contenu %1\"").arg(i);
    return l;
}
} // namespace

// The list places its lines from their numbers: what it shows, where a click
// falls and where the keys lead must agree at every scroll.
class TestListeUniforme : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void chaqueLigneSeMontre_data();
    void chaqueLigneSeMontre();
    void lesTouchesMenentAuxLignes();
    void leDefilementSuitLeNombreDeLignes();

private:
    QStringListModel* m_modele = nullptr;
    ListeUniforme* m_liste = nullptr;
};

void TestListeUniforme::init() {
    m_liste = new ListeUniforme;
    m_modele = new QStringListModel(lignes(10000), m_liste);
    m_liste->setModel(m_modele);
    m_liste->resize(300, 200);
    m_liste->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_liste));
}

void TestListeUniforme::cleanup() {
    delete m_liste;
    m_liste = nullptr;
}

void TestListeUniforme::chaqueLigneSeMontre_data() {
    QTest::addColumn<int>("ligne");
    QTest::addColumn<int>("indication");
    const QList<std::pair<const char*, int>> indications{
        {"visible", QAbstractItemView::EnsureVisible},
        {"en haut", QAbstractItemView::PositionAtTop},
        {"en bas", QAbstractItemView::PositionAtBottom},
        {"au centre", QAbstractItemView::PositionAtCenter}};
    for (int ligne : {0, 1, 4999, 9998, 9999})
        for (const auto& [nom, indication] : indications)
            QTest::addRow("%d %s", ligne, nom) << ligne << indication;
}

void TestListeUniforme::chaqueLigneSeMontre() {
    QFETCH(int, ligne);
    QFETCH(int, indication);
    const QModelIndex index = m_modele->index(ligne);
    m_liste->scrollTo(index, static_cast<QAbstractItemView::ScrollHint>(indication));
    const QRect place = m_liste->visualRect(index);
    QVERIFY(m_liste->viewport()->rect().contains(place));
    QCOMPARE(m_liste->indexAt(place.center()), index);
    QCOMPARE(m_liste->indexAt(place.topLeft()), index);
    QCOMPARE(m_liste->indexAt(place.bottomLeft()), index);
    if (indication == QAbstractItemView::PositionAtTop && ligne < 9990)
        QCOMPARE(place.top(), 0);
    QTest::mouseClick(m_liste->viewport(), Qt::LeftButton, {}, place.center());
    QCOMPARE(m_liste->currentIndex(), index);
    QVERIFY(m_liste->selectionModel()->isSelected(index));
}

void TestListeUniforme::lesTouchesMenentAuxLignes() {
    m_liste->setFocus();
    m_liste->setCurrentIndex(m_modele->index(0));
    const auto va = [&](Qt::Key touche) {
        QTest::keyClick(m_liste, touche);
        const QModelIndex courant = m_liste->currentIndex();
        // The line the keys lead to is in sight.
        if (!m_liste->viewport()->rect().contains(m_liste->visualRect(courant)))
            return -1;
        return courant.row();
    };
    QCOMPARE(va(Qt::Key_Down), 1);
    QCOMPARE(va(Qt::Key_End), 9999);
    QCOMPARE(va(Qt::Key_Up), 9998);
    QCOMPARE(va(Qt::Key_Home), 0);
    const int page = va(Qt::Key_PageDown);
    // A page is the lines in sight, less one.
    const int enVue =
        m_liste->viewport()->height() / m_liste->visualRect(m_modele->index(0)).height();
    QCOMPARE(page, enVue - 1);
    QCOMPARE(va(Qt::Key_PageUp), 0);
}

void TestListeUniforme::leDefilementSuitLeNombreDeLignes() {
    const int hauteur = m_liste->visualRect(m_modele->index(0)).height();
    QVERIFY(hauteur > 0);
    QTRY_COMPARE(m_liste->verticalScrollBar()->maximum(),
                 10000 * hauteur - m_liste->viewport()->height());
    m_liste->scrollTo(m_modele->index(9999));
    m_modele->setStringList(lignes(3));
    QTRY_COMPARE(m_liste->verticalScrollBar()->maximum(), 0);
    QCOMPARE(m_liste->visualRect(m_modele->index(2)).top(), 2 * hauteur);
    QCOMPARE(m_liste->indexAt(QPoint(5, 3 * hauteur + 1)), QModelIndex());
}

QTEST_MAIN(TestListeUniforme)
#include "TestListeUniforme.moc"
