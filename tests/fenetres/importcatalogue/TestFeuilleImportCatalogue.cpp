#include "BancPrincipal.h"
#include "bureau/Dialogues.h"
#include "fenetres/importcatalogue/FeuilleImportCatalogue.h"
#include "fenetres/importcatalogue/ModeleCatalogue.h"
#include "fenetres/principale/FeuillePrincipale.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

namespace {
using R = QStringList;

const QList<QStringList> Catalogue{
    {QStringLiteral("Import")},
    {QStringLiteral("Import"), QStringLiteral("Musique 1")},
    {QStringLiteral("Import"), QStringLiteral("Musique 1"), QStringLiteral("pochette"), QString(),
     QStringLiteral("D:\\pochette.jpg"), QString(), QStringLiteral("Musique 1")},
};

QString donnee(const QString& nom) {
    return QStringLiteral(DOSSIER_DONNEES "/") + nom;
}

void attends(FeuilleImportCatalogue& f) {
    QTRY_VERIFY_WITH_TIMEOUT(!f.lectureEnCours(), 30000);
}

QStringList colonne(const ModeleCatalogue& modele, int colonne) {
    QStringList textes;
    for (int i = 0; i < modele.rowCount(); ++i)
        textes << modele.data(modele.index(i, colonne)).toString();
    return textes;
}

// Runs the scenario in the window the menu entry opens.
template <typename Scenario> void ouvre(BancPrincipal& banc, Scenario scenario) {
    bool vue = false;
    banc.dialogues.repondModal([&](QDialog& d) {
        vue = true;
        scenario(static_cast<FeuilleImportCatalogue&>(d));
        return d.result();
    });
    banc.feuille->findChild<QAction*>(QStringLiteral("MenuOutilsImporterCatalogue"))->trigger();
    QVERIFY(vue);
}
} // namespace

class TestFeuilleImportCatalogue : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void leMenuOutils();
    void importeUnCatalogueCdcat();
    void litUnExportVvvEtUnRapportWii();
    void mauvaisFichierLaisseLaFenetreUtilisable();
    void translitterationParLigneEtPourTout();
    void rangementParDossier();
    void captures();
};

void TestFeuilleImportCatalogue::cleanup() {
    const QStringList restants = DialoguesScriptes::problemesRestants();
    QVERIFY2(restants.isEmpty(), qPrintable(restants.join(QLatin1Char('\n'))));
}

void TestFeuilleImportCatalogue::leMenuOutils() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    auto* entree = banc.feuille->findChild<QAction*>(QStringLiteral("MenuOutilsImporterCatalogue"));
    QVERIFY(entree);
    QCOMPARE(entree->text(), QStringLiteral("Importer un &catalogue\u2026"));
    auto* outils = banc.feuille->findChild<QMenu*>(QStringLiteral("MenuOutils"));
    QVERIFY(outils->actions().contains(entree));
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleImportCatalogue::importeUnCatalogueCdcat() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    const QByteArray avant = banc.dossier.lit(QStringLiteral("Archive.arv"));
    ouvre(banc, [&](FeuilleImportCatalogue& f) {
        [&] {
            QCOMPARE(f.ComboFormat->currentText(), QStringLiteral("CdCat (.hcf)"));
            banc.dialogues.repondFichier(donnee(QStringLiteral("exemple-cdcat.hcf")));
            f.BoutonParcourir->click();
            attends(f);
            const ModeleCatalogue& m = *f.modele();
            QCOMPARE(colonne(m, ModeleCatalogue::ColonneNom),
                     (R{"The look", "pochette", "lisez-moi", "Wąż", "Győr"}));
            QCOMPARE(colonne(m, ModeleCatalogue::ColonneRemarque),
                     (R{"", "déjà dans la catégorie", "",
                        "caractère « ą » hors Windows-1252 dans le nom",
                        "caractère « ő » hors Windows-1252 dans le nom"}));
            QCOMPARE(f.EtatCoches->text(), QStringLiteral("2 contenus cochés sur 5"));
            // A red line cannot be ticked.
            QVERIFY(!f.modele()->setData(m.index(3, 0), Qt::Checked, Qt::CheckStateRole));
            // The untranslatable lines are not written; the rest go in one append.
            QVERIFY(f.modele()->setData(m.index(2, 0), Qt::Unchecked, Qt::CheckStateRole));
            QCOMPARE(f.EtatCoches->text(), QStringLiteral("1 contenu coché sur 5"));
            f.BoutonImporter->click();
        }();
    });
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")),
             avant + QByteArray("\"Import\",\"Musique 1\",\"The look\",\"\","
                                "\"D:\\Roxette\\The look.mp3\",\"Roxette, The look, Look Sharp!, "
                                "1988, Un commentaire d'\xE9tiquette \x97 1,1 Mo \x97 22 juin "
                                "2003\",\"Musique 1\"\r\n"));
    QCOMPARE(banc.contenus(), (R{"pochette", "The look"}));
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleImportCatalogue::mauvaisFichierLaisseLaFenetreUtilisable() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    const QByteArray avant = banc.dossier.lit(QStringLiteral("Archive.arv"));
    banc.dossier.ecrit(QStringLiteral("vide.hcf"), QByteArray());
    const QString vide = banc.dossier.chemin(QStringLiteral("vide.hcf"));
    ouvre(banc, [&](FeuilleImportCatalogue& f) {
        [&] {
            banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
            f.lit(vide);
            attends(f);
            QCOMPARE(banc.dialogues.messages(),
                     R{QStringLiteral("Importer un catalogue|16|Le fichier « ") + vide +
                       QStringLiteral(" » est vide (0 octet) : il n'y a rien à importer.")});
            QCOMPARE(f.modele()->rowCount(), 0);
            QVERIFY(!f.BoutonImporter->isEnabled());
            QVERIFY(f.BoutonParcourir->isEnabled());
            // The same window reads the next file.
            f.ComboFormat->setCurrentIndex(1);
            f.lit(donnee(QStringLiteral("exemple-catcli.json")));
            attends(f);
            QCOMPARE(colonne(*f.modele(), ModeleCatalogue::ColonneChemin), R{"D:\\notes.txt"});
            f.BoutonFermer->click();
        }();
    });
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), avant);
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleImportCatalogue::litUnExportVvvEtUnRapportWii() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    // The second line lacks its date.
    banc.dossier.ecrit(QStringLiteral("export.csv"), "\"V\"\t\"\"\t\"a.txt\"\t1\t\"txt\"\t\t\"\"\n"
                                                     "\"V\"\t\"\"\t\"b.txt\"\t1\t\"txt\"\t\"\"\n");
    const QString fichier = banc.dossier.chemin(QStringLiteral("export.csv"));
    ouvre(banc, [&](FeuilleImportCatalogue& f) {
        [&] {
            const int vvv =
                f.ComboFormat->findText(QStringLiteral("Virtual Volumes View, export CSV (.csv)"));
            QVERIFY(vvv >= 0);
            f.ComboFormat->setCurrentIndex(vvv);
            banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
            f.lit(fichier);
            attends(f);
            QCOMPARE(banc.dialogues.messages(),
                     R{QStringLiteral("Importer un catalogue|16|Le fichier « ") + fichier +
                       QStringLiteral(" » a 6 champs à la ligne 2 au lieu de 7 : ce n'est pas un "
                                      "export de Virtual Volumes View, ou il est abîmé.")});
            QCOMPARE(f.modele()->rowCount(), 0);
            f.lit(donnee(QStringLiteral("exemple-vvv.csv")));
            attends(f);
            QCOMPARE(colonne(*f.modele(), ModeleCatalogue::ColonneChemin),
                     (R{"D:\\lisez-moi.txt", "D:\\Roxette\\The look.mp3",
                        "D:\\Roxette\\pochette \"bleue\".jpg", "D:\\Roxette\\Live\\Joyride.mp3",
                        "D:\\Łódź\\plaża.jpg"}));
            f.ComboFormat->setCurrentIndex(
                f.ComboFormat->findText(QStringLiteral("Where Is It?, rapport XML (.xml)")));
            f.lit(donnee(QStringLiteral("exemple-wii.xml")));
            attends(f);
            QCOMPARE(colonne(*f.modele(), ModeleCatalogue::ColonneChemin),
                     (R{"D:\\Photos\\plage.jpg", "D:\\lisez-moi.txt",
                        "D:\\Photos\\Grèce\\Κέρκυρα.jpg", "D:\\projet\\Makefile"}));
            f.BoutonFermer->click();
        }();
    });
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleImportCatalogue::translitterationParLigneEtPourTout() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    ouvre(banc, [&](FeuilleImportCatalogue& f) {
        [&] {
            f.ComboFormat->setCurrentIndex(1);
            f.lit(donnee(QStringLiteral("exemple-gocatcli.json")));
            attends(f);
            const ModeleCatalogue& m = *f.modele();
            QCOMPARE(colonne(m, ModeleCatalogue::ColonneNom), (R{"plage", "Москва", "photos"}));
            QVERIFY(!f.BoutonTranslitterer->isEnabled());
            f.TableContenus->setCurrentIndex(m.index(0, 0));
            QVERIFY(!f.BoutonTranslitterer->isEnabled());
            f.TableContenus->setCurrentIndex(m.index(1, 0));
            QVERIFY(f.BoutonTranslitterer->isEnabled());
            f.BoutonTranslitterer->click();
            QCOMPARE(colonne(m, ModeleCatalogue::ColonneNom), (R{"plage", "Moskva", "photos"}));
            QCOMPARE(m.data(m.index(1, ModeleCatalogue::ColonneChemin)).toString(),
                     QStringLiteral("D:\\Été\\Moskva.jpg"));
            QCOMPARE(m.data(m.index(1, ModeleCatalogue::ColonneRemarque)).toString(),
                     QStringLiteral("translittéré"));
            QCOMPARE(f.EtatCoches->text(), QStringLiteral("3 contenus cochés sur 3"));
            f.BoutonTranslittererTout->click();
            QCOMPARE(f.EtatLecture->text(),
                     QStringLiteral("0 ligne translittérée peut être importée."));
            f.BoutonFermer->click();
        }();
    });
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleImportCatalogue::rangementParDossier() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    ouvre(banc, [&](FeuilleImportCatalogue& f) {
        [&] {
            f.lit(donnee(QStringLiteral("exemple-cdcat.hcf")));
            attends(f);
            f.ComboCategorie->setCurrentIndex(2);
            QCOMPARE(colonne(*f.modele(), ModeleCatalogue::ColonneCategorie),
                     (R{"Roxette", "Roxette", "Musique 1", "Zdjęcia", "Łódź 2"}));
            QVERIFY(!f.NomCategorie->isEnabled());
            f.ComboCategorie->setCurrentIndex(3);
            QVERIFY(f.NomCategorie->isEnabled());
            f.NomCategorie->setText(QStringLiteral("Tout"));
            emit f.NomCategorie->editingFinished();
            QCOMPARE(colonne(*f.modele(), ModeleCatalogue::ColonneCategorie),
                     (R{"Tout", "Tout", "Tout", "Tout", "Tout"}));
            f.ChoixEntrees->setChecked(true);
            QCOMPARE(colonne(*f.modele(), ModeleCatalogue::ColonneChemin),
                     (R{"D:\\Roxette", "D:\\lisez-moi.txt", "D:\\Zdjęcia", "D:\\Győr.txt"}));
            f.BoutonFermer->click();
        }();
    });
    VERIFIE_DIALOGUES(banc);
}

// Draws the window as a person sees it, when RANGIX_CAPTURES names a folder.
void TestFeuilleImportCatalogue::captures() {
    const QString dossier = qEnvironmentVariable("RANGIX_CAPTURES");
    if (dossier.isEmpty())
        QSKIP("RANGIX_CAPTURES n'est pas donné");
    BancPrincipal banc;
    banc.demarre(Catalogue);
    ouvre(banc, [&](FeuilleImportCatalogue& f) {
        f.lit(donnee(QStringLiteral("exemple-cdcat.hcf")));
        attends(f);
        if (qEnvironmentVariableIsSet("RANGIX_SOMBRE")) {
            QPalette sombre;
            sombre.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
            sombre.setColor(QPalette::WindowText, Qt::white);
            sombre.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
            sombre.setColor(QPalette::Text, Qt::white);
            sombre.setColor(QPalette::Button, QColor(0x40, 0x40, 0x40));
            sombre.setColor(QPalette::ButtonText, Qt::white);
            f.setPalette(sombre);
        }
        f.show();
        QCoreApplication::processEvents();
        QVERIFY(f.grab().save(dossier + QStringLiteral("/importcatalogue.png")));
        f.BoutonFermer->click();
    });
}

QTEST_MAIN(TestFeuilleImportCatalogue)
#include "TestFeuilleImportCatalogue.moc"
