#include "BancPrincipal.h"
#include "bureau/Dialogues.h"
#include "fenetres/importcatalogue/FeuilleImportCatalogue.h"
#include "fenetres/importcatalogue/ModeleCatalogue.h"
#include "fenetres/principale/FeuillePrincipale.h"
#include "ligne/LigneCommandeCatalogue.h"

#include <QBuffer>
#include <QComboBox>
#include <QGroupBox>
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
    void importeUnCsvCommeRangixCli();
    void colonnesEtSeparateurChoisis();
    void mauvaisCsvLaisseLaFenetreUtilisable();
    void lesColonnesSeNommentEtSeChoisissentAuClavier();
    void captures_data();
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

namespace {
// Chooses "CSV avec en-tête" and reads the file.
void litCsv(FeuilleImportCatalogue& f, const QString& fichier) {
    f.ComboFormat->setCurrentIndex(
        f.ComboFormat->findText(QStringLiteral("CSV avec en-tête (.csv)")));
    f.lit(fichier);
    attends(f);
}
} // namespace

// The columns guessed from the header, every line shown and transliterated,
// one append: the same bytes as rangix-cli given the same columns.
void TestFeuilleImportCatalogue::importeUnCsvCommeRangixCli() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    const QByteArray avant = banc.dossier.lit(QStringLiteral("Archive.arv"));
    const QString fichier = donnee(QStringLiteral("exemple.csv"));
    ouvre(banc, [&](FeuilleImportCatalogue& f) {
        [&] {
            QVERIFY(f.CadreColonnes->isHidden());
            litCsv(f, fichier);
            QVERIFY(f.CadreRangement->isHidden());
            QVERIFY(!f.CadreColonnes->isHidden());
            QCOMPARE(f.EtatLecture->text(),
                     QStringLiteral("5 lignes de 6 colonnes lues dans ") + fichier +
                         QStringLiteral(" (séparateur : point-virgule, UTF-8)."));
            QCOMPARE((R{f.ColonneContenu->currentText(), f.ColonneCd->currentText(),
                        f.ColonneChemin->currentText(), f.ColonneCategorie->currentText(),
                        f.ColonneCommentaire->currentText(), f.ColonneOuvrirAvec->currentText(),
                        f.ColonneRubrique->currentText(), f.TexteRubrique->text()}),
                     (R{"Nom", "Disque", "Chemin", "Genre", "Commentaire", "Programme",
                        "un texte pour tout :", "Import"}));
            QVERIFY(f.TexteRubrique->isEnabled());
            QVERIFY(!f.TexteCd->isEnabled());
            QVERIFY(!f.TableContenus->isColumnHidden(ModeleCatalogue::ColonneOuvrirAvec));
            const ModeleCatalogue& m = *f.modele();
            QCOMPARE(colonne(m, ModeleCatalogue::ColonneOuvrirAvec),
                     (R{"Winamp", "Notepad", "", "", ""}));
            QCOMPARE(colonne(m, ModeleCatalogue::ColonneRemarque),
                     (R{"guillemet (\") dans le commentaire", "",
                        "caractère « М » hors Windows-1252 dans le nom",
                        "caractère « ą » hors Windows-1252 dans le nom",
                        "caractère « 北 » hors Windows-1252 dans le nom"}));
            QCOMPARE(f.EtatCoches->text(), QStringLiteral("1 contenu coché sur 5"));
            f.BoutonTranslittererTout->click();
            QCOMPARE(f.EtatCoches->text(), QStringLiteral("4 contenus cochés sur 5"));
            f.BoutonImporter->click();
        }();
    });
    const QByteArray apres = banc.dossier.lit(QStringLiteral("Archive.arv"));
    QVERIFY(apres.startsWith(avant));
    QVERIFY(apres.contains("\"Import\",\"Textes\",\"lisez-moi\",\"Notepad\",\"D:\\lisez-moi.txt\","
                           "\"Deux lignes\r\nde commentaire\",\"Musique 1\"\r\n"));
    QCOMPARE(banc.contenus(), (R{"Moskva", "Waz"}));

    DossierTest ailleurs;
    ailleurs.ecrit(QStringLiteral("Archive.arv"), avant);
    QBuffer sortie;
    QBuffer erreurs;
    sortie.open(QIODevice::WriteOnly);
    erreurs.open(QIODevice::WriteOnly);
    LigneCommandeCatalogue cli(sortie, erreurs);
    QCOMPARE(cli.execute({"importer",
                          "--depuis",
                          "csv",
                          fichier,
                          "--colonne",
                          "contenu=Nom",
                          "--colonne",
                          "cd=Disque",
                          "--colonne",
                          "fichier=Chemin",
                          "--colonne",
                          "categorie=Genre",
                          "--colonne",
                          "commentaire=Commentaire",
                          "--colonne",
                          "ouvrir_avec=Programme",
                          "--rubrique",
                          "Import",
                          "--translitterer",
                          "--archive",
                          ailleurs.chemin(QStringLiteral("Archive.arv"))}),
             0);
    QCOMPARE(ailleurs.lit(QStringLiteral("Archive.arv")), apres);
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleImportCatalogue::colonnesEtSeparateurChoisis() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    banc.dossier.ecrit(QStringLiteral("t.csv"), "titre,b;c\nx,2;3\n");
    ouvre(banc, [&](FeuilleImportCatalogue& f) {
        [&] {
            litCsv(f, banc.dossier.chemin(QStringLiteral("t.csv")));
            QCOMPARE(f.ColonneContenu->currentText(), QStringLiteral("titre"));
            QCOMPARE(f.ColonneCd->count(), 3);
            // No column names the CD: a text is asked for first.
            QVERIFY(f.EtatLecture->text().endsWith(
                QStringLiteral(" Choisissez la colonne du nom du CD, ou écrivez-le.")));
            QCOMPARE(f.modele()->rowCount(), 0);
            QVERIFY(!f.BoutonImporter->isEnabled());
            f.TexteCd->setText(QStringLiteral("Vieux"));
            emit f.TexteCd->editingFinished();
            QCOMPARE(colonne(*f.modele(), ModeleCatalogue::ColonneCd), R{"Vieux"});
            QCOMPARE(colonne(*f.modele(), ModeleCatalogue::ColonneCategorie), R{"t"});
            f.ColonneCd->setCurrentIndex(f.ColonneCd->findText(QStringLiteral("b;c")));
            QVERIFY(!f.TexteCd->isEnabled());
            QCOMPARE(colonne(*f.modele(), ModeleCatalogue::ColonneCd), R{"2;3"});
            f.ColonneContenu->setCurrentIndex(0);
            QVERIFY(f.EtatLecture->text().endsWith(
                QStringLiteral(" Choisissez la colonne du nom des contenus.")));
            QCOMPARE(f.modele()->rowCount(), 0);
            // Read again with the separator chosen.
            f.ComboSeparateur->setCurrentIndex(
                f.ComboSeparateur->findText(QStringLiteral("point-virgule")));
            attends(f);
            QCOMPARE(f.ColonneChemin->itemText(1), QStringLiteral("titre,b"));
            QCOMPARE(f.ColonneChemin->itemText(2), QStringLiteral("c"));
            f.BoutonFermer->click();
        }();
    });
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleImportCatalogue::mauvaisCsvLaisseLaFenetreUtilisable() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    const QByteArray avant = banc.dossier.lit(QStringLiteral("Archive.arv"));
    banc.dossier.ecrit(QStringLiteral("abime.csv"), "nom;cd\nx;1\ny\n");
    const QString abime = banc.dossier.chemin(QStringLiteral("abime.csv"));
    ouvre(banc, [&](FeuilleImportCatalogue& f) {
        [&] {
            litCsv(f, donnee(QStringLiteral("exemple.csv")));
            QCOMPARE(f.ColonneContenu->count(), 7);
            banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
            f.lit(abime);
            attends(f);
            QCOMPARE(banc.dialogues.messages(),
                     R{QStringLiteral("Importer un catalogue|16|Le fichier « ") + abime +
                       QStringLiteral(" » a 1 champ à la ligne 3, quand sa ligne d'en-têtes en a "
                                      "2 (séparateur : point-virgule).")});
            QCOMPARE(f.modele()->rowCount(), 0);
            QCOMPARE(f.ColonneContenu->count(), 1);
            QVERIFY(!f.BoutonImporter->isEnabled());
            f.lit(donnee(QStringLiteral("exemple.csv")));
            attends(f);
            QCOMPARE(f.modele()->rowCount(), 5);
            f.BoutonFermer->click();
        }();
    });
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), avant);
    VERIFIE_DIALOGUES(banc);
}

// Each control of the CSV form has a French name a screen reader says, and
// each caption its own key.
void TestFeuilleImportCatalogue::lesColonnesSeNommentEtSeChoisissentAuClavier() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    ouvre(banc, [&](FeuilleImportCatalogue& f) {
        [&] {
            litCsv(f, donnee(QStringLiteral("exemple.csv")));
            QHash<QKeySequence, QString> touches;
            const auto prend = [&](const QString& texte, QWidget* cible) {
                const QKeySequence touche = QKeySequence::mnemonic(texte);
                if (touche.isEmpty())
                    return;
                QVERIFY2(!touches.contains(touche),
                         qPrintable(texte + QStringLiteral(" et ") + touches.value(touche)));
                touches.insert(touche, texte);
                QVERIFY2(cible && cible->isVisibleTo(&f), qPrintable(texte));
            };
            for (QLabel* etiquette : f.findChildren<QLabel*>())
                if (etiquette->isVisibleTo(&f) && etiquette->buddy())
                    prend(etiquette->text(), etiquette->buddy());
            for (QAbstractButton* bouton : f.findChildren<QAbstractButton*>())
                if (bouton->isVisibleTo(&f))
                    prend(bouton->text(), bouton);
            QVERIFY(touches.contains(QKeySequence(QStringLiteral("Alt+N"))));
            for (QWidget* controle : f.CadreColonnes->findChildren<QWidget*>()) {
                if (!qobject_cast<QComboBox*>(controle) && !qobject_cast<QLineEdit*>(controle))
                    continue;
                if (qobject_cast<QComboBox*>(controle->parentWidget()))
                    continue;
                QVERIFY2(!controle->accessibleName().isEmpty(), qPrintable(controle->objectName()));
            }
            QCOMPARE(f.ColonneCd->accessibleName(), QStringLiteral("Colonne du nom du CD"));
            f.BoutonFermer->click();
        }();
    });
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleImportCatalogue::captures_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("fichier");
    QTest::addColumn<QString>("image");
    QTest::newRow("cdcat") << "CdCat (.hcf)"
                           << "exemple-cdcat.hcf"
                           << "importcatalogue";
    QTest::newRow("csv") << "CSV avec en-tête (.csv)"
                         << "exemple.csv"
                         << "importcatalogue-csv";
}

// Draws the window as a person sees it, when RANGIX_CAPTURES names a folder.
void TestFeuilleImportCatalogue::captures() {
    QFETCH(QString, format);
    QFETCH(QString, fichier);
    QFETCH(QString, image);
    const QString dossier = qEnvironmentVariable("RANGIX_CAPTURES");
    if (dossier.isEmpty())
        QSKIP("RANGIX_CAPTURES n'est pas donné");
    BancPrincipal banc;
    banc.demarre(Catalogue);
    ouvre(banc, [&](FeuilleImportCatalogue& f) {
        f.ComboFormat->setCurrentIndex(f.ComboFormat->findText(format));
        f.lit(donnee(fichier));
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
        QVERIFY(f.grab().save(dossier + QLatin1Char('/') + image + QStringLiteral(".png")));
        f.BoutonFermer->click();
    });
}

QTEST_MAIN(TestFeuilleImportCatalogue)
#include "TestFeuilleImportCatalogue.moc"
