#include "AttenteFiltre.h"
#include "BancPrincipal.h"
#include "InspecteurFenetre.h"
#include "LignesRecherche.h"
#include "archive/ModuleArchive.h"
#include "archive/OrdreNoms.h"
#include "bureau/Dessin.h"
#include "bureau/Dialogues.h"
#include "fenetres/principale/FeuillePrincipale.h"
#include "fenetres/recherche/FeuilleRecherche.h"
#include "recherche/FiltreRapide.h"
#include "recherche/ModeleResultats.h"
#include "recherche/ResultatsRecherche.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QSaveFile>
#include <QtTest>

#include <functional>
#include <utility>

namespace {
using R = QStringList;

const QList<QStringList> Catalogue{
    {QStringLiteral("Jeux")},
    {QStringLiteral("Musique")},
    {QStringLiteral("Jeux"), QStringLiteral("Action")},
    {QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Doom"),
     QStringLiteral("doom.exe"), QStringLiteral("doom.wad"), QStringLiteral("Version CD-ROM"),
     QStringLiteral("CD 1")},
    {QStringLiteral("jeux de cartes"), QStringLiteral("Solitaire")},
    {QStringLiteral("jeux de cartes"), QStringLiteral("Solitaire"), QStringLiteral("Éléphant"),
     QStringLiteral("sol.exe"), QString(), QString(), QStringLiteral("CD 2")},
    {QStringLiteral("Musique"), QStringLiteral("Été")},
    {QStringLiteral("Musique"), QStringLiteral("Été"), QStringLiteral("écho"),
     QStringLiteral("lecteur.exe"), QStringLiteral("ete.mp3"), QString(), QStringLiteral("CD 3")},
    {QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Doom"),
     QStringLiteral("autre.exe"), QString(), QString(), QStringLiteral("CD 4")},
    {QStringLiteral("Bureautique")},
    {QStringLiteral("Jeux"), QStringLiteral("Course")},
};

QString ligne(const QString& r, const QString& c = {}, const QString& n = {}) {
    return LignesRecherche::ligne(r, c, n);
}

const QString Bureautique = ligne(QStringLiteral("Bureautique"));
const QString Jeux = ligne(QStringLiteral("Jeux"));
const QString Action = ligne(QStringLiteral("Jeux"), QStringLiteral("Action"));
const QString Doom =
    ligne(QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Doom"));
const QString Course = ligne(QStringLiteral("Jeux"), QStringLiteral("Course"));
const QString Solitaire = ligne(QStringLiteral("jeux de cartes"), QStringLiteral("Solitaire"));
const QString Elephant = ligne(QStringLiteral("jeux de cartes"), QStringLiteral("Solitaire"),
                               QStringLiteral("Éléphant"));
const QString Musique = ligne(QStringLiteral("Musique"));
const QString Ete = ligne(QStringLiteral("Musique"), QStringLiteral("Été"));
const QString Echo =
    ligne(QStringLiteral("Musique"), QStringLiteral("Été"), QStringLiteral("écho"));
const R Tout{Bureautique, Jeux,     Action,  Doom, Doom, Course,
             Solitaire,   Elephant, Musique, Ete,  Echo};
const QString Quake =
    ligne(QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Quake"));
const QString Dune =
    ligne(QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Dune"));

QStringList lignes(const FeuilleRecherche& f) {
    return LignesRecherche::lignes(f);
}

// Opens the window through the main window's button and waits for its list.
FeuilleRecherche* ouvre(BancPrincipal& banc) {
    banc.feuille->BouttonDeCommandPourChercherUnContenu->click();
    auto* f = banc.feuille->findChild<FeuilleRecherche*>();
    if (f)
        attendRemise(f->filtre());
    return f;
}

void tape(FeuilleRecherche& f, const QString& r, const QString& c, const QString& n) {
    f.NomRubriques->setText(r);
    f.NomCategories->setText(c);
    f.nomcontenu->setText(n);
    QVERIFY(attendRemise(f.filtre()));
}

void choisit(FeuilleRecherche& f, const QString& texte) {
    QVERIFY(LignesRecherche::choisit(f, texte));
}

// The lines of a new reading of the archive, apart from any window.
QStringList relue(const BancPrincipal& banc, const QString& r, const QString& c, const QString& n) {
    const std::atomic<bool> jamais{false};
    const auto resultats = ResultatsRecherche::filtre(
        banc.dossier.chemin(QStringLiteral("Archive.arv")), {r, c, n}, jamais);
    QStringList textes;
    for (qsizetype i = 0; resultats && i < resultats->nombre(); ++i)
        textes << resultats->ligne(i);
    return textes;
}

QList<QStringList> sauf(const QList<int>& exclus) {
    QList<QStringList> restants;
    for (int i = 0; i < Catalogue.size(); ++i) {
        if (!exclus.contains(i))
            restants << Catalogue[i];
    }
    return restants;
}
} // namespace

class TestFeuilleRecherche : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void ouvertureListeToutTrie();
    void uneSeuleFenetre();
    void filtre_data();
    void filtre();
    void chaqueToucheRefiltre();
    void unResultatPerimeNeSAffichePas();
    void archiveChangee_data();
    void archiveChangee();
    void grandeArchiveDansLOrdre();
    void afficher_data();
    void afficher();
    void executer_data();
    void executer();
    void supprimer_data();
    void supprimer();
    void enregistrementDisparu();
    void guillemetDansUnNom_data();
    void guillemetDansUnNom();
    void sansLigneChoisieRienNeSePasse();
    void raccourcisDansLesBoites();
    void supprSelonLeControle_data();
    void supprSelonLeControle();
    void archiveIllisible();
    void disposition_data();
    void disposition();
    void fenetreMinuscule();
    void legendesEtNomsAccessibles();
};

void TestFeuilleRecherche::cleanup() {
    const QStringList problemes = DialoguesScriptes::problemesRestants();
    QVERIFY2(problemes.isEmpty(), qPrintable(problemes.join(QLatin1Char('\n'))));
}

void TestFeuilleRecherche::ouvertureListeToutTrie() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    FeuilleRecherche* f = ouvre(banc);
    QVERIFY(f);
    QVERIFY(f->isVisible());
    QCOMPARE(f->windowTitle(), QStringLiteral("Rechercher un contenu"));
    QCOMPARE(f->pos(), Dessin::place(270, 765, 0, 0).topLeft());
    QCOMPARE(f->windowIcon().cacheKey(), banc.feuille->windowIcon().cacheKey());
    QCOMPARE(lignes(*f), Tout);
    QVERIFY(f->NomRubriques->hasFocus() || QApplication::focusWidget() == nullptr ||
            f->focusWidget() == f->NomRubriques);
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleRecherche::uneSeuleFenetre() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    FeuilleRecherche* f = ouvre(banc);
    tape(*f, QStringLiteral("mus"), {}, {});
    choisit(*f, Ete);
    banc.feuille->findChild<QAction*>(QStringLiteral("Rechercer"))->trigger();
    QCOMPARE(banc.feuille->findChildren<FeuilleRecherche*>().size(), 1);
    QCOMPARE(f->NomRubriques->text(), QStringLiteral("mus"));
    QCOMPARE(f->ligneChoisie(), 1);
    // Closed, it starts afresh; it also closes with the main window.
    f->close();
    QTRY_VERIFY(banc.feuille->findChildren<FeuilleRecherche*>().isEmpty());
    FeuilleRecherche* g = ouvre(banc);
    QCOMPARE(g->NomRubriques->text(), QString());
    QCOMPARE(lignes(*g), Tout);
    banc.dialogues.repondMsgBox(Dialogues::ReponseOui);
    banc.feuille->close();
    QVERIFY(!g->isVisible());
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleRecherche::filtre_data() {
    QTest::addColumn<QString>("rubrique");
    QTest::addColumn<QString>("categorie");
    QTest::addColumn<QString>("contenu");
    QTest::addColumn<QStringList>("attendu");
    QTest::newRow("boîtes vides : toutes les fiches, doublons compris")
        << QString() << QString() << QString() << Tout;
    QTest::newRow("début de rubrique, casse mêlée")
        << QStringLiteral("jEu") << QString() << QString()
        << R{Jeux, Action, Doom, Doom, Course, Solitaire, Elephant};
    QTest::newRow("rubrique plus longue")
        << QStringLiteral("JEUX D") << QString() << QString() << R{Solitaire, Elephant};
    QTest::newRow("catégorie accentuée en minuscules")
        << QString() << QStringLiteral("été") << QString() << R{Ete, Echo};
    QTest::newRow("catégorie accentuée en capitales")
        << QString() << QStringLiteral("ÉT") << QString() << R{Ete, Echo};
    QTest::newRow("contenu : ni rubriques ni catégories")
        << QString() << QString() << QStringLiteral("É") << R{Elephant, Echo};
    QTest::newRow("contenu et doublons")
        << QStringLiteral("Jeux") << QString() << QStringLiteral("doom") << R{Doom, Doom};
    QTest::newRow("milieu du nom") << QString() << QString() << QStringLiteral("oom") << R();
    QTest::newRow("les trois boîtes")
        << QStringLiteral("mu") << QStringLiteral("é") << QStringLiteral("ÉC") << R{Echo};
    QTest::newRow("catégorie seule")
        << QString() << QStringLiteral("action") << QString() << R{Action, Doom, Doom};
    QTest::newRow("plus long que le nom")
        << QStringLiteral("Jeux de cartes et") << QString() << QString() << R();
    QTest::newRow("caractère hors du jeu de l'archive")
        << QStringLiteral("Ω") << QString() << QString() << R();
}

void TestFeuilleRecherche::filtre() {
    QFETCH(QString, rubrique);
    QFETCH(QString, categorie);
    QFETCH(QString, contenu);
    QFETCH(QStringList, attendu);
    BancPrincipal banc;
    banc.demarre(Catalogue);
    FeuilleRecherche* f = ouvre(banc);
    tape(*f, rubrique, categorie, contenu);
    QCOMPARE(lignes(*f), attendu);
    // Typing looks in the lines kept at the opening, without reading the
    // file, and finds what a new reading would.
    QCOMPARE(f->filtre().lectures(), quint64(1));
    QCOMPARE(lignes(*f), relue(banc, rubrique, categorie, contenu));
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleRecherche::chaqueToucheRefiltre() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    FeuilleRecherche* f = ouvre(banc);
    f->activateWindow();
    f->NomRubriques->setFocus();
    QTest::keyClicks(f->NomRubriques, QStringLiteral("je"));
    QVERIFY(attendRemise(f->filtre()));
    QCOMPARE(lignes(*f).size(), 7);
    QTest::keyClicks(f->NomRubriques, QStringLiteral("ux "));
    QVERIFY(attendRemise(f->filtre()));
    QCOMPARE(lignes(*f), (R{Solitaire, Elephant}));
    QTest::keyClick(f->NomRubriques, Qt::Key_Backspace);
    QVERIFY(attendRemise(f->filtre()));
    QCOMPARE(lignes(*f).size(), 7);
    VERIFIE_DIALOGUES(banc);
}

namespace {
// Runs avant just before the first result the filter hands over reaches it,
// on the window's thread.
class AvantRemise : public QObject {
public:
    explicit AvantRemise(std::function<void()> avant) : m_avant(std::move(avant)) {}
    bool eventFilter(QObject*, QEvent* evenement) override {
        if (evenement->type() == QEvent::MetaCall && m_avant)
            std::exchange(m_avant, {})();
        return false;
    }

private:
    std::function<void()> m_avant;
};
} // namespace

void TestFeuilleRecherche::unResultatPerimeNeSAffichePas() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    FeuilleRecherche* f = ouvre(banc);
    // The first run's result is on its way when a later keystroke asks for
    // another one.
    AvantRemise avant([&] { f->NomRubriques->setText(QStringLiteral("m")); });
    f->filtre().installEventFilter(&avant);
    QSignalSpy remises(&f->filtre(), &FiltreRapide::termine);
    f->NomRubriques->setText(QStringLiteral("j"));
    QVERIFY(attendRemise(f->filtre()));
    QCOMPARE(f->NomRubriques->text(), QStringLiteral("m"));
    QCOMPARE(lignes(*f), (R{Musique, Ete, Echo}));
    QCOMPARE(remises.size(), 1);
    f->filtre().removeEventFilter(&avant);
    VERIFIE_DIALOGUES(banc);
}

// How the archive changes behind the open window.
enum class Changement { Ajout, Effacement, RemplacementMemeTaille };

void TestFeuilleRecherche::archiveChangee_data() {
    QTest::addColumn<Changement>("changement");
    QTest::addColumn<QString>("avant");
    QTest::addColumn<QString>("apres");
    QTest::addColumn<QStringList>("attendu");
    QTest::addColumn<QStringList>("toutApres");
    const R avecQuake{Bureautique, Jeux,      Action,   Doom,    Doom, Quake,
                      Course,      Solitaire, Elephant, Musique, Ete,  Echo};
    const R sansEcho{Bureautique, Jeux,      Action,   Doom,    Doom,
                     Course,      Solitaire, Elephant, Musique, Ete};
    const R avecDune{Bureautique, Jeux,     Action,  Dune, Dune, Course,
                     Solitaire,   Elephant, Musique, Ete,  Echo};
    QTest::newRow("fiche ajoutée, boîtes vides avant")
        << Changement::Ajout << QString() << QStringLiteral("jeux")
        << R{Jeux, Action, Doom, Doom, Quake, Course, Solitaire, Elephant} << avecQuake;
    QTest::newRow("fiche ajoutée, texte avant")
        << Changement::Ajout << QStringLiteral("j") << QStringLiteral("je")
        << R{Jeux, Action, Doom, Doom, Quake, Course, Solitaire, Elephant} << avecQuake;
    QTest::newRow("fiche effacée") << Changement::Effacement << QString() << QStringLiteral("m")
                                   << R{Musique, Ete} << sansEcho;
    QTest::newRow("fichier remplacé, même taille")
        << Changement::RemplacementMemeTaille << QString() << QStringLiteral("j")
        << R{Jeux, Action, Dune, Dune, Course, Solitaire, Elephant} << avecDune;
}

void TestFeuilleRecherche::archiveChangee() {
    QFETCH(Changement, changement);
    QFETCH(QString, avant);
    QFETCH(QString, apres);
    QFETCH(QStringList, attendu);
    QFETCH(QStringList, toutApres);
    BancPrincipal banc;
    banc.demarre(Catalogue);
    FeuilleRecherche* f = ouvre(banc);
    QCOMPARE(lignes(*f), Tout);
    tape(*f, avant, {}, {});
    const QString archive = banc.dossier.chemin(QStringLiteral("Archive.arv"));
    switch (changement) {
    case Changement::Ajout:
        ModuleArchive::AjouteEnregistrement(QStringLiteral("Jeux"), QStringLiteral("Action"),
                                            QStringLiteral("Quake"), {}, {}, {}, {}, archive);
        break;
    case Changement::Effacement:
        ModuleArchive::EffaceContenu(archive, QStringLiteral("Musique"), QStringLiteral("Été"),
                                     QStringLiteral("écho"));
        break;
    case Changement::RemplacementMemeTaille: {
        const QByteArray ancien = banc.dossier.lit(QStringLiteral("Archive.arv"));
        QByteArray nouveau = ancien;
        nouveau.replace("Doom", "Dune");
        QCOMPARE(nouveau.size(), ancien.size());
        // Written beside it and renamed into place, as the program writes.
        QSaveFile fichier(archive);
        QVERIFY(fichier.open(QIODevice::WriteOnly));
        fichier.write(nouveau);
        QVERIFY(fichier.commit());
        break;
    }
    }
    tape(*f, apres, {}, {});
    QCOMPARE(lignes(*f), attendu);
    tape(*f, {}, {}, {});
    QCOMPARE(lignes(*f), toutApres);
    // The whole archive read again is kept in turn.
    const quint64 lectures = f->filtre().lectures();
    tape(*f, apres, {}, {});
    QCOMPARE(lignes(*f), attendu);
    QCOMPARE(f->filtre().lectures(), lectures);
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleRecherche::grandeArchiveDansLOrdre() {
    // Enough records for the sorting to share its work among threads.
    const QStringList rubriques{QStringLiteral("Jeux"), QStringLiteral("jeux"),
                                QStringLiteral("Éducation"), QStringLiteral("education"),
                                QStringLiteral("Œuvres")};
    const QStringList formes{QStringLiteral("Élément %1"), QStringLiteral("élément %1"),
                             QStringLiteral("ELEMENT %1"), QStringLiteral("Element %1 bis")};
    QList<QStringList> enregistrements;
    quint32 hasard = 12345;
    const auto tire = [&](quint32 borne) {
        hasard = hasard * 1103515245u + 12345u;
        return (hasard >> 8) % borne;
    };
    for (int i = 0; i < 120000; ++i) {
        const QString rubrique = rubriques[static_cast<int>(tire(5))];
        const QString categorie = QStringLiteral("Catégorie %1").arg(tire(40));
        // Few enough names that some come twice in one catégorie.
        const QString contenu = formes[static_cast<int>(tire(4))].arg(tire(20000));
        if (i % 89 == 0)
            enregistrements << QStringList{rubrique};
        else if (i % 97 == 0)
            enregistrements << QStringList{rubrique, categorie};
        else
            enregistrements << QStringList{rubrique, categorie, contenu};
    }
    BancPrincipal banc;
    banc.demarre(enregistrements);
    FeuilleRecherche* f = ouvre(banc);
    const QStringList toutes = lignes(*f);
    QCOMPARE(toutes.size(), enregistrements.size());
    const auto cles = [](const QString& l) { return l.split(QLatin1Char('"')); };
    for (qsizetype i = 1; i < toutes.size(); ++i) {
        const QStringList a = cles(toutes[i - 1]);
        const QStringList b = cles(toutes[i]);
        bool dansLOrdre = true;
        for (int k : {1, 3, 5}) {
            if (OrdreNoms::avant(a[k], b[k]))
                break;
            if (OrdreNoms::avant(b[k], a[k])) {
                dansLOrdre = false;
                break;
            }
        }
        QVERIFY2(dansLOrdre, qPrintable(toutes[i - 1] + QStringLiteral(" > ") + toutes[i]));
    }
    QStringList attendues;
    for (const QStringList& e : enregistrements)
        attendues << ligne(e[0], e.value(1), e.value(2));
    QStringList obtenues = toutes;
    attendues.sort();
    obtenues.sort();
    QCOMPARE(obtenues, attendues);
    tape(*f, QStringLiteral("JEU"), QStringLiteral("catégorie 1"), QStringLiteral("élé"));
    const QStringList attendu =
        relue(banc, QStringLiteral("JEU"), QStringLiteral("catégorie 1"), QStringLiteral("élé"));
    QVERIFY(!attendu.isEmpty());
    QCOMPARE(lignes(*f), attendu);
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleRecherche::afficher_data() {
    QTest::addColumn<QString>("choisie");
    QTest::addColumn<QString>("geste");
    QTest::addColumn<QStringList>("selection");
    QTest::addColumn<bool>("modal");
    QTest::newRow("menu, contenu")
        << Doom << "menu"
        << R{QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Doom")} << true;
    QTest::newRow("double clic") << Echo << "double"
                                 << R{QStringLiteral("Musique"), QStringLiteral("Été"),
                                      QStringLiteral("écho")}
                                 << true;
    QTest::newRow("Entrée") << Elephant << "entree"
                            << R{QStringLiteral("jeux de cartes"), QStringLiteral("Solitaire"),
                                 QStringLiteral("Éléphant")}
                            << true;
    QTest::newRow("ligne de catégorie")
        << Ete << "menu" << R{QStringLiteral("Musique"), QStringLiteral("Été"), QString()} << false;
    QTest::newRow("ligne de rubrique : sa première catégorie")
        << Jeux << "menu" << R{QStringLiteral("Jeux"), QStringLiteral("Action"), QString()}
        << false;
}

void TestFeuilleRecherche::afficher() {
    QFETCH(QString, choisie);
    QFETCH(QString, geste);
    QFETCH(QStringList, selection);
    QFETCH(bool, modal);
    BancPrincipal banc;
    banc.demarre(Catalogue);
    FeuilleRecherche* f = ouvre(banc);
    choisit(*f, choisie);
    if (modal)
        banc.dialogues.repondModal([](QDialog&) { return 0; });
    else
        banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    if (geste == QLatin1String("menu")) {
        f->findChild<QAction*>(QStringLiteral("MenuContenuAfficher"))->trigger();
    } else if (geste == QLatin1String("entree")) {
        QTest::keyClick(f->liste(), Qt::Key_Return);
    } else {
        QVERIFY(QTest::qWaitForWindowExposed(f));
        f->liste()->scrollTo(f->modele().index(f->ligneChoisie(), 0));
        QCoreApplication::processEvents();
        const QRect zone = f->liste()->visualRect(f->modele().index(f->ligneChoisie(), 0));
        // A double click is a click, then a second press that is a double click.
        QTest::mouseClick(f->liste()->viewport(), Qt::LeftButton, {}, zone.center());
        QTest::mouseDClick(f->liste()->viewport(), Qt::LeftButton, {}, zone.center());
    }
    QCOMPARE((R{banc.feuille->rubriqueCourante(), banc.feuille->categorieCourante(),
                banc.feuille->contenuCourant()}),
             selection);
    QCOMPARE(banc.dialogues.messages(),
             modal ? R() : R{QStringLiteral("Attention !|0|Choisissez une entrée !")});
    QCOMPARE(lignes(*f), Tout);
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleRecherche::executer_data() {
    QTest::addColumn<QString>("choisie");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("contenu") << Echo
                             << R{QStringLiteral("Inserrez|68|Veulliez inserer le cd \"CD 3\"")};
    QTest::newRow("doublon : la première fiche")
        << Doom << R{QStringLiteral("Inserrez|68|Veulliez inserer le cd \"CD 1\"")};
    QTest::newRow("catégorie : rien à lancer") << Ete << R();
}

void TestFeuilleRecherche::executer() {
    QFETCH(QString, choisie);
    QFETCH(QStringList, messages);
    BancPrincipal banc;
    banc.demarre(Catalogue);
    FeuilleRecherche* f = ouvre(banc);
    choisit(*f, choisie);
    for (qsizetype i = 0; i < messages.size(); ++i)
        banc.dialogues.repondMsgBox(Dialogues::ReponseNon);
    f->findChild<QAction*>(QStringLiteral("MenuContenuExecuterInRecherche"))->trigger();
    QCOMPARE(banc.dialogues.messages(), messages);
    QCOMPARE(lignes(*f), Tout);
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleRecherche::supprimer_data() {
    QTest::addColumn<QString>("choisie");
    QTest::addColumn<int>("reponse");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QList<int>>("effaces");
    QTest::newRow("contenu, Oui : ses deux fiches")
        << Doom << int(Dialogues::ReponseOui)
        << QStringLiteral("Voulez-vous réellement effacer le contenu  Doom") << QList<int>{3, 8};
    QTest::newRow("contenu, Non") << Doom << int(Dialogues::ReponseNon)
                                  << QStringLiteral(
                                         "Voulez-vous réellement effacer le contenu  Doom")
                                  << QList<int>{};
    QTest::newRow("catégorie, Oui")
        << Ete << int(Dialogues::ReponseOui)
        << QStringLiteral("Voulez-vous réellement effacer la catégorie  Été Et tout son contenu")
        << QList<int>{6, 7};
    QTest::newRow("rubrique qui a des catégories, Oui")
        << Jeux << int(Dialogues::ReponseOui)
        << QStringLiteral("Voulez-vous réellement effacer la rubrique  Jeux Et tout son contenu")
        << QList<int>{0, 2, 3, 8, 10};
    QTest::newRow("rubrique, Annuler")
        << Bureautique << int(Dialogues::ReponseAnnuler)
        << QStringLiteral(
               "Voulez-vous réellement effacer la rubrique  Bureautique Et tout son contenu")
        << QList<int>{};
}

void TestFeuilleRecherche::supprimer() {
    QFETCH(QString, choisie);
    QFETCH(int, reponse);
    QFETCH(QString, question);
    QFETCH(QList<int>, effaces);
    BancPrincipal banc;
    banc.demarre(Catalogue);
    FeuilleRecherche* f = ouvre(banc);
    choisit(*f, choisie);
    banc.dialogues.repondMsgBox(reponse);
    f->findChild<QAction*>(QStringLiteral("Menucontenusuprimer"))->trigger();
    QVERIFY(attendRemise(f->filtre()));
    QCOMPARE(banc.dialogues.messages(), R{QStringLiteral("Attention !|3|") + question});
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), BancPrincipal::lignes(sauf(effaces)));
    QStringList restantes = Tout;
    if (!effaces.isEmpty()) {
        restantes.removeIf([&](const QString& l) {
            return l == choisie ||
                   (choisie != Doom && l.startsWith(choisie.left(choisie.size() - 4)));
        });
    }
    QCOMPARE(lignes(*f), restantes);
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleRecherche::enregistrementDisparu() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    FeuilleRecherche* f = ouvre(banc);
    banc.feuille->choisit(ListesCatalogue::Rubriques,
                          static_cast<int>(banc.rubriques().indexOf(QStringLiteral("Musique"))));
    choisit(*f, Echo);
    // The archive loses the record behind the window's back.
    banc.dossier.ecrit(QStringLiteral("Archive.arv"), BancPrincipal::lignes(sauf({7})));
    for (const char* action :
         {"MenuContenuAfficher", "MenuContenuExecuterInRecherche", "Menucontenusuprimer"}) {
        choisit(*f, Echo);
        f->findChild<QAction*>(QString::fromLatin1(action))->trigger();
        QVERIFY(attendRemise(f->filtre()));
        QVERIFY(!lignes(*f).contains(Echo));
        QCOMPARE(banc.feuille->rubriqueCourante(), QStringLiteral("Musique"));
        QCOMPARE(banc.feuille->categorieCourante(), QStringLiteral("Été"));
        QCOMPARE(banc.feuille->contenuCourant(), QString());
        QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), BancPrincipal::lignes(sauf({7})));
        QVERIFY(banc.dialogues.boites().isEmpty());
        f->NomRubriques->clear();
        QVERIFY(attendRemise(f->filtre()));
        banc.dossier.ecrit(QStringLiteral("Archive.arv"), BancPrincipal::lignes(Catalogue));
        f->AppliqueFiltre();
        QVERIFY(attendRemise(f->filtre()));
        choisit(*f, Echo);
        banc.dossier.ecrit(QStringLiteral("Archive.arv"), BancPrincipal::lignes(sauf({7})));
    }
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleRecherche::guillemetDansUnNom_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("modal");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("selection");
    const R rubri{QStringLiteral("Ru\"bri"), QStringLiteral("Cat"), QStringLiteral("Cont")};
    QTest::newRow("afficher") << "MenuContenuAfficher" << true << R() << rubri;
    QTest::newRow("exécuter") << "MenuContenuExecuterInRecherche" << false
                              << R{QStringLiteral("Inserrez|68|Veulliez inserer le cd \"CD 9\"")}
                              << rubri;
    QTest::newRow("supprimer")
        << "Menucontenusuprimer" << false
        << R{QStringLiteral("Attention !|3|Voulez-vous réellement effacer le contenu  Cont")}
        << R();
}

// A bare field may hold a double quote: the line's quotes then do not mark
// where the names end, and the record is reached all the same.
void TestFeuilleRecherche::guillemetDansUnNom() {
    QFETCH(QString, action);
    QFETCH(bool, modal);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, selection);
    const QByteArray rubri = "Ru\"bri,\"Cat\",\"Cont\",\"\",\"\",\"\",\"CD 9\"\r\n";
    BancPrincipal banc;
    banc.dossier.ecrit(QStringLiteral("Archive.arv"), BancPrincipal::lignes(Catalogue) + rubri);
    banc.demarreAvec({});
    FeuilleRecherche* f = ouvre(banc);
    tape(*f, QStringLiteral("ru\""), {}, {});
    const QString ligneRubri =
        ligne(QStringLiteral("Ru\"bri"), QStringLiteral("Cat"), QStringLiteral("Cont"));
    QCOMPARE(lignes(*f), R{ligneRubri});
    choisit(*f, ligneRubri);
    const bool efface = action == QLatin1String("Menucontenusuprimer");
    if (modal)
        banc.dialogues.repondModal([](QDialog&) { return 0; });
    for (qsizetype i = 0; i < messages.size(); ++i)
        banc.dialogues.repondMsgBox(efface ? Dialogues::ReponseOui : Dialogues::ReponseNon);
    f->findChild<QAction*>(action)->trigger();
    QVERIFY(attendRemise(f->filtre()));
    QCOMPARE(banc.dialogues.messages(), messages);
    if (!selection.isEmpty()) {
        QCOMPARE((R{banc.feuille->rubriqueCourante(), banc.feuille->categorieCourante(),
                    banc.feuille->contenuCourant()}),
                 selection);
    }
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")),
             BancPrincipal::lignes(Catalogue) + (efface ? QByteArray() : rubri));
    QCOMPARE(lignes(*f), efface ? R() : R{ligneRubri});
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleRecherche::sansLigneChoisieRienNeSePasse() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    FeuilleRecherche* f = ouvre(banc);
    QCOMPARE(f->ligneChoisie(), -1);
    for (const char* action :
         {"MenuContenuAfficher", "MenuContenuExecuterInRecherche", "Menucontenusuprimer"})
        f->findChild<QAction*>(QString::fromLatin1(action))->trigger();
    QTest::keyClick(f->liste(), Qt::Key_Return);
    QVERIFY(attendRemise(f->filtre()));
    QVERIFY(banc.dialogues.boites().isEmpty());
    QCOMPARE(lignes(*f), Tout);
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleRecherche::raccourcisDansLesBoites() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    FeuilleRecherche* f = ouvre(banc);
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f));
    tape(*f, QStringLiteral("mus"), {}, {});
    choisit(*f, Echo);
    f->NomRubriques->setFocus();
    banc.dialogues.repondMsgBox(Dialogues::ReponseNon);
    QTest::keyClick(f->NomRubriques, Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(banc.dialogues.messages(),
             R{QStringLiteral("Inserrez|68|Veulliez inserer le cd \"CD 3\"")});
    QCOMPARE(f->NomRubriques->text(), QStringLiteral("mus"));
    // Without a chosen line the box keeps its own keys.
    f->liste()->clearSelection();
    f->NomRubriques->setCursorPosition(0);
    QTest::keyClick(f->NomRubriques, Qt::Key_Delete);
    QCOMPARE(f->NomRubriques->text(), QStringLiteral("us"));
    QVERIFY(attendRemise(f->filtre()));
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleRecherche::supprSelonLeControle_data() {
    QTest::addColumn<QString>("controle");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("boîte des rubriques : un caractère en moins") << "NomRubriques" << R();
    QTest::newRow("boîte des catégories") << "NomCategories" << R();
    QTest::newRow("boîte des contenus") << "nomcontenu" << R();
    QTest::newRow("liste : la question")
        << "Contenus"
        << R{QStringLiteral("Attention !|3|Voulez-vous réellement effacer le contenu  écho")};
}

// A chosen line and Del: the list asks to delete the record, a box only
// erases a character.
void TestFeuilleRecherche::supprSelonLeControle() {
    QFETCH(QString, controle);
    QFETCH(QStringList, messages);
    BancPrincipal banc;
    banc.demarre(Catalogue);
    FeuilleRecherche* f = ouvre(banc);
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f));
    tape(*f, QStringLiteral("mus"), QStringLiteral("ét"), QStringLiteral("éch"));
    choisit(*f, Echo);
    auto* cible = f->findChild<QWidget*>(controle);
    QVERIFY(cible);
    cible->setFocus();
    QVERIFY(cible->hasFocus());
    auto* boite = qobject_cast<QLineEdit*>(cible);
    if (boite)
        boite->setCursorPosition(0);
    const QString texte = boite ? boite->text() : QString();
    for (qsizetype i = 0; i < messages.size(); ++i)
        banc.dialogues.repondMsgBox(Dialogues::ReponseNon);
    QVERIFY(f->ligneChoisie() >= 0);
    QTest::keyClick(cible, Qt::Key_Delete);
    QVERIFY(attendRemise(f->filtre()));
    QCOMPARE(banc.dialogues.messages(), messages);
    if (boite)
        QCOMPARE(boite->text(), texte.mid(1));
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), BancPrincipal::lignes(Catalogue));
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleRecherche::archiveIllisible() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    FeuilleRecherche* f = ouvre(banc);
    // A last record cut short: what comes before it is read.
    QByteArray octets = BancPrincipal::lignes(Catalogue.mid(0, 2));
    octets += "\"Jeux\",\"Act";
    banc.dossier.ecrit(QStringLiteral("Archive.arv"), octets);
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    f->NomRubriques->setText(QStringLiteral("j"));
    QVERIFY(attendRemise(f->filtre()));
    QCOMPARE(banc.dialogues.messages().size(), 1);
    QVERIFY2(banc.dialogues.messages().at(0).startsWith(
                 QStringLiteral("Erreur|16|Fin de fichier inattendue")),
             qPrintable(banc.dialogues.messages().at(0)));
    QCOMPARE(lignes(*f), R{Jeux});
    QVERIFY(f->isVisible());
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleRecherche::disposition_data() {
    QTest::addColumn<QSize>("taille");
    QTest::newRow("dessin") << Dessin::place(0, 0, 9270, 5955).size();
    QTest::newRow("élargie") << QSize(900, 500);
    QTest::newRow("étroite") << QSize(301, 250);
}

void TestFeuilleRecherche::disposition() {
    QFETCH(QSize, taille);
    BancPrincipal banc;
    banc.demarre(Catalogue);
    FeuilleRecherche* f = ouvre(banc);
    f->resize(taille);
    QCoreApplication::processEvents();
    const int w = qRound(Dessin::twips(f->frameGeometry().width()));
    const int h = qRound(Dessin::twips(f->frameGeometry().height()));
    const int tiers = Dessin::pixels(w / 3);
    // Thirds of the outer width; the last one stops at the inner edge.
    const int dernier = std::min(tiers, f->width() - 2 * tiers);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(f->Aficheaide[i]->geometry(), QRect(i * tiers, 0, i < 2 ? tiers : dernier, 33));
    }
    QCOMPARE(f->NomRubriques->geometry(), QRect(0, 33, tiers, 33));
    QCOMPARE(f->NomCategories->geometry(), QRect(tiers, 33, tiers, 33));
    QCOMPARE(f->nomcontenu->geometry(), QRect(2 * tiers, 33, dernier, 33));
    QCOMPARE(f->nomcontenu->geometry().right(), f->width() - 1);
    QCOMPARE(f->liste()->geometry(),
             QRect(0, 66, Dessin::pixels(w - 100), Dessin::pixels(h - 990 - 600)));
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleRecherche::fenetreMinuscule() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    FeuilleRecherche* f = ouvre(banc);
    const QRect avant = f->liste()->geometry();
    f->resize(5, 5);
    QCoreApplication::processEvents();
    f->showMinimized();
    QCoreApplication::processEvents();
    QCOMPARE(f->liste()->geometry(), avant);
    QVERIFY(banc.dialogues.boites().isEmpty());
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleRecherche::legendesEtNomsAccessibles() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    FeuilleRecherche* f = ouvre(banc);
    QCoreApplication::processEvents();
    for (QLabel* l : f->findChildren<QLabel*>()) {
        QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->width(),
                 qPrintable(l->text()));
        QVERIFY(!l->accessibleName().isEmpty());
    }
    for (QWidget* w : std::initializer_list<QWidget*>{f->NomRubriques, f->NomCategories,
                                                      f->nomcontenu, f->liste()}) {
        QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
        QVERIFY(!w->objectName().isEmpty());
    }
    QMenu* menu = f->menu();
    QCOMPARE(menu->title(), QStringLiteral("Contenu"));
    QStringList entrees;
    for (QAction* a : menu->actions())
        entrees << (a->isSeparator() ? QStringLiteral("-")
                                     : a->text() + QLatin1Char('|') + a->shortcut().toString());
    QCOMPARE(entrees, (R{QStringLiteral("Afficher|Ctrl+A"), QStringLiteral("Supprimer|Del"),
                         QStringLiteral("-"), QStringLiteral("Executer|Ctrl+E")}));
    // The layout's own measures may run a control past the edge; no caption
    // may be cut.
    const QStringList coupes = InspecteurFenetre::textesCoupes(*f);
    QVERIFY2(coupes.isEmpty(), qPrintable(coupes.join(QLatin1Char('\n'))));
    f->grab().save(QDir::temp().filePath(QStringLiteral("rangix-FeuilleRecherche.png")));
    VERIFIE_DIALOGUES(banc);
}

QTEST_MAIN(TestFeuilleRecherche)
#include "TestFeuilleRecherche.moc"
