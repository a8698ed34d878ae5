#include "BancPrincipal.h"
#include "InspecteurFenetre.h"
#include "LignesRecherche.h"
#include "fenetres/principale/FeuillePrincipale.h"
#include "fenetres/recherche/ModeleResultats.h"
#include "fenetres/recherche/RechercheComplette.h"
#include "plateforme/Dessin.h"
#include "plateforme/Dialogues.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

namespace {
using R = QStringList;

const QList<QStringList> Catalogue{
    {QStringLiteral("Jeux")},
    {QStringLiteral("Jeux"), QStringLiteral("Action")},
    {QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Doom"),
     QStringLiteral("lanceur.exe"), QStringLiteral("D:\\doom.wad"),
     QStringLiteral("Version CD-ROM\r\nde 1993"), QStringLiteral("CD 1")},
    {QStringLiteral("Musique"), QStringLiteral("Été")},
    {QStringLiteral("Musique"), QStringLiteral("Été"), QStringLiteral("écho"),
     QStringLiteral("lecteur.exe"), QStringLiteral("ete.mp3"), QStringLiteral("pour les jeux"),
     QStringLiteral("Disque ÉTÉ")},
    {QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Quake"), QString(),
     QString(), QString(), QStringLiteral("cd-rom 2")},
    {QStringLiteral("Bureautique")},
};

QString ligne(const QString& r, const QString& c = {}, const QString& n = {}) {
    return LignesRecherche::ligne(r, c, n);
}

const QString Jeux = ligne(QStringLiteral("Jeux"));
const QString Action = ligne(QStringLiteral("Jeux"), QStringLiteral("Action"));
const QString Doom =
    ligne(QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Doom"));
const QString Ete = ligne(QStringLiteral("Musique"), QStringLiteral("Été"));
const QString Echo =
    ligne(QStringLiteral("Musique"), QStringLiteral("Été"), QStringLiteral("écho"));
const QString Quake =
    ligne(QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Quake"));
const QString Bureautique = ligne(QStringLiteral("Bureautique"));

QStringList lignes(const RechercheComplette& f) {
    return LignesRecherche::lignes(f);
}

RechercheComplette* ouvre(BancPrincipal& banc) {
    banc.feuille->findChild<QAction*>(QStringLiteral("MenucontenuRechercheComplette"))->trigger();
    return banc.feuille->findChild<RechercheComplette*>();
}

QList<QCheckBox*> cases(const RechercheComplette& f) {
    return {f.CheckRubriques,  f.CheckCategorie, f.CheckContenu,
            f.CheckComentaire, f.NomCdValue,     f.FileName};
}

// Searches the text in the fields ticked, given as the letters of "rgncdf".
void cherche(RechercheComplette& f, const QString& texte, const QString& champs) {
    const QString lettres = QStringLiteral("rgncdf");
    for (int i = 0; i < 6; ++i)
        cases(f)[i]->setChecked(champs.contains(lettres[i]));
    f.TexteARechercher->setText(texte);
    f.BouttonRecherCher->click();
}

void choisit(RechercheComplette& f, const QString& texte) {
    QVERIFY(LignesRecherche::choisit(f, texte));
}
} // namespace

class TestRechercheComplette : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void ouverture();
    void champs_data();
    void champs();
    void niFrappeNiCaseNeCherchent();
    void afficherCherchePuisPlusDeChoix();
    void executerRetireLaLigne_data();
    void executerRetireLaLigne();
    void supprimer_data();
    void supprimer();
    void enregistrementDisparu();
    void archiveIllisible();
    void disposition_data();
    void disposition();
    void legendesEtNomsAccessibles();
};

void TestRechercheComplette::cleanup() {
    const QStringList problemes = DialoguesScriptes::problemesRestants();
    QVERIFY2(problemes.isEmpty(), qPrintable(problemes.join(QLatin1Char('\n'))));
}

void TestRechercheComplette::ouverture() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    RechercheComplette* f = ouvre(banc);
    QVERIFY(f);
    QVERIFY(f->isVisible());
    QCOMPARE(f->windowTitle(), QStringLiteral("Recherche approfondie"));
    QCOMPARE(f->pos(), Dessin::place(540, 915, 0, 0).topLeft());
    QCOMPARE(f->windowIcon().cacheKey(), banc.feuille->windowIcon().cacheKey());
    QCOMPARE(f->modele().rowCount(), 0);
    for (QCheckBox* c : cases(*f))
        QVERIFY(c->isChecked());
    QVERIFY(!f->BouttonRecherCher->isDefault());
    f->TexteARechercher->setText(QStringLiteral("doom"));
    f->CheckRubriques->setChecked(false);
    ouvre(banc);
    QCOMPARE(banc.feuille->findChildren<RechercheComplette*>().size(), 1);
    QCOMPARE(f->TexteARechercher->text(), QStringLiteral("doom"));
    QVERIFY(!f->CheckRubriques->isChecked());
    VERIFIE_DIALOGUES(banc);
}

void TestRechercheComplette::champs_data() {
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("champs");
    QTest::addColumn<QStringList>("attendu");
    QTest::newRow("commentaire seul, casse mêlée")
        << QStringLiteral("cd") << QStringLiteral("c") << R{Doom};
    QTest::newRow("OuvrirAvec jamais")
        << QStringLiteral("lanceur") << QStringLiteral("rgncdf") << R();
    QTest::newRow("nom du CD, accents") << QStringLiteral("été") << QStringLiteral("d") << R{Echo};
    QTest::newRow("nom du CD") << QStringLiteral("CD-ROM") << QStringLiteral("d") << R{Quake};
    QTest::newRow("nom de fichier") << QStringLiteral("DOOM.W") << QStringLiteral("f") << R{Doom};
    QTest::newRow("contenu") << QStringLiteral("ÉCH") << QStringLiteral("n") << R{Echo};
    QTest::newRow("catégorie") << QStringLiteral("ét") << QStringLiteral("g") << R{Ete, Echo};
    QTest::newRow("rubrique : toutes ses fiches, dans l'ordre de l'archive")
        << QStringLiteral("JEU") << QStringLiteral("r") << R{Jeux, Action, Doom, Quake};
    QTest::newRow("rubrique et commentaire : une ligne par fiche")
        << QStringLiteral("jeux") << QStringLiteral("rc") << R{Jeux, Action, Doom, Echo, Quake};
    QTest::newRow("milieu d'un champ")
        << QStringLiteral("ctio") << QStringLiteral("g") << R{Action, Doom, Quake};
    QTest::newRow("aucune case") << QStringLiteral("jeux") << QString() << R();
    QTest::newRow("texte vide : les champs non vides")
        << QString() << QStringLiteral("n") << R{Doom, Echo, Quake};
    QTest::newRow("texte vide, rubriques : tout")
        << QString() << QStringLiteral("r") << R{Jeux, Action, Doom, Ete, Echo, Quake, Bureautique};
    QTest::newRow("à cheval sur deux champs")
        << QStringLiteral("Jeux\",\"Action") << QStringLiteral("rgncdf") << R();
}

void TestRechercheComplette::champs() {
    QFETCH(QString, texte);
    QFETCH(QString, champs);
    QFETCH(QStringList, attendu);
    BancPrincipal banc;
    banc.demarre(Catalogue);
    RechercheComplette* f = ouvre(banc);
    cherche(*f, texte, champs);
    QCOMPARE(lignes(*f), attendu);
    VERIFIE_DIALOGUES(banc);
}

void TestRechercheComplette::niFrappeNiCaseNeCherchent() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    RechercheComplette* f = ouvre(banc);
    cherche(*f, QStringLiteral("doom"), QStringLiteral("rgncdf"));
    QCOMPARE(lignes(*f), R{Doom});
    f->activateWindow();
    f->TexteARechercher->setFocus();
    QTest::keyClicks(f->TexteARechercher, QStringLiteral("x"));
    QTest::keyClick(f->TexteARechercher, Qt::Key_Return);
    f->CheckContenu->setChecked(false);
    QCOMPARE(lignes(*f), R{Doom});
    VERIFIE_DIALOGUES(banc);
}

void TestRechercheComplette::afficherCherchePuisPlusDeChoix() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    RechercheComplette* f = ouvre(banc);
    cherche(*f, QStringLiteral("o"), QStringLiteral("n"));
    QCOMPARE(lignes(*f), (R{Doom, Echo}));
    choisit(*f, Echo);
    // The display window changes the archive meanwhile.
    banc.dialogues.repondModal([&](QDialog&) {
        banc.dossier.ecrit(QStringLiteral("Archive.arv"),
                           BancPrincipal::lignes(Catalogue.mid(0, 4)));
        return 0;
    });
    QTest::keyClick(f->liste(), Qt::Key_Return);
    QCOMPARE(banc.feuille->contenuCourant(), QStringLiteral("écho"));
    QCOMPARE(lignes(*f), R{Doom});
    QCOMPARE(f->ligneChoisie(), -1);
    // A catégorie line: the display command warns, the search runs again.
    cherche(*f, QStringLiteral("été"), QStringLiteral("g"));
    choisit(*f, Ete);
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    f->findChild<QAction*>(QStringLiteral("MenuContenuAfficher"))->trigger();
    QCOMPARE(banc.dialogues.messages(), R{QStringLiteral("Attention !|0|Choisissez une entrée !")});
    QCOMPARE(banc.feuille->categorieCourante(), QStringLiteral("Été"));
    QCOMPARE(f->ligneChoisie(), -1);
    VERIFIE_DIALOGUES(banc);
}

void TestRechercheComplette::executerRetireLaLigne_data() {
    QTest::addColumn<QString>("choisie");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("contenu") << Doom
                             << R{QStringLiteral("Inserrez|68|Veulliez inserer le cd \"CD 1\"")};
    QTest::newRow("catégorie : rien à lancer, la ligne part") << Action << R();
}

void TestRechercheComplette::executerRetireLaLigne() {
    QFETCH(QString, choisie);
    QFETCH(QStringList, messages);
    BancPrincipal banc;
    banc.demarre(Catalogue);
    RechercheComplette* f = ouvre(banc);
    cherche(*f, QStringLiteral("action"), QStringLiteral("g"));
    const QStringList avant = lignes(*f);
    choisit(*f, choisie);
    for (qsizetype i = 0; i < messages.size(); ++i)
        banc.dialogues.repondMsgBox(Dialogues::ReponseNon);
    f->findChild<QAction*>(QStringLiteral("MenuContenuExecuter"))->trigger();
    QCOMPARE(banc.dialogues.messages(), messages);
    QStringList attendu = avant;
    attendu.removeOne(choisie);
    QCOMPARE(lignes(*f), attendu);
    f->BouttonRecherCher->click();
    QCOMPARE(lignes(*f), avant);
    VERIFIE_DIALOGUES(banc);
}

void TestRechercheComplette::supprimer_data() {
    QTest::addColumn<QString>("choisie");
    QTest::addColumn<int>("reponse");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("restantes");
    QTest::newRow("contenu, Oui") << Doom << int(Dialogues::ReponseOui)
                                  << QStringLiteral(
                                         "Voulez-vous réellement effacer le contenu  Doom")
                                  << R{Jeux, Action, Quake};
    QTest::newRow("contenu, Non") << Doom << int(Dialogues::ReponseNon)
                                  << QStringLiteral(
                                         "Voulez-vous réellement effacer le contenu  Doom")
                                  << R{Jeux, Action, Doom, Quake};
    QTest::newRow("catégorie, Oui")
        << Action << int(Dialogues::ReponseOui)
        << QStringLiteral("Voulez-vous réellement effacer la catégorie  Action Et tout son contenu")
        << R{Jeux};
    QTest::newRow("rubrique, Oui")
        << Jeux << int(Dialogues::ReponseOui)
        << QStringLiteral("Voulez-vous réellement effacer la rubrique  Jeux Et tout son contenu")
        << R();
}

void TestRechercheComplette::supprimer() {
    QFETCH(QString, choisie);
    QFETCH(int, reponse);
    QFETCH(QString, question);
    QFETCH(QStringList, restantes);
    BancPrincipal banc;
    banc.demarre(Catalogue);
    RechercheComplette* f = ouvre(banc);
    cherche(*f, QStringLiteral("jeux"), QStringLiteral("r"));
    choisit(*f, choisie);
    banc.dialogues.repondMsgBox(reponse);
    f->findChild<QAction*>(QStringLiteral("MenuContenuSupprimer"))->trigger();
    QCOMPARE(banc.dialogues.messages(), R{QStringLiteral("Attention !|3|") + question});
    QCOMPARE(lignes(*f), restantes);
    VERIFIE_DIALOGUES(banc);
}

void TestRechercheComplette::enregistrementDisparu() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    RechercheComplette* f = ouvre(banc);
    cherche(*f, QStringLiteral("jeux"), QStringLiteral("r"));
    banc.dossier.ecrit(QStringLiteral("Archive.arv"), BancPrincipal::lignes(Catalogue.mid(0, 2)));
    choisit(*f, Doom);
    f->findChild<QAction*>(QStringLiteral("MenuContenuSupprimer"))->trigger();
    QVERIFY(banc.dialogues.boites().isEmpty());
    QCOMPARE(lignes(*f), (R{Jeux, Action}));
    QCOMPARE(banc.feuille->contenuCourant(), QString());
    VERIFIE_DIALOGUES(banc);
}

void TestRechercheComplette::archiveIllisible() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    RechercheComplette* f = ouvre(banc);
    QFile::remove(banc.dossier.chemin(QStringLiteral("Archive.arv")));
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    cherche(*f, QStringLiteral("jeux"), QStringLiteral("r"));
    QCOMPARE(banc.dialogues.messages().size(), 1);
    QVERIFY2(banc.dialogues.messages().at(0).startsWith(QStringLiteral("Erreur|16|")),
             qPrintable(banc.dialogues.messages().at(0)));
    QCOMPARE(lignes(*f), R());
    VERIFIE_DIALOGUES(banc);
}

void TestRechercheComplette::disposition_data() {
    QTest::addColumn<QSize>("taille");
    QTest::newRow("agrandie") << QSize(900, 600);
    QTest::newRow("étroite") << QSize(150, 300);
    QTest::newRow("minuscule") << QSize(1, 1);
}

void TestRechercheComplette::disposition() {
    QFETCH(QSize, taille);
    BancPrincipal banc;
    banc.demarre(Catalogue);
    RechercheComplette* f = ouvre(banc);
    f->resize(taille);
    QCoreApplication::processEvents();
    QCOMPARE(f->liste()->geometry(), Dessin::place(0, 1440, 8175, 4350));
    const int sw = qRound(Dessin::twips(f->centralWidget()->width()));
    const int sh = qRound(Dessin::twips(f->centralWidget()->height()));
    if (sw >= 16) {
        QCOMPARE(f->LabelAide->geometry(),
                 QRect(0, 0, Dessin::pixels(sw), Dessin::pixels(sh / 17)));
        QCOMPARE(f->TexteARechercher->width(), Dessin::pixels(sw - 16));
        QCOMPARE(f->BouttonRecherCher->width(), Dessin::pixels(sw / 7));
        QCOMPARE(f->NomCdValue->width(), Dessin::pixels(sw / 14));
        QVERIFY(f->CheckRubriques->y() > f->BouttonRecherCher->y());
        QVERIFY(f->CheckCategorie->x() > f->CheckRubriques->x() + f->CheckRubriques->width());
    }
    QVERIFY(banc.dialogues.boites().isEmpty());
    VERIFIE_DIALOGUES(banc);
}

void TestRechercheComplette::legendesEtNomsAccessibles() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    RechercheComplette* f = ouvre(banc);
    QCoreApplication::processEvents();
    QCOMPARE(f->LabelAide->text(),
             QStringLiteral("Entrez un texte à rechercher dans les Rubriques , Categories ,Contenu "
                            ",Comentaire  , Nom du C.D et Nom du fichier"));
    QVERIFY2(f->LabelAide->fontMetrics().horizontalAdvance(f->LabelAide->text()) <=
                 f->LabelAide->width(),
             "LabelAide");
    for (QCheckBox* c : cases(*f)) {
        QVERIFY2(c->fontMetrics().horizontalAdvance(c->text()) <= Dessin::largeurPourTexte(*c),
                 qPrintable(c->text()));
        QVERIFY(!c->accessibleName().isEmpty());
    }
    QVERIFY(f->BouttonRecherCher->fontMetrics().horizontalAdvance(f->BouttonRecherCher->text()) <=
            Dessin::largeurPourTexte(*f->BouttonRecherCher));
    for (QWidget* w : std::initializer_list<QWidget*>{f->LabelAide, f->TexteARechercher,
                                                      f->BouttonRecherCher, f->liste()})
        QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    QStringList entrees;
    for (QAction* a : f->menu()->actions())
        entrees << (a->isSeparator() ? QStringLiteral("-")
                                     : a->text() + QLatin1Char('|') + a->shortcut().toString());
    QCOMPARE(entrees, (R{QStringLiteral("Supprimer|Del"), QStringLiteral("-"),
                         QStringLiteral("Afficher|Ctrl+A"), QStringLiteral("Executer|Ctrl+E")}));
    // The layout's own measures may run a control past the edge; no caption
    // may be cut.
    const QStringList coupes = InspecteurFenetre::textesCoupes(*f);
    QVERIFY2(coupes.isEmpty(), qPrintable(coupes.join(QLatin1Char('\n'))));
    f->grab().save(QDir::temp().filePath(QStringLiteral("rangix-RechercheComplette.png")));
    VERIFIE_DIALOGUES(banc);
}

QTEST_MAIN(TestRechercheComplette)
#include "TestRechercheComplette.moc"
