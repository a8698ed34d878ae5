/*
 * Checks how the main window places its controls and scales its button fonts when it is resized.
 * Each control's exact place is a QRectF kept by DispositionPrincipale and read with placeLue,
 * while geometry() holds it rounded to pixels. The helpers resize the window by its outer or inner
 * size, then process events so the layout has run before anything is read. Tests cover worked
 * sizes against exact places, rules that hold at any size, font growth, the minimum size, a layout
 * that stops on a missing control, and the places set before the first layout.
 */
#include "BancPrincipal.h"
#include "bureau/Dessin.h"
#include "fenetres/principale/DispositionPrincipale.h"
#include "fenetres/principale/FeuillePrincipale.h"

#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

namespace {
using Places = QList<QRectF>;

// The controls in the order the layout places them.
const QStringList Ordre{QStringLiteral("Shape1"),
                        QStringLiteral("Shape2"),
                        QStringLiteral("Label3"),
                        QStringLiteral("Label1"),
                        QStringLiteral("ComboRubrique"),
                        QStringLiteral("ComboCategorie"),
                        QStringLiteral("Label2"),
                        QStringLiteral("ListeContenu"),
                        QStringLiteral("BouttonDeCommandPourChercherUnContenu"),
                        QStringLiteral("BoutonContenuAjout"),
                        QStringLiteral("BoutonContenuEfface"),
                        QStringLiteral("BoutonContenuAfficher"),
                        QStringLiteral("BoutonContenuExecuter"),
                        QStringLiteral("BoutonRubriqueAjout"),
                        QStringLiteral("BoutonRubriqueSuppr"),
                        QStringLiteral("BoutonCategorieAjout"),
                        QStringLiteral("BoutonCategorieSuppr")};

// These are the five content buttons stacked beside the content list. Boutons adds the four
// rubrique and category buttons, and all nine must share one font size.
const QStringList Colonne{
    QStringLiteral("BouttonDeCommandPourChercherUnContenu"), QStringLiteral("BoutonContenuAjout"),
    QStringLiteral("BoutonContenuEfface"), QStringLiteral("BoutonContenuAfficher"),
    QStringLiteral("BoutonContenuExecuter")};

const QStringList Boutons = Colonne + QStringList{QStringLiteral("BoutonRubriqueAjout"),
                                                  QStringLiteral("BoutonRubriqueSuppr"),
                                                  QStringLiteral("BoutonCategorieAjout"),
                                                  QStringLiteral("BoutonCategorieSuppr")};

// Aborts the whole run with qFatal when a name is missing, since every check below assumes the
// control exists.
QWidget& controle(const FeuillePrincipale& feuille, const QString& nom) {
    auto* c = feuille.findChild<QWidget*>(nom);
    if (!c)
        qFatal("contrôle absent : %s", qPrintable(nom));
    return *c;
}

QRectF lu(const FeuillePrincipale& feuille, const QString& nom) {
    return DispositionPrincipale::placeLue(controle(feuille, nom));
}

QString texte(const QRectF& r) {
    return QStringLiteral("%1, %2, %3 x %4")
        .arg(r.left())
        .arg(r.top())
        .arg(r.width())
        .arg(r.height());
}

// A tolerance of 0.01 per edge suits expected places written to three decimals, such as 283.333.
bool proches(const QRectF& a, const QRectF& b) {
    const qreal e = 0.01;
    return qAbs(a.left() - b.left()) < e && qAbs(a.top() - b.top()) < e &&
           qAbs(a.width() - b.width()) < e && qAbs(a.height() - b.height()) < e;
}

// At 96 dots per inch one pixel is 15 twips, so twips(380) gives 5700.
int twips(int pixels) {
    return qRound(Dessin::twips(pixels));
}

// Gives the window an outer size and lets the layout's runs happen.
void dimensionne(FeuillePrincipale& feuille, QSize exterieur) {
    // The frame's extra size is taken off so that the outer size becomes exactly exterieur.
    const QSize cadre = feuille.frameGeometry().size() - feuille.size();
    feuille.resize(exterieur - cadre);
    // Events are processed so that the layout has run before the caller reads any place.
    QCoreApplication::processEvents();
}

// The inner size W x H that the layout reads.
void dimensionneInterieur(FeuillePrincipale& feuille, QSize interieur) {
    // The menu bar's height is added because the layout works on the central widget below it;
    // exempleDuDessin checks that this size equals interieur.
    feuille.resize(interieur + QSize(0, feuille.menuBar()->height()));
    QCoreApplication::processEvents();
}
} // namespace

class TestDispositionPrincipale : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void exempleDuDessin_data();
    void exempleDuDessin();
    void invariants_data();
    void invariants();
    void agranditLesPolicesAvecLaFenetre();
    void minimum_data();
    void minimum();
    void uneErreurArreteLaDispositionSansMessage();
    void lesPlacesDuDessinServentJusquALaPremiereDisposition();
};

// Each row gives the inner size, the label and combo heights forced before sizing, the 17 expected
// places in Ordre's order, and the button font size in points.
void TestDispositionPrincipale::exempleDuDessin_data() {
    QTest::addColumn<QSize>("interieur");
    QTest::addColumn<int>("hauteurEtiquettes");
    QTest::addColumn<int>("hauteurListes");
    QTest::addColumn<Places>("places");
    QTest::addColumn<qreal>("police");

    // Label heights of 25, drop-down list heights of 26; the content list keeps
    // the height it is given.
    const Places exemple{{8, 8, 409, 164},
                         {8, 180, 409, 172},
                         {16, 16, 196.5, 25},
                         {212.5, 16, 196.5, 25},
                         {16, 41, 196.5, 26},
                         {212.5, 41, 196.5, 26},
                         {16, 188, 283.333, 25},
                         {16, 213, 283.333, 131},
                         {307.333, 213, 101.667, 19.8},
                         {307.333, 240.8, 101.667, 19.8},
                         {307.333, 268.6, 101.667, 19.8},
                         {307.333, 296.4, 101.667, 19.8},
                         {307.333, 324.2, 101.667, 19.8},
                         {65.125, 93, 98.25, 19.8},
                         {65.125, 120.8, 98.25, 19.8},
                         {261.625, 93, 98.25, 19.8},
                         {261.625, 120.8, 98.25, 19.8}};
    // At 425 x 360, Shape1 is 409 wide (425 - 16) and 164 high (360 / 2 - 16), and each upper
    // label is (409 - 16) / 2 = 196.5 wide. The column buttons are (131 - 32) / 5 = 19.8 high and
    // 27.8 apart, so the last ends at 344, the list's bottom. Each upper button is half its label,
    // 98.25 wide, and starts a quarter in, at 16 + 49.125 = 65.125.
    QTest::newRow("425 x 360") << QSize(425, 360) << 25 << 26 << exemple << 8.578;
    // The same rules at 600 x 480 give Shape1 584 x 224 and buttons (191 - 32) / 5 = 31.8 high,
    // and the font grows to about 14.967 points.
    QTest::newRow("600 x 480") << QSize(600, 480) << 25 << 26
                               << Places{{8, 8, 584, 224},        {8, 240, 584, 232},
                                         {16, 16, 284, 25},       {300, 16, 284, 25},
                                         {16, 41, 284, 26},       {300, 41, 284, 26},
                                         {16, 248, 400, 25},      {16, 273, 400, 191},
                                         {424, 273, 160, 31.8},   {424, 312.8, 160, 31.8},
                                         {424, 352.6, 160, 31.8}, {424, 392.4, 160, 31.8},
                                         {424, 432.2, 160, 31.8}, {87, 93, 142, 31.8},
                                         {87, 132.8, 142, 31.8},  {371, 93, 142, 31.8},
                                         {371, 132.8, 142, 31.8}}
                               << 14.967;
    // Drop-down lists 4 pixels higher push the upper buttons 8 pixels down.
    Places hautes = exemple;
    hautes[4].setHeight(30);
    hautes[5].setHeight(30);
    // Indices 13 to 16 are the four rubrique and category buttons, the only places the combo
    // height moves.
    for (qsizetype i = 13; i < hautes.size(); ++i)
        hautes[i].translate(0, 8);
    QTest::newRow("listes plus hautes") << QSize(425, 360) << 25 << 30 << hautes << 8.578;
}

void TestDispositionPrincipale::exempleDuDessin() {
    QFETCH(QSize, interieur);
    QFETCH(int, hauteurEtiquettes);
    QFETCH(int, hauteurListes);
    QFETCH(Places, places);
    QFETCH(qreal, police);
    BancPrincipal banc;
    banc.demarre({});
    FeuillePrincipale& f = *banc.feuille;
    // Label and combo heights are fixed before sizing because the places below them are computed
    // from these heights.
    for (const char* nom : {"Label3", "Label1", "Label2"}) {
        QWidget& c = controle(f, QString::fromLatin1(nom));
        QRectF r = DispositionPrincipale::placeLue(c);
        r.setHeight(hauteurEtiquettes);
        DispositionPrincipale::fixePlace(c, r);
    }
    for (const char* nom : {"ComboRubrique", "ComboCategorie"}) {
        QWidget& c = controle(f, QString::fromLatin1(nom));
        QRectF r = DispositionPrincipale::placeLue(c);
        r.setHeight(hauteurListes);
        DispositionPrincipale::fixePlace(c, r);
    }
    dimensionneInterieur(f, interieur);
    QCOMPARE(f.centralWidget()->size(), interieur);

    for (qsizetype i = 0; i < Ordre.size(); ++i) {
        const QRectF obtenu = lu(f, Ordre[i]);
        QVERIFY2(proches(obtenu, places[i]),
                 qPrintable(Ordre[i] + QStringLiteral(" : ") + texte(obtenu) +
                            QStringLiteral(" au lieu de ") + texte(places[i])));
        // On the screen, the exact place's edges rounded.
        const QRect ecran = controle(f, Ordre[i]).geometry();
        QCOMPARE(ecran.left(), qRound(places[i].left()));
        // The right edge is rounded on its own rather than the width: 307.333 + 101.667 gives left
        // 307 and right 409, a width of 102.
        QCOMPARE(ecran.x() + ecran.width(), qRound(places[i].left() + places[i].width()));
    }
    // A tolerance of 0.001 matches the three decimals of the expected point size.
    for (const QString& nom : Boutons)
        QVERIFY2(qAbs(controle(f, nom).font().pointSizeF() - police) < 0.001,
                 qPrintable(nom + QLatin1Char(' ') +
                            QString::number(controle(f, nom).font().pointSizeF())));
    VERIFIE_DIALOGUES(banc);
}

// Outer sizes range from the 380 x 380 minimum to one larger than the screen, plus a maximized
// window whose size comes from the screen.
void TestDispositionPrincipale::invariants_data() {
    QTest::addColumn<QSize>("exterieur");
    QTest::addColumn<bool>("maximisee");
    QTest::newRow("minimum") << QSize(380, 380) << false;
    QTest::newRow("dessin") << QSize(437, 440) << false;
    QTest::newRow("large et bas") << QSize(777, 391) << false;
    QTest::newRow("étroit et haut") << QSize(383, 713) << false;
    QTest::newRow("plus grand que l'écran") << QSize(1301, 977) << false;
    QTest::newRow("maximisée") << QSize() << true;
}

void TestDispositionPrincipale::invariants() {
    QFETCH(QSize, exterieur);
    QFETCH(bool, maximisee);
    BancPrincipal banc;
    banc.demarre({});
    FeuillePrincipale& f = *banc.feuille;
    if (maximisee) {
        f.showMaximized();
        // QTRY_VERIFY keeps processing events until the window reports itself maximized.
        QTRY_VERIFY(f.isMaximized());
        QCoreApplication::processEvents();
        QCOMPARE(f.frameGeometry().size(), f.screen()->availableGeometry().size());
    } else {
        dimensionne(f, exterieur);
        QCOMPARE(f.frameGeometry().size(), exterieur);
    }
    const int W = f.centralWidget()->width();

    const QRectF liste = lu(f, QStringLiteral("ListeContenu"));
    const QRectF dernier = lu(f, Colonne.last());
    // At any size the column spans the list exactly: the first top sits on the list's top, the
    // last bottom on its bottom, and each button is (list height - 32) / 5 high, leaving four gaps
    // of 8. On screen a height may differ by one pixel after rounding both edges.
    QVERIFY(qAbs(dernier.bottom() - liste.bottom()) < 1e-6);
    QCOMPARE(controle(f, Colonne.last()).geometry().bottom(),
             controle(f, QStringLiteral("ListeContenu")).geometry().bottom());
    QCOMPARE(lu(f, Colonne.first()).top(), liste.top());
    for (const QString& nom : Colonne) {
        QVERIFY(qAbs(lu(f, nom).height() - (liste.height() - 32) / 5) < 1e-6);
        QVERIFY(qAbs(controle(f, nom).height() - (liste.height() - 32) / 5) <= 1);
        // QRect::right() is one less than the edge, hence the + 1. The buttons and the category
        // combo end 16 from the right, the two shapes 8.
        QCOMPARE(controle(f, nom).geometry().right() + 1, W - 16);
    }
    for (const char* nom : {"Shape1", "Shape2"})
        QCOMPARE(controle(f, QString::fromLatin1(nom)).geometry().right() + 1, W - 8);
    QCOMPARE(controle(f, QStringLiteral("ComboCategorie")).geometry().right() + 1, W - 16);

    const qreal police = controle(f, QStringLiteral("BoutonContenuAjout")).font().pointSizeF();
    for (const QString& nom : Boutons)
        QCOMPARE(controle(f, nom).font().pointSizeF(), police);
    VERIFIE_DIALOGUES(banc);
}

// Widening from 400 to 900 at a fixed height of 450 must enlarge the button font, with all nine
// buttons at the same new size.
void TestDispositionPrincipale::agranditLesPolicesAvecLaFenetre() {
    BancPrincipal banc;
    banc.demarre({});
    FeuillePrincipale& f = *banc.feuille;
    dimensionne(f, QSize(400, 450));
    const qreal etroite = f.BoutonContenuAjout->font().pointSizeF();
    dimensionne(f, QSize(900, 450));
    const qreal large = f.BoutonContenuAjout->font().pointSizeF();
    QVERIFY2(large > etroite, qPrintable(QStringLiteral("%1 puis %2").arg(etroite).arg(large)));
    for (const QString& nom : Boutons)
        QCOMPARE(controle(f, nom).font().pointSizeF(), large);
}

void TestDispositionPrincipale::minimum_data() {
    QTest::addColumn<QSize>("demande");
    QTest::addColumn<QSize>("obtenu");
    // 5700 twips are 380 pixels here.
    QTest::newRow("trop bas") << QSize(500, 333) << QSize(500, 380);
    QTest::newRow("trop étroit") << QSize(200, 450) << QSize(380, 450);
    QTest::newRow("trop petit des deux côtés") << QSize(100, 100) << QSize(380, 380);
    // 5000 / 15 is integer division, 333 pixels, which is below the 380 minimum.
    QTest::newRow("5000 twips de haut") << QSize(437, 5000 / 15) << QSize(437, 380);
    QTest::newRow("juste au minimum") << QSize(380, 380) << QSize(380, 380);
}

// The twips conversions assume 96 dots per inch, so that is checked first. A smaller request is
// raised to 380 pixels in each dimension, and the layout must match the final size: Shape1 at (8,
// 8, W - 16, H / 2 - 16) with halves kept, and the last column button ending with the list.
void TestDispositionPrincipale::minimum() {
    QFETCH(QSize, demande);
    QFETCH(QSize, obtenu);
    QCOMPARE(Dessin::pointsParPouce(), 96.0);
    BancPrincipal banc;
    banc.demarre({});
    FeuillePrincipale& f = *banc.feuille;
    dimensionne(f, demande);
    // QTRY_COMPARE waits because the size may be raised only after further events.
    QTRY_COMPARE(f.frameGeometry().size(), obtenu);
    QCOMPARE(twips(obtenu.height()) >= DispositionPrincipale::MinimumTwips, true);
    // Laid out at the size it ends with.
    const int W = f.centralWidget()->width();
    const int H = f.centralWidget()->height();
    QCOMPARE(lu(f, QStringLiteral("Shape1")), QRectF(8, 8, W - 16, H / 2.0 - 16));
    QCOMPARE(controle(f, QStringLiteral("BoutonContenuExecuter")).geometry().bottom(),
             controle(f, QStringLiteral("ListeContenu")).geometry().bottom());
    VERIFIE_DIALOGUES(banc);
}

// Deleting Label2 makes the layout stop at the content list. Controls placed before it in Ordre,
// such as Shape1 and ComboCategorie, follow the new width. The list, the later buttons and the
// font keep their earlier values, and no message box opens.
void TestDispositionPrincipale::uneErreurArreteLaDispositionSansMessage() {
    BancPrincipal banc;
    banc.demarre({});
    FeuillePrincipale& f = *banc.feuille;
    // Without its title the content list cannot be placed.
    delete f.findChild<QWidget*>(QStringLiteral("Label2"));
    const QRect liste = controle(f, QStringLiteral("ListeContenu")).geometry();
    const QRect bouton = f.BoutonRubriqueAjout->geometry();
    const qreal police = f.BoutonContenuAjout->font().pointSizeF();
    dimensionne(f, QSize(700, 500));
    QCOMPARE(f.frameGeometry().size(), QSize(700, 500));
    const int W = f.centralWidget()->width();
    QCOMPARE(controle(f, QStringLiteral("Shape1")).width(), W - 16);
    QCOMPARE(controle(f, QStringLiteral("ComboCategorie")).geometry().right() + 1, W - 16);
    QCOMPARE(controle(f, QStringLiteral("ListeContenu")).geometry(), liste);
    QCOMPARE(f.BoutonRubriqueAjout->geometry(), bouton);
    QCOMPARE(f.BoutonContenuAjout->font().pointSizeF(), police);
    VERIFIE_DIALOGUES(banc);
}

// The window is built directly rather than through demarre. Before it is shown, its controls sit
// at their twips places converted at 15 per pixel, e.g. 240 / 15 = 16 and 4215 / 15 = 281, with an
// 11.25 point font. The first layout after show replaces both.
void TestDispositionPrincipale::lesPlacesDuDessinServentJusquALaPremiereDisposition() {
    BancPrincipal banc;
    FeuillePrincipale f;
    // 240, 3000, 4215 x 375 twips; 4560, 3840, 1575 x 375.
    QCOMPARE(controle(f, QStringLiteral("Label2")).geometry(), QRect(16, 200, 281, 25));
    QCOMPARE(f.BoutonContenuAjout->geometry(), QRect(304, 256, 105, 25));
    QCOMPARE(f.BoutonContenuAjout->font().pointSizeF(), 11.25);
    f.show();
    QCoreApplication::processEvents();
    QCOMPARE(lu(f, QStringLiteral("Shape1")).width(), f.centralWidget()->width() - 16.0);
    QVERIFY(f.BoutonContenuAjout->font().pointSizeF() != 11.25);
}

void TestDispositionPrincipale::cleanup() {
    const QStringList problemes = DialoguesScriptes::problemesRestants();
    QVERIFY2(problemes.isEmpty(), qPrintable(problemes.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestDispositionPrincipale)
#include "TestDispositionPrincipale.moc"
