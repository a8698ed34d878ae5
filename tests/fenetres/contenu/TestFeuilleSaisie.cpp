#include "BancPrincipal.h"
#include "bureau/Dialogues.h"
#include "fenetres/contenu/FeuilleSaisie.h"
#include "fenetres/principale/FeuillePrincipale.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolTip>
#include <QtTest>

namespace {
using R = QStringList;

const QList<QStringList> Catalogue{
    {QStringLiteral("Jeux"), QStringLiteral("Action")},
    {QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Doom")},
    {QStringLiteral("Jeux"), QStringLiteral("Course")},
};

FeuilleSaisie* ouvre(BancPrincipal& banc) {
    banc.feuille->BoutonContenuAjout->click();
    return banc.feuille->findChild<FeuilleSaisie*>();
}

void remplit(FeuilleSaisie* s, const QString& contenu, const QString& fichier,
             const QString& programme, const QString& commentaire, const QString& cd) {
    s->SaisieContenu->setText(contenu);
    s->SaisieNomFichier->setText(fichier);
    s->ouvriravec->setEditText(programme);
    s->Text1->setPlainText(commentaire);
    s->nomcd->setText(cd);
}
} // namespace

class TestFeuilleSaisie : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void ajouterSansCategorieNOuvreRien();
    void laFenetre();
    void saisieDeContenusLUnApresLAutre();
    void refus_data();
    void refus();
    void okSuitLeChoixCourantDeLaFenetrePrincipale();
    void okSansCategorieChoisie();
    void okQuiEchoueLeDit();
    void nouveauVideTout();
    void echapCacheEtGardeLesTextes();
    void laCaseDeFermetureDecharge();
    void caracteresRefusesTapes_data();
    void caracteresRefusesTapes();
    void caracteresRefusesColles_data();
    void caracteresRefusesColles();
    void chaqueCaractereEstEnregistre();
    void parcourir_data();
    void parcourir();
};

void TestFeuilleSaisie::ajouterSansCategorieNOuvreRien() {
    BancPrincipal banc;
    banc.demarre({{QStringLiteral("Vide")}});
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    QVERIFY(!ouvre(banc));
    QCOMPARE(banc.dialogues.messages(),
             R{QStringLiteral("Catégorie absente !|0|Entrez une catégorie!")});
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleSaisie::laFenetre() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    FeuilleSaisie* s = ouvre(banc);
    QVERIFY(s);
    QVERIFY(s->isVisible());
    QVERIFY(!s->isModal());
    QCOMPARE(s->windowTitle(), QStringLiteral("création d'un nouveau contenu"));
    QCOMPARE(s->size(), QSize(430, 450));
    QCOMPARE(s->BoutonOk->text(), QStringLiteral("&O.K."));
    QCOMPARE(s->BoutonEchap->text(), QStringLiteral("&Annuler (Echap)"));
    QCOMPARE(s->parcourir->text(), QStringLiteral("&PARCOURIR ....."));
    QCOMPARE(s->PARCOUR->text(), QStringLiteral("pa&rcourir ...."));
    QCOMPARE(s->findChild<QLabel*>(QStringLiteral("Label2"))->text(),
             QStringLiteral("NOM DU CD -------"));
    R programmes;
    for (int i = 0; i < s->ouvriravec->count(); ++i)
        programmes << s->ouvriravec->itemText(i);
    QCOMPARE(programmes, (R{QStringLiteral("Notepad"), QStringLiteral("Explorer"),
                            QStringLiteral("Start"), QStringLiteral("Edit")}));
    QCOMPARE(s->ouvriravec->currentText(), QString());
    // Enter presses nothing.
    QVERIFY(!s->BoutonOk->autoDefault() && !s->BoutonOk->isDefault());
    // A second Ajouter shows the same window.
    QCOMPARE(ouvre(banc), s);
}

void TestFeuilleSaisie::saisieDeContenusLUnApresLAutre() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    FeuilleSaisie* s = ouvre(banc);
    remplit(s, QStringLiteral("Quake"), QStringLiteral("D:\\quake\\quake.exe"),
            QStringLiteral("Explorer"), QStringLiteral("Un jeu\nen 3D"), QStringLiteral("CD 7"));
    s->BoutonOk->click();
    remplit(s, QStringLiteral("   "), QString(), QString(), QString(), s->nomcd->text());
    s->BoutonOk->click();

    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")),
             BancPrincipal::lignes(Catalogue) +
                 BancPrincipal::lignes(
                     {{QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Quake"),
                       QStringLiteral("Explorer"), QStringLiteral("D:\\quake\\quake.exe"),
                       QStringLiteral("Un jeu\r\nen 3D"), QStringLiteral("CD 7")},
                      {QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("   "),
                       QString(), QString(), QString(), QStringLiteral("CD 7")}}));
    QCOMPARE(banc.contenus(),
             (R{QStringLiteral("   "), QStringLiteral("Doom"), QStringLiteral("Quake")}));
    QCOMPARE(banc.feuille->ListeContenu->ligneChoisie(), -1);
    QCOMPARE(banc.feuille->PrecedantName->text(), QStringLiteral("CD 7"));
    QCOMPARE(s->SaisieContenu->text(), QString());
    QCOMPARE(s->SaisieNomFichier->text(), QString());
    QCOMPARE(s->ouvriravec->currentText(), QString());
    QCOMPARE(s->Text1->toPlainText(), QString());
    QCOMPARE(s->nomcd->text(), QStringLiteral("CD 7"));
    QVERIFY(s->isVisible());
    QVERIFY(banc.dialogues.boites().isEmpty());
}

void TestFeuilleSaisie::refus_data() {
    QTest::addColumn<QString>("contenu");
    QTest::addColumn<QString>("message");
    QTest::newRow("vide") << QString() << QStringLiteral("Attention !|0|Entrez un contenu !");
    QTest::newRow("doublon") << QStringLiteral("Doom")
                             << QStringLiteral("Entrée doublon !|0|Cette entrée existe déjà!");
}

void TestFeuilleSaisie::refus() {
    QFETCH(QString, contenu);
    QFETCH(QString, message);
    BancPrincipal banc;
    banc.demarre(Catalogue);
    FeuilleSaisie* s = ouvre(banc);
    remplit(s, contenu, QStringLiteral("f"), QStringLiteral("p"), QStringLiteral("c"),
            QStringLiteral("cd"));
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    s->BoutonOk->click();
    QCOMPARE(banc.dialogues.messages(), R{message});
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), BancPrincipal::lignes(Catalogue));
    QCOMPARE(s->SaisieNomFichier->text(), QStringLiteral("f"));
    QCOMPARE(s->Text1->toPlainText(), QStringLiteral("c"));
    QCOMPARE(banc.feuille->PrecedantName->text(), QString());
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleSaisie::okSuitLeChoixCourantDeLaFenetrePrincipale() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    FeuilleSaisie* s = ouvre(banc);
    banc.feuille->choisit(ListesCatalogue::Categories, 1);
    // "Doom" lives under Action only: under Course it is new.
    remplit(s, QStringLiteral("Doom"), {}, {}, {}, {});
    s->BoutonOk->click();
    QCOMPARE(banc.contenus(), R{QStringLiteral("Doom")});
    QVERIFY(banc.dossier.lit(QStringLiteral("Archive.arv"))
                .endsWith(BancPrincipal::lignes(
                    {{QStringLiteral("Jeux"), QStringLiteral("Course"), QStringLiteral("Doom")}})));
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleSaisie::okSansCategorieChoisie() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    FeuilleSaisie* s = ouvre(banc);
    banc.feuille->ComboCategorie->setCurrentIndex(-1);
    remplit(s, QStringLiteral("Quake"), {}, {}, {}, {});
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    s->BoutonOk->click();
    QCOMPARE(banc.dialogues.messages(),
             R{QStringLiteral("Catégorie absente !|0|Entrez une catégorie!")});
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), BancPrincipal::lignes(Catalogue));
    QCOMPARE(s->SaisieContenu->text(), QStringLiteral("Quake"));
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleSaisie::okQuiEchoueLeDit() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    FeuilleSaisie* s = ouvre(banc);
    QVERIFY(QDir(banc.dossier.chemin(QString())).mkdir(QStringLiteral("bloque")));
    banc.feuille->fixeCheminArchive(QStringLiteral("bloque"));
    remplit(s, QStringLiteral("Quake"), {}, {}, {}, QStringLiteral("CD"));
    banc.dialogues.repondMsgBox(Dialogues::ReponseOk);
    s->BoutonOk->click();
    QCOMPARE(banc.dialogues.messages(),
             R{QStringLiteral("Erreur !|16|Accès impossible au fichier : bloque")});
    QCOMPARE(banc.contenus(), R{QStringLiteral("Doom")});
    QCOMPARE(s->SaisieContenu->text(), QStringLiteral("Quake"));
    QCOMPARE(banc.feuille->PrecedantName->text(), QString());
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleSaisie::nouveauVideTout() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    FeuilleSaisie* s = ouvre(banc);
    remplit(s, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
            QStringLiteral("e"));
    s->BoutonNouveau->click();
    QCOMPARE((R{s->SaisieContenu->text(), s->SaisieNomFichier->text(), s->ouvriravec->currentText(),
                s->Text1->toPlainText(), s->nomcd->text()}),
             (R{QString(), QString(), QString(), QString(), QString()}));
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), BancPrincipal::lignes(Catalogue));
}

void TestFeuilleSaisie::echapCacheEtGardeLesTextes() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    FeuilleSaisie* s = ouvre(banc);
    remplit(s, QStringLiteral("a"), {}, {}, {}, QStringLiteral("e"));
    QTest::keyClick(s->SaisieContenu, Qt::Key_Escape);
    QVERIFY(!s->isVisible());
    QCOMPARE(ouvre(banc), s);
    QVERIFY(s->isVisible());
    QCOMPARE(s->SaisieContenu->text(), QStringLiteral("a"));
    QCOMPARE(s->nomcd->text(), QStringLiteral("e"));
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")), BancPrincipal::lignes(Catalogue));
}

void TestFeuilleSaisie::laCaseDeFermetureDecharge() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    QPointer<FeuilleSaisie> s = ouvre(banc);
    s->SaisieContenu->setText(QStringLiteral("perdu"));
    s->close();
    QTRY_VERIFY(s.isNull());
    FeuilleSaisie* nouvelle = ouvre(banc);
    QVERIFY(nouvelle);
    QCOMPARE(nouvelle->SaisieContenu->text(), QString());
    QVERIFY(banc.dialogues.boites().isEmpty());
}

namespace {
// The five fields that feed the record.
void champsFiltres() {
    QTest::addColumn<QString>("champ");
    for (const char* nom : {"SaisieContenu", "SaisieNomFichier", "ouvriravec", "Text1", "nomcd"})
        QTest::newRow(nom) << QString::fromLatin1(nom);
}

// The box the user types into: a combo's is its line edit.
QWidget* zoneDeSaisie(FeuilleSaisie* s, const QString& champ) {
    QWidget* cible = s->findChild<QWidget*>(champ);
    if (auto* combo = qobject_cast<QComboBox*>(cible))
        return combo->lineEdit();
    return cible;
}

QString texteDe(QWidget* zone) {
    if (auto* ligne = qobject_cast<QLineEdit*>(zone))
        return ligne->text();
    return qobject_cast<QPlainTextEdit*>(zone)->toPlainText();
}
} // namespace

void TestFeuilleSaisie::caracteresRefusesTapes_data() {
    QTest::addColumn<QString>("champ");
    QTest::addColumn<QString>("caractere");
    for (const char* nom : {"SaisieContenu", "SaisieNomFichier", "ouvriravec", "Text1", "nomcd"}) {
        for (const QString& c : {QStringLiteral("\""), QStringLiteral("Ł"), QStringLiteral("→")})
            QTest::addRow("%s %s", nom, qPrintable(c)) << QString::fromLatin1(nom) << c;
    }
}

void TestFeuilleSaisie::caracteresRefusesTapes() {
    QFETCH(QString, champ);
    QFETCH(QString, caractere);
    BancPrincipal banc;
    banc.demarre(Catalogue);
    FeuilleSaisie* s = ouvre(banc);
    QWidget* cible = zoneDeSaisie(s, champ);
    QToolTip::hideText();
    for (const QString& touche : {QStringLiteral("a"), caractere, QStringLiteral("b"), caractere})
        QTest::sendKeyEvent(QTest::Click, cible, Qt::Key_unknown, touche, Qt::NoModifier);
    QCOMPARE(texteDe(cible), QStringLiteral("ab"));
    QCOMPARE(QToolTip::text(), QStringLiteral("Caractère refusé : ") + caractere);
}

void TestFeuilleSaisie::caracteresRefusesColles_data() {
    champsFiltres();
}

void TestFeuilleSaisie::caracteresRefusesColles() {
    QFETCH(QString, champ);
    BancPrincipal banc;
    banc.demarre(Catalogue);
    FeuilleSaisie* s = ouvre(banc);
    QWidget* cible = zoneDeSaisie(s, champ);
    QTest::keyClicks(cible, QStringLiteral("debutfin"));
    QToolTip::hideText();
    if (auto* ligne = qobject_cast<QLineEdit*>(cible)) {
        ligne->setCursorPosition(5);
        ligne->insert(QStringLiteral("\"ci→té🎮\""));
        QCOMPARE(ligne->text(), QStringLiteral("debutcitéfin"));
        QCOMPARE(ligne->cursorPosition(), 9);
        QCOMPARE(ligne->selectedText(), QString());
    } else {
        auto* texte = qobject_cast<QPlainTextEdit*>(cible);
        QTextCursor curseur = texte->textCursor();
        curseur.setPosition(5);
        texte->setTextCursor(curseur);
        texte->insertPlainText(QStringLiteral("\"ci\nté→🎮\""));
        QCOMPARE(texte->toPlainText(), QStringLiteral("debutci\ntéfin"));
        QCOMPARE(texte->textCursor().position(), 10);
        QVERIFY(!texte->textCursor().hasSelection());
    }
    QCOMPARE(QToolTip::text(), QStringLiteral("Caractère refusé : \""));
}

void TestFeuilleSaisie::chaqueCaractereEstEnregistre() {
    BancPrincipal banc;
    banc.demarre(Catalogue);
    FeuilleSaisie* s = ouvre(banc);
    const QString long40000(40000, QLatin1Char('x'));
    remplit(s, QStringLiteral("Quake\u00A0II"), long40000, QStringLiteral("\u00A0P"),
            QStringLiteral("a\u00A0b\nc\u00A0"), QStringLiteral("CD\u00A07"));
    s->BoutonOk->click();
    QCOMPARE(banc.dossier.lit(QStringLiteral("Archive.arv")),
             BancPrincipal::lignes(Catalogue) + "\"Jeux\",\"Action\",\"Quake\xA0II\",\"\xA0P\",\"" +
                 long40000.toLatin1() +
                 "\",\"a\xA0"
                 "b\r\nc\xA0\",\"CD\xA0"
                 "7\"\r\n");
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleSaisie::parcourir_data() {
    QTest::addColumn<QString>("bouton");
    QTest::addColumn<QString>("champ");
    QTest::addColumn<bool>("annule");
    QTest::newRow("fichier") << "parcourir"
                             << "SaisieNomFichier" << false;
    QTest::newRow("fichier annulé") << "parcourir"
                                    << "SaisieNomFichier" << true;
    QTest::newRow("programme") << "PARCOUR"
                               << "ouvriravec" << false;
    QTest::newRow("programme annulé") << "PARCOUR"
                                      << "ouvriravec" << true;
}

void TestFeuilleSaisie::parcourir() {
    QFETCH(QString, bouton);
    QFETCH(QString, champ);
    QFETCH(bool, annule);
    BancPrincipal banc;
    banc.demarre(Catalogue);
    FeuilleSaisie* s = ouvre(banc);
    s->SaisieNomFichier->setText(QStringLiteral("avant"));
    s->ouvriravec->setEditText(QStringLiteral("avant"));
    banc.dialogues.repondFichier(
        annule ? std::nullopt : std::optional<QString>(QStringLiteral("/mnt/cd/\"x\".txt")));
    QDir::setCurrent(QDir::rootPath());
    s->findChild<QPushButton*>(bouton)->click();
    QCOMPARE(texteDe(zoneDeSaisie(s, champ)),
             annule ? QStringLiteral("avant") : QStringLiteral("/mnt/cd/x.txt"));
    QCOMPARE(banc.dialogues.boites().at(0).prompt, QString());
    QCOMPARE(QDir::currentPath(), QDir(banc.dossier.chemin(QString())).canonicalPath());
    VERIFIE_DIALOGUES(banc);
}

void TestFeuilleSaisie::cleanup() {
    const QStringList problemes = DialoguesScriptes::problemesRestants();
    QVERIFY2(problemes.isEmpty(), qPrintable(problemes.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestFeuilleSaisie)
#include "TestFeuilleSaisie.moc"
