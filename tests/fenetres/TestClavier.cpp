#include "AttenteFiltre.h"
#include "BancPrincipal.h"
#include "CatalogueJeux.h"
#include "Contraste.h"
#include "archive/ModuleArchive.h"
#include "bureau/Dessin.h"
#include "bureau/MenuClavier.h"
#include "fenetres/apropos/FormQuiLoad.h"
#include "fenetres/contenu/FeuilleAffichage.h"
#include "fenetres/contenu/FeuilleSaisie.h"
#include "fenetres/principale/FeuillePrincipale.h"
#include "fenetres/recherche/FeuilleRecherche.h"
#include "fenetres/recherche/RechercheComplette.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QFocusFrame>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

namespace {
bool active(QWidget* fenetre) {
    fenetre->show();
    fenetre->raise();
    fenetre->activateWindow();
    return QTest::qWaitForWindowActive(fenetre);
}

// The window the row names, over the main window of the bench.
QWidget* ouvre(const QString& nom, BancPrincipal& banc, std::unique_ptr<QWidget>& garde) {
    FeuillePrincipale& principale = *banc.feuille;
    ModuleArchive::SelectionneElement(principale, QStringLiteral("Jeux"), QStringLiteral("Action"),
                                      QStringLiteral("Doom"));
    if (nom == QLatin1String("saisie")) {
        principale.BoutonContenuAjout->click();
        return principale.feuilleSaisie();
    }
    if (nom == QLatin1String("affichage")) {
        auto* affichage = new FeuilleAffichage(principale);
        garde.reset(affichage);
        affichage->Load();
        return affichage;
    }
    return &principale;
}

struct Touche {
    Qt::Key touche;
    Qt::KeyboardModifiers modificateurs;
};

Touche toucheDe(const QKeySequence& sequence) {
    const QKeyCombination combinaison = sequence[0];
    return {combinaison.key(), combinaison.keyboardModifiers()};
}

QString nomAccessible(QObject* objet) {
    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(objet);
    return interface ? interface->text(QAccessible::Name) : QString();
}
} // namespace

// Everything within reach of the keyboard: help, list menus, the about box,
// mnemonics, and where the focus is.
class TestClavier : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void f1OuvreLAide_data();
    void f1OuvreLAide();
    void laToucheMenuOuvreLeMenuDeLaListe_data();
    void laToucheMenuOuvreLeMenuDeLaListe();
    void echapFermeLAPropos();
    void lesMnemoniquesNeHeurtentRien_data();
    void lesMnemoniquesNeHeurtentRien();
    void chaqueMnemoniquePresseSonBouton_data();
    void chaqueMnemoniquePresseSonBouton();
    void lesMenusSOuvrentAuClavier_data();
    void lesMenusSOuvrentAuClavier();
    void leFocusSeVoit_data();
    void leFocusSeVoit();
};

void TestClavier::f1OuvreLAide_data() {
    QTest::addColumn<QString>("fenetre");
    QTest::newRow("principale") << "principale";
    QTest::newRow("saisie") << "saisie";
    QTest::newRow("recherche") << "recherche";
    QTest::newRow("affichage") << "affichage";
}

void TestClavier::f1OuvreLAide() {
    QFETCH(QString, fenetre);
    BancPrincipal banc;
    banc.demarre(CatalogueJeux);
    banc.dossier.ecrit(QStringLiteral("Rangix.Hlp"), "<p>Aide</p>");
    std::unique_ptr<QWidget> garde;
    QWidget* cible = fenetre == QLatin1String("recherche") ? banc.feuille->AfficheRecherche()
                                                           : ouvre(fenetre, banc, garde);
    QVERIFY(active(cible));
    banc.dialogues.accepteAide();
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : cible;
    QTest::keyClick(focus, Qt::Key_F1);
    QCOMPARE(banc.dialogues.boites().size(), 1);
    QCOMPARE(banc.dialogues.boites().at(0).sorte, DialoguesScriptes::Sorte::Aide);
    QCOMPARE(banc.dialogues.boites().at(0).prompt,
             banc.dossier.chemin(QStringLiteral("Rangix.Hlp")));
    VERIFIE_DIALOGUES(banc);
}

void TestClavier::laToucheMenuOuvreLeMenuDeLaListe_data() {
    QTest::addColumn<QString>("fenetre");
    QTest::addColumn<int>("touche");
    QTest::addColumn<int>("modificateurs");
    for (const char* fenetre : {"principale", "recherche", "approfondie"}) {
        QTest::addRow("%s, touche Menu", fenetre)
            << QString::fromLatin1(fenetre) << int(Qt::Key_Menu) << int(Qt::NoModifier);
        QTest::addRow("%s, Maj+F10", fenetre)
            << QString::fromLatin1(fenetre) << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }
}

void TestClavier::laToucheMenuOuvreLeMenuDeLaListe() {
    QFETCH(QString, fenetre);
    QFETCH(int, touche);
    QFETCH(int, modificateurs);
    BancPrincipal banc;
    banc.demarre(CatalogueJeux);
    FeuillePrincipale& principale = *banc.feuille;
    QAbstractItemView* liste = principale.ListeContenu;
    QMenu* menu = principale.Menucontenu;
    QWidget* cible = &principale;
    ModuleArchive::SelectionneElement(principale, QStringLiteral("Jeux"), QStringLiteral("Action"),
                                      QStringLiteral("Quake"));
    if (fenetre == QLatin1String("principale")) {
        QCOMPARE(principale.contenuCourant(), QStringLiteral("Quake"));
    } else if (fenetre == QLatin1String("recherche")) {
        FeuilleRecherche* recherche = principale.AfficheRecherche();
        recherche->NomRubriques->setText(QStringLiteral("j"));
        QVERIFY(attendRemise(recherche->filtre()));
        recherche->choisitLigne(1);
        liste = recherche->liste();
        menu = recherche->menu();
        cible = recherche;
    } else {
        RechercheComplette* recherche = principale.AfficheRechercheComplette();
        recherche->TexteARechercher->setText(QStringLiteral("d"));
        recherche->BouttonRecherCher->click();
        recherche->choisitLigne(1);
        liste = recherche->liste();
        menu = recherche->menu();
        cible = recherche;
    }
    QVERIFY(active(cible));
    liste->setFocus();
    const QModelIndex courant = liste->currentIndex();
    QVERIFY(courant.isValid());
    QCOMPARE(courant.row(), 1);
    QTest::keyClick(liste, static_cast<Qt::Key>(touche),
                    static_cast<Qt::KeyboardModifiers>(modificateurs));
    QTRY_VERIFY(menu->isVisible());
    // At the current line, under its beginning, as the keyboard's menus open.
    const QPoint attendu = liste->viewport()->mapToGlobal(liste->visualRect(courant).bottomLeft());
    QCOMPARE(MenuClavier::position(*liste), attendu);
    QCOMPARE(menu->geometry().left(), attendu.x());
    QCOMPARE(liste->currentIndex(), courant);
    menu->hide();
    VERIFIE_DIALOGUES(banc);
}

void TestClavier::echapFermeLAPropos() {
    BancPrincipal banc;
    banc.demarre(CatalogueJeux);
    QPointer<FormQuiLoad> boite = banc.feuille->AfficheAPropos();
    QVERIFY(QTest::qWaitForWindowActive(boite));
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : boite.data();
    QCOMPARE(focus->window(), boite.data());
    QTest::keyClick(focus, Qt::Key_Escape);
    QTRY_VERIFY(!boite);
    VERIFIE_DIALOGUES(banc);
}

void TestClavier::lesMnemoniquesNeHeurtentRien_data() {
    QTest::addColumn<QString>("fenetre");
    QTest::newRow("principale") << "principale";
    QTest::newRow("saisie") << "saisie";
    QTest::newRow("affichage") << "affichage";
}

// Each button and menu has its own mnemonic, none takes a designed shortcut,
// and a screen reader still reads the caption without the '&'.
void TestClavier::lesMnemoniquesNeHeurtentRien() {
    QFETCH(QString, fenetre);
    BancPrincipal banc;
    banc.demarre(CatalogueJeux);
    std::unique_ptr<QWidget> garde;
    QWidget* f = ouvre(fenetre, banc, garde);
    QVERIFY(f);
    QList<QKeySequence> raccourcis;
    for (QAction* action : f->findChildren<QAction*>()) {
        if (!action->shortcut().isEmpty())
            raccourcis << action->shortcut();
    }
    QHash<QKeySequence, QString> pris;
    const auto prend = [&](const QString& texte) {
        const QKeySequence mnemonique = QKeySequence::mnemonic(texte);
        QVERIFY2(!mnemonique.isEmpty(), qPrintable(texte + QStringLiteral(" : sans mnémonique")));
        QVERIFY2(!pris.contains(mnemonique),
                 qPrintable(texte + QStringLiteral(" : même mnémonique que ") + pris[mnemonique]));
        QVERIFY2(!raccourcis.contains(mnemonique),
                 qPrintable(texte + QStringLiteral(" : un raccourci du dessin")));
        pris.insert(mnemonique, texte);
    };
    if (auto* principale = qobject_cast<FeuillePrincipale*>(f)) {
        for (QAction* menu : principale->menuBar()->actions()) {
            prend(menu->text());
            if (menu->menu()->accessibleName().isEmpty())
                continue;
            QCOMPARE(menu->menu()->accessibleName(), Dessin::sansMnemonique(menu->text()));
        }
        for (const char* nom : {"menufichier", "MenuOutils", "MenuAide"}) {
            // The entries of these menus, one mnemonic each within the menu.
            QSet<QKeySequence> dansLeMenu;
            for (QAction* entree :
                 principale->findChild<QMenu*>(QString::fromLatin1(nom))->actions()) {
                if (entree->isSeparator())
                    continue;
                const QKeySequence m = QKeySequence::mnemonic(entree->text());
                QVERIFY2(!m.isEmpty() && !dansLeMenu.contains(m), qPrintable(entree->text()));
                dansLeMenu.insert(m);
            }
        }
    }
    for (QAbstractButton* bouton : f->findChildren<QAbstractButton*>()) {
        if (!bouton->isVisibleTo(f) || bouton->objectName().startsWith(QLatin1String("qt_")))
            continue;
        prend(bouton->text());
        const QString nom = nomAccessible(bouton);
        QVERIFY2(!nom.contains(QLatin1Char('&')), qPrintable(nom));
        QCOMPARE(nom, bouton->accessibleName().isEmpty() ? Dessin::sansMnemonique(bouton->text())
                                                         : bouton->accessibleName());
    }
    VERIFIE_DIALOGUES(banc);
}

void TestClavier::chaqueMnemoniquePresseSonBouton_data() {
    lesMnemoniquesNeHeurtentRien_data();
}

void TestClavier::chaqueMnemoniquePresseSonBouton() {
    QFETCH(QString, fenetre);
    BancPrincipal banc;
    banc.demarre(CatalogueJeux);
    std::unique_ptr<QWidget> garde;
    QWidget* f = ouvre(fenetre, banc, garde);
    QVERIFY(active(f));
    for (QAbstractButton* bouton : f->findChildren<QAbstractButton*>()) {
        if (!bouton->isVisibleTo(f) || bouton->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // Only the press is looked at: what the button does is tested elsewhere.
        QObject::disconnect(bouton, nullptr, nullptr, nullptr);
        QSignalSpy clics(bouton, &QAbstractButton::clicked);
        const Touche t = toucheDe(QKeySequence::mnemonic(bouton->text()));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f, t.touche,
                        t.modificateurs);
        QTRY_VERIFY2(clics.count() == 1, qPrintable(bouton->objectName()));
    }
    VERIFIE_DIALOGUES(banc);
}

void TestClavier::lesMenusSOuvrentAuClavier_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<int>("touche");
    QTest::newRow("Fichier") << "menufichier" << int(Qt::Key_F);
    QTest::newRow("Rubrique") << "MenuRubrique" << int(Qt::Key_R);
    QTest::newRow("Catégorie") << "MenuCategorie" << int(Qt::Key_C);
    QTest::newRow("Contenu") << "Menucontenu" << int(Qt::Key_O);
    QTest::newRow("Outils") << "MenuOutils" << int(Qt::Key_U);
    QTest::newRow("?") << "MenuAide" << int(Qt::Key_Question);
}

void TestClavier::lesMenusSOuvrentAuClavier() {
    QFETCH(QString, menu);
    QFETCH(int, touche);
    BancPrincipal banc;
    banc.demarre(CatalogueJeux);
    QVERIFY(active(banc.feuille.get()));
    auto* m = banc.feuille->findChild<QMenu*>(menu);
    QVERIFY(m);
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(touche), Qt::AltModifier);
    QTRY_VERIFY(m->isVisible());
    m->hide();
    VERIFIE_DIALOGUES(banc);
}

void TestClavier::leFocusSeVoit_data() {
    QTest::addColumn<QString>("controle");
    QTest::newRow("rubriques") << "ComboRubrique";
    QTest::newRow("catégories") << "ComboCategorie";
    QTest::newRow("contenus") << "ListeContenu";
}

// A ring around the control with the focus, against the window behind it.
void TestClavier::leFocusSeVoit() {
    QFETCH(QString, controle);
    BancPrincipal banc;
    banc.demarre(CatalogueJeux);
    FeuillePrincipale& principale = *banc.feuille;
    QVERIFY(active(&principale));
    auto* c = principale.findChild<QWidget*>(controle);
    QVERIFY(c);
    const auto pixelAuBord = [&] {
        const QImage image = principale.grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        const QPoint bord = c->mapTo(&principale, QPoint(c->width() / 2, -1));
        return QColor::fromRgb(image.pixel(qFloor(bord.x() * ratio), qFloor(bord.y() * ratio)));
    };
    principale.BoutonRubriqueAjout->setFocus();
    QCoreApplication::processEvents();
    const QColor sansFocus = pixelAuBord();
    c->setFocus();
    QCoreApplication::processEvents();
    auto* anneau = principale.findChild<QFocusFrame*>(QStringLiteral("anneauFocus"));
    QVERIFY(anneau);
    QCOMPARE(anneau->widget(), c);
    QVERIFY(anneau->isVisible());
    const QColor avecFocus = pixelAuBord();
    // What the guidelines ask of a control's outline: 3 to 1.
    QVERIFY2(contraste(sansFocus, avecFocus) >= 3,
             qPrintable(sansFocus.name() + QStringLiteral(" puis ") + avecFocus.name()));
    principale.BoutonRubriqueAjout->setFocus();
    QCoreApplication::processEvents();
    QVERIFY(!anneau->isVisible() || anneau->widget() != c);
    VERIFIE_DIALOGUES(banc);
}

void TestClavier::cleanup() {
    const QStringList problemes = DialoguesScriptes::problemesRestants();
    QVERIFY2(problemes.isEmpty(), qPrintable(problemes.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestClavier)
#include "TestClavier.moc"
