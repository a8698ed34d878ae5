#include "ArborescenceTest.h"
#include "BancPrincipal.h"
#include "bureau/Dialogues.h"
#include "fenetres/import/FeuilleImport.h"
#include "fenetres/import/ModeleImport.h"
#include "fenetres/principale/FeuillePrincipale.h"
#include "plateforme/ErreurRangix.h"
#include "plateforme/VolumesMontes.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSemaphore>
#include <QTableView>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>

namespace {
using R = QStringList;

const QList<QStringList> Catalogue{
    {QStringLiteral("Jeux")},
    {QStringLiteral("Jeux"), QStringLiteral("Action")},
    {QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Doom"), QString(),
     QStringLiteral("D:\\DOOM\\DOOM.EXE"), QString(), QStringLiteral("Vieux CD")},
};

// A disc with accents, spaces, a double quote, a name the code page lacks, an
// unreadable folder and a content the catégorie already has.
void construit(ArborescenceTest& arbre) {
    arbre.fichier(QStringLiteral("Citation \"célèbre\".txt"), 100, QDate(1999, 3, 2));
    arbre.fichier(QStringLiteral("Doom.exe"), 12897485, QDate(1999, 3, 2));
    arbre.fichier(QStringLiteral("Neige \u2603.txt"), 5, QDate(1999, 3, 2));
    arbre.fichier(QStringLiteral("Illisible/secret.txt"), 5, QDate(1999, 3, 2));
    arbre.fichier(QStringLiteral("readme.txt"), 1536, QDate(2000, 1, 1));
    arbre.fichier(QStringLiteral("Été 98/photo de plage.jpg"), 2048, QDate(1998, 8, 15));
    arbre.fichier(QStringLiteral("Été 98/Sous dossier/Lettre à Zoé.txt"), 300, QDate(1999, 12, 31));
    arbre.date(QStringLiteral("Été 98"), QDate(1998, 9, 1));
    arbre.rendIllisible(QStringLiteral("Illisible"));
}

// What the three importable files of that disc append, in Windows-1252.
const QByteArray LignesAttendues = QByteArray(
    "\"Jeux\",\"Action\",\"readme\",\"\",\"D:\\readme.txt\","
    "\"1,5 Ko \x97 1er janvier 2000\",\"MON CD\"\r\n"
    "\"Jeux\",\"Action\",\"Lettre \xE0 Zo\xE9\",\"\","
    "\"D:\\\xC9t\xE9 98\\Sous dossier\\Lettre \xE0 Zo\xE9.txt\","
    "\"300 octets \x97 31 d\xE9"
    "cembre 1999\",\"MON CD\"\r\n"
    "\"Jeux\",\"Action\",\"photo de plage\",\"\",\"D:\\\xC9t\xE9 98\\photo de plage.jpg\","
    "\"2,0 Ko \x97 15 ao\xFBt 1998\",\"MON CD\"\r\n");

void attends(FeuilleImport& f) {
    QTRY_VERIFY_WITH_TIMEOUT(!f.lectureEnCours(), 30000);
}

QStringList colonne(const ModeleImport& modele, int colonne) {
    QStringList textes;
    for (int i = 0; i < modele.rowCount(); ++i)
        textes << modele.data(modele.index(i, colonne)).toString();
    return textes;
}

QList<bool> coches(const ModeleImport& modele) {
    QList<bool> c;
    for (const ModeleImport::Ligne& ligne : modele.lignes())
        c << ligne.coche;
    return c;
}

void disqueMonte(const ArborescenceTest& arbre, bool amovible = true) {
    VolumesMontes::installeSource([racine = arbre.racine(), amovible] {
        return QList<VolumesMontes::Volume>{{QStringLiteral("/"), QString(), false},
                                            {racine, QStringLiteral("MON CD"), amovible}};
    });
}
// The test disc mounted and the main window on the catalogue, Jeux › Action
// chosen; then, if asked, an import window reading a folder of the disc.
struct Poste {
    explicit Poste(bool amovible = true) {
        construit(arbre);
        disqueMonte(arbre, amovible);
        banc.demarre(Catalogue);
        avant = archive();
    }
    QByteArray archive() const { return banc.dossier.lit(QStringLiteral("Archive.arv")); }
    FeuilleImport& lit(const QString& relatif = QString()) {
        fenetre = std::make_unique<FeuilleImport>(*banc.feuille);
        fenetre->lit(relatif.isEmpty() ? arbre.racine() : arbre.chemin(relatif));
        return *fenetre;
    }

    ArborescenceTest arbre;
    BancPrincipal banc;
    QByteArray avant;
    std::unique_ptr<FeuilleImport> fenetre;
};
} // namespace

class TestFeuilleImport : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void leMenuOutils();
    void sansCategorieRefuse();
    void importeLeDisqueMonte();
    void chaqueEntreeDuDossier();
    void parcourirSansDisque();
    void sousDossierDuDisque();
    void renommerUneLigne();
    void nomDuCdFiltre();
    void annulerLaLectureNEcritRien();
    void fermerNEcritRien();
    void unEchecNEcritRien();
    void nomsAccessibles();
    void taperRemplaceLeDossierPropose();
    void longsCheminsCoupesAuMilieu();
};

void TestFeuilleImport::cleanup() {
    VolumesMontes::installeSource({});
    const QStringList restants = DialoguesScriptes::problemesRestants();
    QVERIFY2(restants.isEmpty(), qPrintable(restants.join(QLatin1Char('\n'))));
}

void TestFeuilleImport::leMenuOutils() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    auto* entree = banc.feuille->findChild<QAction*>(QStringLiteral("MenuOutilsImporter"));
    QVERIFY(entree);
    QCOMPARE(entree->text(), QStringLiteral("&Importer un disque\u2026"));
    auto* outils = banc.feuille->findChild<QMenu*>(QStringLiteral("MenuOutils"));
    QVERIFY(outils);
    QCOMPARE(outils->title(), QStringLiteral("O&utils"));
    QCOMPARE(outils->actions().constFirst(), entree);
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleImport::sansCategorieRefuse() {
    BancPrincipal banc;
    banc.demarre({{QStringLiteral("Vide")}});
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    banc.feuille->findChild<QAction*>(QStringLiteral("MenuOutilsImporter"))->trigger();
    QCOMPARE(banc.dialogues.messages(),
             R{QStringLiteral("Catégorie absente !|0|Entrez une catégorie!")});
    QVERIFY(!banc.feuille->findChild<FeuilleImport*>());
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleImport::importeLeDisqueMonte() {
    Poste p;
    BancPrincipal& banc = p.banc;
    const ArborescenceTest& arbre = p.arbre;
    const QByteArray& avant = p.avant;

    bool vue = false;
    const auto scenario = [&](FeuilleImport& f) {
        vue = true;
        QCOMPARE(f.windowTitle(), QStringLiteral("Importer un disque dans « Jeux › Action »"));
        attends(f);
        QCOMPARE(f.CheminDossier->text(), arbre.racine());
        QCOMPARE(f.NomCd->text(), QStringLiteral("MON CD"));
        const ModeleImport& m = *f.modele();
        QCOMPARE(colonne(m, ModeleImport::ColonneNom),
                 (R{QStringLiteral("Citation \"célèbre\""), QStringLiteral("Doom"),
                    QStringLiteral("Neige \u2603"), QStringLiteral("readme"),
                    QStringLiteral("Lettre à Zoé"), QStringLiteral("photo de plage")}));
        QCOMPARE(colonne(m, ModeleImport::ColonneChemin),
                 (R{QStringLiteral("D:\\Citation \"célèbre\".txt"), QStringLiteral("D:\\Doom.exe"),
                    QStringLiteral("D:\\Neige \u2603.txt"), QStringLiteral("D:\\readme.txt"),
                    QStringLiteral("D:\\Été 98\\Sous dossier\\Lettre à Zoé.txt"),
                    QStringLiteral("D:\\Été 98\\photo de plage.jpg")}));
        QCOMPARE(
            colonne(m, ModeleImport::ColonneTaille),
            (R{QStringLiteral("100 octets"), QStringLiteral("12,3 Mo"), QStringLiteral("5 octets"),
               QStringLiteral("1,5 Ko"), QStringLiteral("300 octets"), QStringLiteral("2,0 Ko")}));
        QCOMPARE(colonne(m, ModeleImport::ColonneDate).at(1), QStringLiteral("2 mars 1999"));
        QCOMPARE(colonne(m, ModeleImport::ColonneRemarque),
                 (R{QStringLiteral("guillemet (\") dans le nom"),
                    QStringLiteral("déjà dans la catégorie"),
                    QStringLiteral("caractère « \u2603 » hors Windows-1252 dans le nom"), QString(),
                    QString(), QString()}));
        QCOMPARE(coches(m), (QList<bool>{false, false, false, true, true, true}));
        // A marked line cannot be ticked as it stands.
        QVERIFY(!(m.flags(m.index(0, 0)) & Qt::ItemIsUserCheckable));
        QVERIFY(!f.modele()->setData(m.index(1, 0), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(m.data(m.index(1, 0), Qt::ForegroundRole).isValid());
        QVERIFY(!m.data(m.index(3, 0), Qt::ForegroundRole).isValid());

        QVERIFY(f.ListeIllisibles->isVisibleTo(&f));
        QCOMPARE(f.ListeIllisibles->count(), 1);
        QCOMPARE(f.ListeIllisibles->item(0)->text(), QStringLiteral("D:\\Illisible"));
        QCOMPARE(f.EtatLecture->text(),
                 QStringLiteral("6 fichiers lus, 1 dossier illisible laissé de côté."));
        QCOMPARE(f.EtatCoches->text(), QStringLiteral("3 contenus cochés sur 6"));
        QVERIFY(!f.BarreProgression->isVisibleTo(&f));
        QVERIFY(f.BoutonImporter->isEnabled());
        f.BoutonImporter->click();
        QCOMPARE(f.result(), int(QDialog::Accepted));
    };
    banc.dialogues.repondModal([&](QDialog& d) {
        scenario(static_cast<FeuilleImport&>(d));
        return d.result();
    });
    banc.feuille->findChild<QAction*>(QStringLiteral("MenuOutilsImporter"))->trigger();
    QVERIFY(vue);
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), avant + LignesAttendues);
    R contenus = banc.contenus();
    contenus.sort();
    QCOMPARE(contenus, (R{QStringLiteral("Doom"), QStringLiteral("Lettre à Zoé"),
                          QStringLiteral("photo de plage"), QStringLiteral("readme")}));
    QCOMPARE(banc.feuille->PrecedantName->text(), QStringLiteral("MON CD"));
    QCOMPARE(banc.dialogues.messages(), R{});
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleImport::chaqueEntreeDuDossier() {
    Poste p;
    BancPrincipal& banc = p.banc;
    const QByteArray& avant = p.avant;
    FeuilleImport& f = p.lit();
    attends(f);
    f.ChoixEntrees->click();
    const ModeleImport& m = *f.modele();
    QCOMPARE(
        colonne(m, ModeleImport::ColonneNom),
        (R{QStringLiteral("Citation \"célèbre\""), QStringLiteral("Doom"),
           QStringLiteral("Neige \u2603"), QStringLiteral("readme"), QStringLiteral("Été 98")}));
    QCOMPARE(coches(m), (QList<bool>{false, false, false, true, true}));
    // Back to files and again: the same reading, proposed anew, with no second reading.
    f.ChoixFichiers->click();
    QVERIFY(!f.lectureEnCours());
    QCOMPARE(m.rowCount(), 6);
    f.ChoixEntrees->click();
    QCOMPARE(m.rowCount(), 5);
    f.BoutonImporter->click();
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")),
             avant + QByteArray("\"Jeux\",\"Action\",\"readme\",\"\",\"D:\\readme.txt\","
                                "\"1,5 Ko \x97 1er janvier 2000\",\"MON CD\"\r\n"
                                "\"Jeux\",\"Action\",\"\xC9t\xE9 98\",\"\",\"D:\\\xC9t\xE9 98\","
                                "\"2,3 Ko \x97 1er septembre 1998\",\"MON CD\"\r\n"));
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleImport::parcourirSansDisque() {
    Poste p(false);
    BancPrincipal& banc = p.banc;
    const ArborescenceTest& arbre = p.arbre;
    bool vue = false;
    banc.dialogues.repondModal([&](QDialog& d) {
        auto& f = static_cast<FeuilleImport&>(d);
        vue = true;
        [&] {
            QVERIFY(!f.lectureEnCours());
            QCOMPARE(f.CheminDossier->text(), QString());
            QCOMPARE(f.modele()->rowCount(), 0);
            QVERIFY(!f.BoutonImporter->isEnabled());
            banc.dialogues.repondFichier(arbre.chemin(QStringLiteral("Été 98")));
            f.BoutonParcourir->click();
            attends(f);
            QCOMPARE(f.NomCd->text(), QStringLiteral("Été 98"));
            QCOMPARE(colonne(*f.modele(), ModeleImport::ColonneChemin),
                     (R{QStringLiteral("D:\\Sous dossier\\Lettre à Zoé.txt"),
                        QStringLiteral("D:\\photo de plage.jpg")}));
        }();
        return 0;
    });
    banc.feuille->findChild<QAction*>(QStringLiteral("MenuOutilsImporter"))->trigger();
    QVERIFY(vue);
    const auto& boite = banc.dialogues.boites().constLast();
    QCOMPARE(boite.sorte, DialoguesScriptes::Sorte::Fichier);
    QCOMPARE(boite.titre, QStringLiteral("Dossier"));
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleImport::sousDossierDuDisque() {
    Poste p;
    BancPrincipal& banc = p.banc;
    FeuilleImport& f = p.lit(QStringLiteral("Été 98"));
    attends(f);
    // The paths start at the disc's root; the CD keeps the disc's name.
    QCOMPARE(f.NomCd->text(), QStringLiteral("MON CD"));
    QCOMPARE(colonne(*f.modele(), ModeleImport::ColonneChemin),
             (R{QStringLiteral("D:\\Été 98\\Sous dossier\\Lettre à Zoé.txt"),
                QStringLiteral("D:\\Été 98\\photo de plage.jpg")}));
    QVERIFY(!f.ListeIllisibles->isVisibleTo(&f));
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleImport::renommerUneLigne() {
    Poste p;
    BancPrincipal& banc = p.banc;
    FeuilleImport& f = p.lit();
    attends(f);
    ModeleImport& m = *f.modele();
    const auto remarque = [&](int ligne) {
        return m.data(m.index(ligne, ModeleImport::ColonneRemarque)).toString();
    };

    // The duplicate, renamed, can be ticked.
    QVERIFY(m.setData(m.index(1, 0), QStringLiteral("Doom II")));
    QCOMPARE(remarque(1), QString());
    QVERIFY(!m.lignes().at(1).coche);
    QVERIFY(m.setData(m.index(1, 0), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(f.EtatCoches->text(), QStringLiteral("4 contenus cochés sur 6"));

    // A name taken twice, or one the archive cannot hold, is marked and unticked.
    QVERIFY(m.setData(m.index(5, 0), QStringLiteral("readme")));
    QCOMPARE(remarque(5), QStringLiteral("nom en double dans la liste"));
    QVERIFY(!m.lignes().at(5).coche);
    QVERIFY(m.setData(m.index(4, 0), QStringLiteral("Lettre \"à\" Zoé")));
    QCOMPARE(remarque(4), QStringLiteral("guillemet (\") dans le nom"));
    QVERIFY(!m.lignes().at(4).coche);
    QVERIFY(m.setData(m.index(3, 0), QString()));
    QCOMPARE(remarque(3), QStringLiteral("nom vide"));
    QCOMPARE(f.EtatCoches->text(), QStringLiteral("1 contenu coché sur 6"));

    // The name is the only thing to put right: a path the archive cannot hold stays marked.
    QVERIFY(m.setData(m.index(2, 0), QStringLiteral("Neige")));
    QCOMPARE(remarque(2), QStringLiteral("caractère « \u2603 » hors Windows-1252 dans le chemin"));
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleImport::nomDuCdFiltre() {
    Poste p;
    BancPrincipal& banc = p.banc;
    const QByteArray& avant = p.avant;
    FeuilleImport& f = p.lit();
    attends(f);
    f.NomCd->setText(QStringLiteral("CD \"\u2603\""));
    // The box keeps out what a field cannot hold, as every box that feeds the archive does.
    QCOMPARE(f.NomCd->text(), QStringLiteral("CD "));
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), avant);
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleImport::annulerLaLectureNEcritRien() {
    ArborescenceTest arbre;
    for (int i = 0; i < 20; ++i)
        arbre.fichier(QStringLiteral("Dossier %1/fichier.txt").arg(i, 2, 10, QLatin1Char('0')), 10,
                      QDate(2000, 2, 2));
    disqueMonte(arbre);
    BancPrincipal banc;
    banc.demarre(Catalogue);
    const QByteArray avant = banc.dossier.lit(QStringLiteral("Archive.arv"));
    FeuilleImport f(*banc.feuille);
    QSemaphore arrive;
    QSemaphore repart;
    f.apresEntree = [&](int faites) {
        if (faites == 5) {
            arrive.release();
            repart.acquire();
        }
    };
    f.lit(arbre.racine());
    QVERIFY(arrive.tryAcquire(1, 30000));
    QVERIFY(f.lectureEnCours());
    QVERIFY(f.BarreProgression->isVisibleTo(&f));
    QVERIFY(f.BoutonAnnulerLecture->isVisibleTo(&f));
    QVERIFY(!f.BoutonImporter->isEnabled());
    f.BoutonAnnulerLecture->click();
    repart.release();
    attends(f);
    QCOMPARE(f.modele()->rowCount(), 0);
    QCOMPARE(f.EtatLecture->text(),
             QStringLiteral("Lecture annulée : aucun contenu n'est proposé."));
    QVERIFY(!f.BarreProgression->isVisibleTo(&f));
    QVERIFY(!f.BoutonImporter->isEnabled());
    f.ChoixEntrees->click();
    QCOMPARE(f.modele()->rowCount(), 0);
    f.BoutonImporter->click();
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), avant);
    QCOMPARE(banc.contenus(), R{QStringLiteral("Doom")});
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleImport::fermerNEcritRien() {
    Poste p;
    BancPrincipal& banc = p.banc;
    const QByteArray& avant = p.avant;
    banc.dialogues.repondModal([&](QDialog& d) {
        auto& f = static_cast<FeuilleImport&>(d);
        // Closed while it still reads: the reading stops with the window.
        f.BoutonFermer->click();
        return d.result();
    });
    banc.feuille->findChild<QAction*>(QStringLiteral("MenuOutilsImporter"))->trigger();
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), avant);
    QCOMPARE(banc.contenus(), R{QStringLiteral("Doom")});
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleImport::unEchecNEcritRien() {
    Poste p;
    BancPrincipal& banc = p.banc;
    const QByteArray& avant = p.avant;
    FeuilleImport& f = p.lit();
    attends(f);

    // The file may grow by a few bytes only: the write stops in the middle of
    // the first record.
    rlimit ancienne{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &ancienne), 0);
    const auto ancienSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limite = ancienne;
    limite.rlim_cur = static_cast<rlim_t>(avant.size() + 40);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limite), 0);
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    f.BoutonImporter->click();
    ::setrlimit(RLIMIT_FSIZE, &ancienne);
    std::signal(SIGXFSZ, ancienSignal);

    QCOMPARE(banc.dialogues.messages(),
             R{QStringLiteral("Importer un disque|16|L'import a échoué, aucun contenu n'a été "
                              "écrit :\r\n") +
               ErreurRangix::depuisErrno(EFBIG, QStringLiteral("Archive.arv")).description()});
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), avant);
    QCOMPARE(banc.contenus(), R{QStringLiteral("Doom")});
    QCOMPARE(f.result(), int(QDialog::Rejected));
    QVERIFY(f.BoutonImporter->isEnabled());
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleImport::nomsAccessibles() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    FeuilleImport f(*banc.feuille);
    const QList<QWidget*> controles = f.findChildren<QWidget*>();
    int vus = 0;
    for (QWidget* w : controles) {
        // The window's own controls, not the parts that make up a table.
        if (w->parentWidget() != &f && !qobject_cast<QGroupBox*>(w->parentWidget()))
            continue;
        const bool controle = qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w) ||
                              qobject_cast<QProgressBar*>(w) || qobject_cast<QGroupBox*>(w) ||
                              qobject_cast<QAbstractItemView*>(w);
        if (qobject_cast<QLabel*>(w))
            QVERIFY2(!w->objectName().isEmpty(), qPrintable(qobject_cast<QLabel*>(w)->text()));
        if (!controle)
            continue;
        ++vus;
        QVERIFY2(!w->objectName().isEmpty(), w->metaObject()->className());
        QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    }
    QVERIFY(vus >= 10);
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleImport::taperRemplaceLeDossierPropose() {
    Poste p;
    FeuilleImport& f = p.lit();
    attends(f);
    QCOMPARE(f.CheminDossier->selectedText(), p.arbre.racine());
    // The box the window opens on, given the focus as the desktop gives it.
    f.show();
    f.CheminDossier->setFocus(Qt::ActiveWindowFocusReason);
    QTest::keyClicks(f.CheminDossier, QStringLiteral("/media/cdrom"));
    QCOMPARE(f.CheminDossier->text(), QStringLiteral("/media/cdrom"));
    VERIFIE_DIALOGUES(p.banc);
}

void TestFeuilleImport::longsCheminsCoupesAuMilieu() {
    Poste p;
    const QString dossiers = QStringLiteral("Un dossier au nom long/Un autre encore plus long/"
                                            "Et un troisième pour finir");
    p.arbre.fichier(dossiers + QStringLiteral("/Lisez moi.txt"), 10, QDate(2001, 5, 4));
    FeuilleImport& f = p.lit();
    attends(f);
    const ModeleImport& m = *f.modele();
    const int ligne = colonne(m, ModeleImport::ColonneNom).indexOf(QStringLiteral("Lisez moi"));
    QVERIFY(ligne >= 0);
    const QString chemin = QStringLiteral("D:\\Un dossier au nom long\\Un autre encore plus long\\"
                                          "Et un troisième pour finir\\Lisez moi.txt");
    const QModelIndex index = m.index(ligne, ModeleImport::ColonneChemin);
    QCOMPARE(m.data(index).toString(), chemin);
    QCOMPARE(m.data(index, Qt::ToolTipRole).toString(), chemin);
    // Drawn in a narrow column, the path keeps its drive and its file name.
    QCOMPARE(f.TableContenus->textElideMode(), Qt::ElideMiddle);
    // Wrapped at its spaces, a path would be cut after the line the row shows.
    QVERIFY(!f.TableContenus->wordWrap());
    VERIFIE_DIALOGUES(p.banc);
}

QTEST_MAIN(TestFeuilleImport)
#include "TestFeuilleImport.moc"
