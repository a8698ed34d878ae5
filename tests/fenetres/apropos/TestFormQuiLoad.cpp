/*
 * Checks the about box: its frameless layout and sizes when opened from the help menu, and that
 * the main window keeps a single instance of it. It also checks that a left click with Shift, Ctrl
 * and Alt on the logo text shows a message box only when the uppercase rubrique and its GLOU GLOU
 * category are selected. Any other press on the logo text closes the box, while presses on the
 * version label or the border do not. The catalogue holds two rubriques that differ only by case,
 * so that case can be tested.
 */
#include "BancPrincipal.h"
#include "bureau/Dialogues.h"
#include "fenetres/apropos/FormQuiLoad.h"
#include "fenetres/principale/FeuillePrincipale.h"

#include <QAction>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QtTest>

namespace {
// Two rubriques differ only by case; the uppercase one has two categories, and the other has only
// GLOU GLOU.
const QList<QStringList> Catalogue{
    {QStringLiteral("RAT SUR TOIT"), QStringLiteral("GLOU GLOU")},
    {QStringLiteral("RAT SUR TOIT"), QStringLiteral("Autre")},
    {QStringLiteral("Rat sur toit"), QStringLiteral("GLOU GLOU")},
};
// The recorded message box text expected when the combination succeeds.
const QString Astuce = QStringLiteral(
    "???????????????????????????|0|comment avez vous fait pour trouver cette astuce geniale");
} // namespace

class TestFormQuiLoad : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void contenu();
    void unSeulExemplaire();
    void combinaison_data();
    void combinaison();
    void lAstuceLaisseLaBoiteOuverte();
    void unePressionSurLaVersionNeFermePas();
};

void TestFormQuiLoad::contenu() {
    BancPrincipal banc;
    banc.demarre({});
    banc.feuille->findChild<QAction*>(QStringLiteral("MenuAideApropos"))->trigger();
    auto* boite = banc.feuille->findChild<FormQuiLoad*>(QStringLiteral("FormQuiLoad"));
    QVERIFY(boite);
    QVERIFY(boite->isVisible());
    QVERIFY(boite->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(boite->Ver->text(), QStringLiteral("Rangix version 1.00.970 pour Windows 95"));
    // Sizes and positions come from the design in pixels; the border leaves 8 pixels on the left,
    // on the right and below (515 - 16 = 499, 197 - 8 = 189).
    QCOMPARE(boite->size(), QSize(515, 197));
    QCOMPARE(boite->Bordure->geometry(), QRect(8, 0, 499, 189));
    QCOMPARE(boite->Ver->geometry(), QRect(8, 16, 489, 33));
    QCOMPARE(boite->TexteLogo->geometry(), QRect(8, 56, 481, 121));
    // Both texts fit their labels.
    QVERIFY(QFontMetrics(boite->Ver->font()).horizontalAdvance(boite->Ver->text()) <=
            boite->Ver->width());
    // The logo text must fit its 121-pixel height at its 481-pixel width; the computed height is
    // printed on failure.
    QVERIFY2(boite->TexteLogo->heightForWidth(481) <= 121,
             qPrintable(QString::number(boite->TexteLogo->heightForWidth(481))));
    // After a resize the border follows the new size with the same margins: 400 - 16 = 384 and 150
    // - 8 = 142.
    boite->resize(400, 150);
    QCOMPARE(boite->Bordure->geometry(), QRect(8, 0, 384, 142));
}

void TestFormQuiLoad::unSeulExemplaire() {
    BancPrincipal banc;
    banc.demarre({});
    // Asking twice for the box returns the same object, and only one child of that type is left
    // under the main window.
    FormQuiLoad* premiere = banc.feuille->AfficheAPropos();
    FormQuiLoad* seconde = banc.feuille->AfficheAPropos();
    QCOMPARE(premiere, seconde);
    QCOMPARE(banc.feuille->findChildren<FormQuiLoad*>().size(), 1);
}

void TestFormQuiLoad::combinaison_data() {
    QTest::addColumn<Qt::MouseButton>("bouton");
    QTest::addColumn<Qt::KeyboardModifiers>("touches");
    QTest::addColumn<int>("rubrique");
    QTest::addColumn<int>("categorie");
    QTest::addColumn<bool>("astuce");
    const Qt::KeyboardModifiers trois = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    // Rubriques in order: "Rat sur toit", "RAT SUR TOIT".
    QTest::newRow("la combinaison") << Qt::LeftButton << trois << 1 << 1 << true;
    QTest::newRow("bouton droit") << Qt::RightButton << trois << 1 << 1 << false;
    QTest::newRow("bouton du milieu") << Qt::MiddleButton << trois << 1 << 1 << false;
    QTest::newRow("sans Alt") << Qt::LeftButton
                              << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier) << 1
                              << 1 << false;
    QTest::newRow("sans Maj") << Qt::LeftButton
                              << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier) << 1
                              << 1 << false;
    QTest::newRow("simple clic") << Qt::LeftButton << Qt::KeyboardModifiers() << 1 << 1 << false;
    // The lowercase rubrique has a single category, so its index is 0.
    QTest::newRow("rubrique en minuscules") << Qt::LeftButton << trois << 0 << 0 << false;
    // Category 0 of the uppercase rubrique is Autre.
    QTest::newRow("autre catégorie") << Qt::LeftButton << trois << 1 << 0 << false;
}

void TestFormQuiLoad::combinaison() {
    QFETCH(Qt::MouseButton, bouton);
    QFETCH(Qt::KeyboardModifiers, touches);
    QFETCH(int, rubrique);
    QFETCH(int, categorie);
    QFETCH(bool, astuce);
    BancPrincipal banc;
    banc.demarre(Catalogue);
    banc.feuille->choisit(ListesCatalogue::Rubriques, rubrique);
    banc.feuille->choisit(ListesCatalogue::Categories, categorie);
    QPointer<FormQuiLoad> boite = banc.feuille->AfficheAPropos();
    // A message box is expected only when the combination succeeds, so an OK answer is queued only
    // then.
    if (astuce)
        banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    QTest::mousePress(boite->TexteLogo, bouton, touches);
    QCOMPARE(banc.dialogues.messages(), astuce ? QStringList{Astuce} : QStringList());
    // When nothing is shown, the box must be destroyed; the guarded pointer is polled until it
    // turns null, since the deletion can come after the press returns.
    if (astuce)
        QVERIFY(boite->isVisible());
    else
        QTRY_VERIFY(boite.isNull());
    VERIFIE_DIALOGUES(banc);
}

void TestFormQuiLoad::lAstuceLaisseLaBoiteOuverte() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    banc.feuille->choisit(ListesCatalogue::Rubriques, 1);
    // Autre is listed first among this rubrique's categories, which is why index 1 is GLOU GLOU.
    QCOMPARE(banc.feuille->categorieCourante(), QStringLiteral("Autre"));
    banc.feuille->choisit(ListesCatalogue::Categories, 1);
    QPointer<FormQuiLoad> boite = banc.feuille->AfficheAPropos();
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    // Calls the press handler directly: arguments 1, 7 act like the combination and keep the box
    // open, while 1, 0 closes it without a second message.
    boite->TexteLogo_MouseDown(1, 7);
    QVERIFY(boite->isVisible());
    boite->TexteLogo_MouseDown(1, 0);
    QTRY_VERIFY(boite.isNull());
    QCOMPARE(banc.dialogues.messages(), QStringList{Astuce});
    VERIFIE_DIALOGUES(banc);
}

void TestFormQuiLoad::unePressionSurLaVersionNeFermePas() {
    BancPrincipal banc;
    banc.demarre({});
    QPointer<FormQuiLoad> boite = banc.feuille->AfficheAPropos();
    QTest::mousePress(boite->Ver, Qt::LeftButton);
    QTest::mousePress(boite->Bordure, Qt::RightButton);
    // Lets queued events run, so that any close triggered by the presses would take effect before
    // the checks.
    QCoreApplication::processEvents();
    QVERIFY(!boite.isNull());
    QVERIFY(boite->isVisible());
}

// Runs after each test function and fails it when the scripted dialogs still report problems,
// listed one per line.
void TestFormQuiLoad::cleanup() {
    const QStringList problemes = DialoguesScriptes::problemesRestants();
    QVERIFY2(problemes.isEmpty(), qPrintable(problemes.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestFormQuiLoad)
#include "TestFormQuiLoad.moc"
