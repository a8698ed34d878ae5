/*
 * Checks how the program's windows are drawn: design font families resolve to their substitutes
 * with the same metrics, each window passes the drawing checks, and the main window does so at
 * several sizes. It also checks that the window inspector finds cut or covered texts and
 * overflowing controls, and that twip measurements scale with the screen's resolution. Each test
 * builds its own BancPrincipal, and the window tests start it on the small Catalogue so the main
 * window has records to show. cleanup runs after every test function and fails it if the scripted
 * dialogs still report problems.
 */
#include "BancPrincipal.h"
#include "InspecteurFenetre.h"
#include "bureau/Dessin.h"
#include "fenetres/apropos/FormQuiLoad.h"
#include "fenetres/contenu/FeuilleAffichage.h"
#include "fenetres/principale/FeuillePrincipale.h"

#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {
// A category record followed by one full content record, enough for the main window's lists to be
// filled.
const QList<QStringList> Catalogue{
    {QStringLiteral("Jeux"), QStringLiteral("Action")},
    {QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Doom"),
     QStringLiteral("doom.exe"), QStringLiteral("D:\\doom.wad"), QString(), QStringLiteral("CD 1")},
};
} // namespace

// Every window at its designed size, as a user sees it with the fonts the
// program installs.
class TestDessinDesFenetres : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void policesDuDessin_data();
    void policesDuDessin();
    void policeParDefaut();
    void textesEtBords_data();
    void textesEtBords();
    void lInspecteurVoitUnTexteCoupe();
    void lesTwipsSuiventLaResolution();
};

void TestDessinDesFenetres::policesDuDessin_data() {
    // Each design font family is paired with the family the font system must resolve it to in the
    // test environment.
    QTest::addColumn<QString>("famille");
    QTest::addColumn<QString>("remplacante");
    QTest::newRow("MS Sans Serif") << "MS Sans Serif"
                                   << "Liberation Sans";
    QTest::newRow("Arial") << "Arial"
                           << "Liberation Sans";
    QTest::newRow("Times New Roman") << "Times New Roman"
                                     << "Liberation Serif";
}

void TestDessinDesFenetres::policesDuDessin() {
    QFETCH(QString, famille);
    QFETCH(QString, remplacante);
    BancPrincipal banc;
    // Dessin::police must return a font whose resolved family is the substitute and whose text
    // width matches the substitute's at the same 12-point size, so widths measured in the design
    // come out the same.
    const QFont police = Dessin::police(famille, 12);
    QCOMPARE(QFontInfo(police).family(), remplacante);
    // Same metrics as the stand-in at the same size.
    QFont liberation(remplacante);
    liberation.setPointSizeF(12);
    QCOMPARE(QFontMetrics(police).horizontalAdvance(QStringLiteral("---Nom du fichier")),
             QFontMetrics(liberation).horizontalAdvance(QStringLiteral("---Nom du fichier")));
}

void TestDessinDesFenetres::policeParDefaut() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    // Once the bench has started, the application-wide font is the design default at 8 points.
    QCOMPARE(QApplication::font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(QApplication::font().pointSizeF(), 8.0);
    // A control the design gives no font.
    const auto* liste = banc.feuille->findChild<QWidget*>(QStringLiteral("ListeContenu"));
    // The requested family is not installed under that name, so the control resolves to the sans
    // substitute while keeping the 8-point size.
    QCOMPARE(QFontInfo(liste->font()).family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(liste->font().pointSizeF(), 8.0);
}

void TestDessinDesFenetres::textesEtBords_data() {
    QTest::addColumn<QString>("fenetre");
    QTest::addColumn<QSize>("taille");
    // An invalid QSize keeps the main window at its designed size; the next two rows check its
    // layout at the minimum size and enlarged.
    QTest::newRow("principale") << "principale" << QSize();
    QTest::newRow("principale au minimum") << "principale" << QSize(380, 380);
    QTest::newRow("principale agrandie") << "principale" << QSize(1000, 750);
    QTest::newRow("saisie") << "saisie" << QSize();
    QTest::newRow("affichage") << "affichage" << QSize();
    QTest::newRow("à propos") << "apropos" << QSize();
}

void TestDessinDesFenetres::textesEtBords() {
    QFETCH(QString, fenetre);
    QFETCH(QSize, taille);
    BancPrincipal banc;
    banc.demarre(Catalogue);
    FeuillePrincipale& principale = *banc.feuille;
    if (fenetre == QLatin1String("principale")) {
        if (taille.isValid())
            principale.resize(taille);
        // Lets the resize and the layout it triggers be handled before the drawing is checked.
        QCoreApplication::processEvents();
        VERIFIE_DESSIN(principale);
    } else if (fenetre == QLatin1String("saisie")) {
        // The entry window is reached through the Ajout button and must be visible once the click
        // returns.
        principale.BoutonContenuAjout->click();
        QWidget* saisie = principale.feuilleSaisie();
        QVERIFY(saisie && saisie->isVisible());
        VERIFIE_DESSIN(*saisie);
    } else if (fenetre == QLatin1String("affichage")) {
        // The display window is built directly on the main window and shown, without going through
        // Afficher.
        FeuilleAffichage affichage(principale);
        affichage.show();
        VERIFIE_DESSIN(affichage);
    } else {
        FormQuiLoad* boite = principale.AfficheAPropos();
        VERIFIE_DESSIN(*boite);
    }
    VERIFIE_DIALOGUES(banc);
}

void TestDessinDesFenetres::lInspecteurVoitUnTexteCoupe() {
    BancPrincipal banc;
    // A 200 x 100 window holds controls placed so that each inspector finding occurs: a label far
    // narrower than its text, a button sticking out on the right (150 + 100 = 250 > 200), a
    // neighbour that only touches that button's left edge (120 + 30 = 150), and a label partly
    // covered by a button laid over it (110..140 inside 100..195).
    QWidget fenetre;
    fenetre.resize(200, 100);
    auto* etiquette = new QLabel(QStringLiteral("Une légende bien trop longue"), &fenetre);
    etiquette->setObjectName(QStringLiteral("Etiquette"));
    etiquette->setGeometry(10, 10, 40, 20);
    auto* bouton = new QPushButton(QStringLiteral("Recherche"), &fenetre);
    bouton->setObjectName(QStringLiteral("Bouton"));
    bouton->setGeometry(150, 50, 100, 30);
    auto* voisin = new QPushButton(QStringLiteral("OK"), &fenetre);
    voisin->setObjectName(QStringLiteral("Voisin"));
    voisin->setGeometry(120, 50, 30, 30);
    auto* dessous = new QLabel(QStringLiteral("Couverte"), &fenetre);
    dessous->setObjectName(QStringLiteral("Couverte"));
    dessous->setGeometry(100, 10, 95, 20);
    auto* dessus = new QPushButton(QStringLiteral("X"), &fenetre);
    dessus->setObjectName(QStringLiteral("Dessus"));
    dessus->setGeometry(110, 10, 30, 20);
    fenetre.show();
    const QStringList coupes = InspecteurFenetre::textesCoupes(fenetre);
    // Exactly two cut texts are expected: one names the narrow label with its full text, and one
    // says a text lies under Dessus.
    QCOMPARE(coupes.size(), 2);
    // The label's entry is accepted in either the first or the second position.
    QVERIFY2(coupes[0].startsWith(QStringLiteral("Etiquette « Une légende bien trop longue »")) ||
                 coupes[1].startsWith(QStringLiteral("Etiquette")),
             qPrintable(coupes.join(QLatin1Char('\n'))));
    QVERIFY2(coupes.join(QLatin1Char('\n')).contains(QStringLiteral("texte sous Dessus")),
             qPrintable(coupes.join(QLatin1Char('\n'))));
    // Only the button whose right edge passes the window's width is reported, with its geometry
    // and the window's size.
    QCOMPARE(InspecteurFenetre::controlesDebordants(fenetre),
             QStringList{QStringLiteral("Bouton : 150, 50, 100 x 30 hors de 200 x 100")});
    // Shrinking the label's font to fit its text must bring it below the application font.
    Dessin::ajustePolice(*etiquette);
    QVERIFY(etiquette->font().pointSizeF() < QApplication::font().pointSizeF());
}

void TestDessinDesFenetres::lesTwipsSuiventLaResolution() {
    BancPrincipal banc;
    // Twips are 1/1440 inch, so 1440 twips make as many pixels as the screen has logical dots per
    // inch; at 96 dpi, for example, pixels(1440) is 96 and twips(96) is 1440.0.
    const qreal ppp = QGuiApplication::primaryScreen()->logicalDotsPerInch();
    QCOMPARE(Dessin::pointsParPouce(), ppp);
    QCOMPARE(Dessin::pixels(1440), qRound(ppp));
    QCOMPARE(Dessin::twips(ppp), 1440.0);
    // Expected pixels are truncated, not rounded: at 96 dpi, 3135 twips give 3135 * 96 / 1440 =
    // 209, and 6555 twips give 437.
    const auto p = [ppp](int twips) { return static_cast<int>(twips * ppp / 1440); };
    FeuillePrincipale feuille;
    // The main window's combo box and width are laid out from design twips converted at the
    // current resolution.
    QCOMPARE(feuille.ComboRubrique->geometry(), QRect(p(240), p(720), p(3135), p(390)));
    QCOMPARE(feuille.width(), p(6555));
}

// Runs after each test function and fails it when the scripted dialogs still report problems,
// listed one per line.
void TestDessinDesFenetres::cleanup() {
    const QStringList problemes = DialoguesScriptes::problemesRestants();
    QVERIFY2(problemes.isEmpty(), qPrintable(problemes.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestDessinDesFenetres)
#include "TestDessinDesFenetres.moc"
