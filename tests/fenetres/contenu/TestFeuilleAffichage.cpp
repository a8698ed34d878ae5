#include "BancPrincipal.h"
#include "fenetres/contenu/FeuilleAffichage.h"
#include "fenetres/principale/FeuillePrincipale.h"
#include "plateforme/AppelsSysteme.h"
#include "plateforme/Dialogues.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {
using R = QStringList;

const QStringList Doom{QStringLiteral("Jeux"),
                       QStringLiteral("Action"),
                       QStringLiteral("Doom"),
                       QStringLiteral("  doom.exe "),
                       QStringLiteral(" D:\\Mes jeux\\doom.wad "),
                       QStringLiteral("ligne 1\r\nligne 2"),
                       QStringLiteral("CD 1")};
const QList<QStringList> Catalogue{
    {QStringLiteral("Jeux"), QStringLiteral("Action")},
    Doom,
    {QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Quake")},
    {QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Doom"),
     QStringLiteral("autre.exe")},
};

// Opens the display window on a content through the main window's Afficher,
// and lets the test act inside it while it is shown.
void affiche(BancPrincipal& banc, int ligne, const std::function<void(FeuilleAffichage&)>& action) {
    banc.feuille->choisit(ListesCatalogue::Contenus, ligne);
    banc.dialogues.repondModal([&](QDialog& d) {
        action(static_cast<FeuilleAffichage&>(d));
        return 0;
    });
    banc.feuille->BoutonContenuAfficher->click();
}

R champs(const FeuilleAffichage& f) {
    return {f.rubrique->text(), f.categorie->text(),
            f.donnee->text(),   f.OuvrirAvec->text(),
            f.Nomfich->text(),  f.description->toPlainText(),
            f.nomcd->text(),    f.AfficheTexte->toPlainText()};
}
} // namespace

class TestFeuilleAffichage : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void chargeLePremierEnregistrement();
    void commandeDeLancement_data();
    void commandeDeLancement();
    void sansEnregistrementLesChampsRestentVides();
    void uneArchiveIllisibleEstDiteUneFois();
    void fermer_data();
    void fermer();
    void renommerLeContenu();
    void unEnregistrementQuiEchoueGardeLaFenetre();
    void executer_data();
    void executer();
    void executerSansCommande();
    void dernierNom();
    void parcourir();
    void guillemetsTapes();
};

void TestFeuilleAffichage::chargeLePremierEnregistrement() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    R vus;
    QString titre;
    affiche(banc, 0, [&](FeuilleAffichage& f) {
        vus = champs(f);
        titre = f.windowTitle();
        QVERIFY(!f.AfficheTexte->isVisibleTo(&f));
        QCOMPARE(f.executer->text(), QStringLiteral("EXECUTER "));
    });
    QCOMPARE(titre, QStringLiteral("Affichage du contenu"));
    QCOMPARE(vus, (R{QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Doom"),
                     QStringLiteral("doom.exe"), QStringLiteral(" D:\\Mes jeux\\doom.wad "),
                     QStringLiteral("ligne 1\nligne 2"), QStringLiteral("CD 1"),
                     QStringLiteral("doom.exe D:\\Mes jeux\\doom.wad")}));
    QCOMPARE(banc.dialogues.boites().at(0).prompt, QStringLiteral("FeuilleAffichage"));
}

void TestFeuilleAffichage::commandeDeLancement_data() {
    QTest::addColumn<QString>("ouvrirAvec");
    QTest::addColumn<QString>("nomFichier");
    QTest::addColumn<QString>("commande");
    QTest::newRow("les deux") << "Notepad"
                              << "E:\\DOCS\\LISEZ.TXT"
                              << "Notepad E:\\DOCS\\LISEZ.TXT";
    QTest::newRow("programme vide") << ""
                                    << "E:\\a.txt"
                                    << "E:\\a.txt";
    QTest::newRow("fichier vide") << "  Notepad"
                                  << ""
                                  << "Notepad";
    QTest::newRow("tous deux vides") << ""
                                     << ""
                                     << "";
    QTest::newRow("espaces autour") << " a "
                                    << " b c "
                                    << "a b c";
}

void TestFeuilleAffichage::commandeDeLancement() {
    QFETCH(QString, ouvrirAvec);
    QFETCH(QString, nomFichier);
    QFETCH(QString, commande);
    BancPrincipal banc;
    banc.demarre(
        {{QStringLiteral("R"), QStringLiteral("C"), QStringLiteral("N"), ouvrirAvec, nomFichier}});
    QString vue;
    affiche(banc, 0, [&](FeuilleAffichage& f) { vue = f.AfficheTexte->toPlainText(); });
    QCOMPARE(vue, commande);
}

void TestFeuilleAffichage::sansEnregistrementLesChampsRestentVides() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    // Another program took the record away.
    banc.dossier.ecrit(QStringLiteral("Archive.arv"), BancPrincipal::lignes({Catalogue[0]}));
    R vus;
    affiche(banc, 0, [&](FeuilleAffichage& f) { vus = champs(f); });
    QCOMPARE(vus, R(8, QString()));
    QCOMPARE(banc.dialogues.boites().size(), 1);
}

void TestFeuilleAffichage::uneArchiveIllisibleEstDiteUneFois() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    QVERIFY(QDir(banc.dossier.chemin(QString())).mkdir(QStringLiteral("dossier")));
    banc.feuille->fixeCheminArchive(QStringLiteral("dossier"));
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    R vus;
    affiche(banc, 0, [&](FeuilleAffichage& f) { vus = champs(f); });
    QCOMPARE(banc.dialogues.messages(),
             R{QStringLiteral("Erreur|16|Accès impossible au fichier : dossier")});
    QCOMPARE(vus, R(8, QString()));
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleAffichage::fermer_data() {
    QTest::addColumn<int>("reponse");
    QTest::addColumn<bool>("ferme");
    QTest::addColumn<bool>("ecrit");
    QTest::newRow("Oui") << int(Dialogues::ReponseOui) << true << true;
    QTest::newRow("Non") << int(Dialogues::ReponseNon) << true << false;
    QTest::newRow("Annuler") << int(Dialogues::ReponseAnnuler) << false << false;
}

void TestFeuilleAffichage::fermer() {
    QFETCH(int, reponse);
    QFETCH(bool, ferme);
    QFETCH(bool, ecrit);
    BancPrincipal banc;
    banc.demarre(Catalogue);
    bool visible = false;
    QString commentaire;
    affiche(banc, 0, [&](FeuilleAffichage& f) {
        f.show();
        f.description->setPlainText(QStringLiteral("nouveau\ncommentaire"));
        f.nomcd->setText(QStringLiteral("CD 9"));
        banc.dialogues.repondMsgBox(reponse);
        f.close();
        visible = f.isVisible();
        commentaire = f.description->toPlainText();
    });
    QCOMPARE(visible, !ferme);
    QCOMPARE(commentaire, QStringLiteral("nouveau\ncommentaire"));
    QCOMPARE(banc.dialogues.messages(),
             R{QStringLiteral("modifications|3|voulez enregistrer les modifications")});
    const QByteArray attendu =
        ecrit ? BancPrincipal::lignes(
                    {Catalogue[0],
                     Catalogue[2],
                     {QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Doom"),
                      QStringLiteral("doom.exe"), QStringLiteral(" D:\\Mes jeux\\doom.wad "),
                      QStringLiteral("nouveau\r\ncommentaire"), QStringLiteral("CD 9")}})
              : BancPrincipal::lignes(Catalogue);
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), attendu);
    if (ecrit) {
        QCOMPARE(banc.feuille->PrecedantName->text(), QStringLiteral("CD 9"));
        QCOMPARE(banc.feuille->contenuCourant(), QStringLiteral("Doom"));
    }
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleAffichage::renommerLeContenu() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    affiche(banc, 0, [&](FeuilleAffichage& f) {
        f.donnee->setText(QStringLiteral("Doom II"));
        banc.dialogues.repondMsgBox(Dialogues::ReponseOui);
        f.close();
    });
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")),
             BancPrincipal::lignes(Catalogue) +
                 BancPrincipal::lignes(
                     {{QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Doom II"),
                       QStringLiteral("doom.exe"), QStringLiteral(" D:\\Mes jeux\\doom.wad "),
                       QStringLiteral("ligne 1\r\nligne 2"), QStringLiteral("CD 1")}}));
    QCOMPARE(banc.contenus(), (R{QStringLiteral("Doom"), QStringLiteral("Doom"),
                                 QStringLiteral("Doom II"), QStringLiteral("Quake")}));
    QCOMPARE(banc.feuille->contenuCourant(), QStringLiteral("Doom II"));
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleAffichage::unEnregistrementQuiEchoueGardeLaFenetre() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    bool visible = false;
    affiche(banc, 0, [&](FeuilleAffichage& f) {
        f.show();
        f.nomcd->setText(QStringLiteral("CD 9"));
        banc.dialogues.repondMsgBox(Dialogues::ReponseOui);
        banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
        // The disk fails at the first write step.
        AppelsSysteme::arme(1, EIO);
        f.close();
        AppelsSysteme::desarme();
        visible = f.isVisible();
        QCOMPARE(f.nomcd->text(), QStringLiteral("CD 9"));
        banc.dialogues.repondMsgBox(Dialogues::ReponseNon);
        f.close();
    });
    QVERIFY(visible);
    QCOMPARE(banc.dialogues.messages().size(), 3);
    QVERIFY(banc.dialogues.messages().at(1).startsWith(QStringLiteral("Erreur !|16|")));
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), BancPrincipal::lignes(Catalogue));
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleAffichage::executer_data() {
    QTest::addColumn<int>("reponse");
    QTest::addColumn<QString>("ouvrirAvec");
    QTest::addColumn<QString>("programme");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("erreur");
    QTest::newRow("OK") << int(Dialogues::ReponseOk) << "notepad"
                        << "notepad" << R{QStringLiteral("D:\\Mes"), QStringLiteral("jeux.txt")}
                        << QString();
    QTest::newRow("Annuler") << int(Dialogues::ReponseAnnuler) << "notepad" << QString() << R()
                             << QString();
}

void TestFeuilleAffichage::executer() {
    QFETCH(int, reponse);
    QFETCH(QString, ouvrirAvec);
    QFETCH(QString, programme);
    QFETCH(QStringList, arguments);
    BancPrincipal banc;
    banc.demarre({{QStringLiteral("R"), QStringLiteral("C"), QStringLiteral("N"), ouvrirAvec,
                   QStringLiteral("D:\\Mes jeux.txt"), QString(), QStringLiteral("Disque")}});
    affiche(banc, 0, [&](FeuilleAffichage& f) {
        // Edits after loading do not change what is launched.
        f.OuvrirAvec->setText(QStringLiteral("autre"));
        f.nomcd->setText(QStringLiteral("Disque 2"));
        banc.dialogues.repondMsgBox(reponse);
        if (!programme.isEmpty())
            banc.dialogues.accepteLancement();
        f.executer->click();
    });
    QCOMPARE(banc.dialogues.messages(),
             R{QStringLiteral("Insérez|65|Veuillez insérer le cd \"Disque 2 \"")});
    const auto lancement =
        std::find_if(banc.dialogues.boites().begin(), banc.dialogues.boites().end(),
                     [](const auto& b) { return b.sorte == DialoguesScriptes::Sorte::Lancement; });
    QCOMPARE(lancement != banc.dialogues.boites().end(), !programme.isEmpty());
    if (!programme.isEmpty()) {
        QCOMPARE(lancement->prompt, programme);
        QCOMPARE(lancement->arguments, arguments);
        QCOMPARE(lancement->style, 1);
    }
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleAffichage::executerSansCommande() {
    BancPrincipal banc;
    banc.demarre({{QStringLiteral("R"), QStringLiteral("C"), QStringLiteral("N")}});
    affiche(banc, 0, [&](FeuilleAffichage& f) {
        banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
        banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
        f.executer->click();
    });
    QCOMPARE(banc.dialogues.messages(),
             (R{QStringLiteral("Insérez|65|Veuillez insérer le cd \" \""),
                QStringLiteral("Erreure d'execution|16|Aucun programme à lancer")}));
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleAffichage::dernierNom() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    QStringList vus;
    affiche(banc, 0, [&](FeuilleAffichage& f) {
        f.OtherName->click();
        vus << f.nomcd->text();
        banc.feuille->PrecedantName->setText(QStringLiteral("CD précédent"));
        f.OtherName->click();
        vus << f.nomcd->text();
    });
    QCOMPARE(vus, (R{QString(), QStringLiteral("CD précédent")}));
}

void TestFeuilleAffichage::parcourir() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    banc.feuille->Dialog.Filter = QStringLiteral("autre|*.x");
    R vus;
    affiche(banc, 0, [&](FeuilleAffichage& f) {
        banc.dialogues.repondFichier(QStringLiteral("/mnt/cd/doom.wad"));
        f.BoutonFileName->click();
        banc.dialogues.repondFichier(std::nullopt);
        f.BoutoOuvrirAvecParcourir->click();
        vus << f.Nomfich->text() << f.OuvrirAvec->text();
    });
    QCOMPARE(vus, (R{QStringLiteral("/mnt/cd/doom.wad"), QStringLiteral("doom.exe")}));
    QCOMPARE(banc.dialogues.boites().at(1).prompt, QStringLiteral("tous les fichiers (*.*)|*.*"));
    QCOMPARE(banc.feuille->Dialog.Filter, QStringLiteral("tous les fichiers (*.*)|*.*"));
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleAffichage::guillemetsTapes() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    R vus;
    affiche(banc, 0, [&](FeuilleAffichage& f) {
        for (QWidget* champ : QList<QWidget*>{f.rubrique, f.categorie, f.donnee, f.OuvrirAvec,
                                              f.Nomfich, f.nomcd, f.description}) {
            QTest::keyClicks(champ, QStringLiteral("\"x\""));
            auto* ligne = qobject_cast<QLineEdit*>(champ);
            const QString texte =
                ligne ? ligne->text() : qobject_cast<QPlainTextEdit*>(champ)->toPlainText();
            vus << (texte.contains(QLatin1Char('"'))
                        ? QStringLiteral("guillemet")
                        : QString(texte.contains(QLatin1Char('x')) ? QStringLiteral("x")
                                                                   : QString()));
        }
        f.AfficheTexte->setPlainText(QStringLiteral("a \"b\""));
        vus << f.AfficheTexte->toPlainText();
    });
    QCOMPARE(vus, (R(7, QStringLiteral("x")) << QStringLiteral("a b")));
}

void TestFeuilleAffichage::cleanup() {
    const QStringList problemes = DialoguesScriptes::problemesRestants();
    QVERIFY2(problemes.isEmpty(), qPrintable(problemes.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestFeuilleAffichage)
#include "TestFeuilleAffichage.moc"
