/*
 * Checks that every writing command in the main window leaves each file either as it was or as the
 * command would leave it, whatever system call fails. For each command, a clean run records the
 * folder before and after. Reruns then make the 1st, 2nd, and later counted call fail with EIO or
 * ENOSPC, until a run in which no fault is reached. DialoguesPannes replaces fixed scripts with
 * answers by rule, since which boxes appear depends on the failing step, and it collects every
 * error box. Each run uses a fresh BancPrincipal and a fresh archive.
 */
#include "BancPrincipal.h"
#include "bureau/Dialogues.h"
#include "bureau/Plateforme.h"
#include "fenetres/contenu/FeuilleAffichage.h"
#include "fenetres/contenu/FeuilleSaisie.h"
#include "fenetres/principale/FeuillePrincipale.h"
#include "plateforme/AppelsSysteme.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QtTest>

#include <cerrno>
#include <functional>

namespace {
using R = QStringList;

// Answers by rule rather than by a fixed script: whether an error box comes
// depends on the step that fails. Questions take the queued answers, then No.
class DialoguesPannes : public Dialogues {
public:
    // Answers to yes/no questions, taken in order; when the queue is empty the answer is No.
    QList<int> questions;
    // Texts returned by successive input boxes; when none is queued, an empty string is returned.
    QStringList saisies;
    // Path returned by every file dialog, or no path when unset.
    std::optional<QString> fichier;
    // Run on each modal dialog before it returns, so a command can act inside the dialog.
    std::function<void(QDialog&)> fenetre;
    // Each error box as "title|prompt", in the order shown.
    QStringList erreurs;

    int msgBox(const QString& prompt, int style, const QString& titre) override {
        // Error boxes are recorded and acknowledged; questions draw on the queue; any other box
        // gets Ok.
        if (style == StyleArret) {
            erreurs << titre + QLatin1Char('|') + prompt;
            return ReponseOk;
        }
        if (style == StyleOuiNonAnnuler || style == StyleOuiNonInformation)
            return questions.isEmpty() ? ReponseNon : questions.takeFirst();
        return ReponseOk;
    }
    QString inputBox(const QString&, const QString&, const QString&) override {
        return saisies.isEmpty() ? QString() : saisies.takeFirst();
    }
    std::optional<QString> dialogueFichier(ModeFichier, const QString&, const QString&) override {
        return fichier;
    }
    void aide(const QString&, int) override {}
    void lance(const QString&, const QStringList&, int) override {}
    // The attempt runs exactly once, with no waiting or retry, so a failing step fails at once.
    bool attend(const QString&, const QString&, const std::function<bool()>& essai) override {
        return essai();
    }
    // Always reports 0 once the dialog's script has run.
    int modal(QDialog& f) override {
        if (fenetre)
            fenetre(f);
        return 0;
    }
};

// One record fills every field, including a value with an embedded CR LF, so a rewrite must carry
// multi-line fields through intact.
const QList<QStringList> Catalogue{
    {QStringLiteral("Art")},
    {QStringLiteral("Jeux")},
    {QStringLiteral("Jeux"), QStringLiteral("Action")},
    {QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Doom"),
     QStringLiteral("doom.exe"), QStringLiteral("doom.wad"), QStringLiteral("un\r\ndeux"),
     QStringLiteral("CD 1")},
    {QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Quake")},
    {QStringLiteral("Jeux"), QStringLiteral("Course"), QStringLiteral("Rally")},
};

// Every file of the folder but the locks, which only live while a program
// runs (one whose removal failed is taken over by the next writer).
QMap<QString, QByteArray> etat(const BancPrincipal& banc) {
    // Maps each file name to its contents; a missing file is simply an absent key.
    QMap<QString, QByteArray> fichiers;
    const QDir dossier(banc.dossier.chemin(QString()));
    for (const QString& nom : dossier.entryList(QDir::Files | QDir::Hidden)) {
        // Lock and ".ecriture" files are left out of the comparison.
        if (nom.endsWith(QLatin1String(".verrou")) || nom.endsWith(QLatin1String(".ecriture")))
            continue;
        fichiers.insert(nom, banc.dossier.lit(nom));
    }
    return fichiers;
}

void declenche(BancPrincipal& banc, const char* action) {
    banc.feuille->findChild<QAction*>(QString::fromLatin1(action))->trigger();
}

// prepare runs before the fault is armed and execute runs with it armed, so only execute's system
// calls are counted.
struct Commande {
    // Brings the window to where the command starts and queues its answers.
    std::function<void(BancPrincipal&, DialoguesPannes&)> prepare;
    std::function<void(BancPrincipal&)> execute;
};

Commande commande(const QString& nom) {
    // Selects Jeux and its first content and queues the Yes that confirms the delete.
    const auto choisitContenu = [](BancPrincipal& banc, DialoguesPannes& d) {
        banc.feuille->choisit(ListesCatalogue::Rubriques, 1);
        banc.feuille->choisit(ListesCatalogue::Contenus, 0);
        d.questions << Dialogues::ReponseOui;
    };
    // Adding a rubric marks the window modified, so saving has something to write and leaving asks
    // a question.
    const auto ajouteRubrique = [](BancPrincipal& banc, DialoguesPannes& d) {
        d.saisies << QStringLiteral("Modifiée");
        banc.feuille->BoutonRubriqueAjout->click();
    };
    if (nom == QStringLiteral("ajout de rubrique"))
        return {[](BancPrincipal&, DialoguesPannes& d) { d.saisies << QStringLiteral("Neuve"); },
                [](BancPrincipal& banc) { banc.feuille->BoutonRubriqueAjout->click(); }};
    if (nom == QStringLiteral("ajout de catégorie"))
        return {[](BancPrincipal& banc, DialoguesPannes& d) {
                    banc.feuille->choisit(ListesCatalogue::Rubriques, 1);
                    d.saisies << QStringLiteral("Neuve");
                },
                [](BancPrincipal& banc) { banc.feuille->BoutonCategorieAjout->click(); }};
    if (nom == QStringLiteral("ajout de contenu"))
        return {[](BancPrincipal& banc, DialoguesPannes&) {
                    banc.feuille->choisit(ListesCatalogue::Rubriques, 1);
                    banc.feuille->BoutonContenuAjout->click();
                    // prepare opens the entry window and fills it; execute only clicks Ok, so the
                    // fault falls on saving the new content.
                    auto* saisie = qobject_cast<FeuilleSaisie*>(banc.feuille->feuilleSaisie());
                    saisie->SaisieContenu->setText(QStringLiteral("Heretic"));
                    saisie->nomcd->setText(QStringLiteral("CD 2"));
                },
                [](BancPrincipal& banc) {
                    qobject_cast<FeuilleSaisie*>(banc.feuille->feuilleSaisie())->BoutonOk->click();
                }};
    if (nom == QStringLiteral("suppression de rubrique"))
        return {[](BancPrincipal& banc, DialoguesPannes& d) {
                    banc.feuille->choisit(ListesCatalogue::Rubriques, 1);
                    d.questions << Dialogues::ReponseOui;
                },
                [](BancPrincipal& banc) { banc.feuille->BoutonRubriqueSuppr->click(); }};
    if (nom == QStringLiteral("suppression de catégorie"))
        return {[](BancPrincipal& banc, DialoguesPannes& d) {
                    banc.feuille->choisit(ListesCatalogue::Rubriques, 1);
                    d.questions << Dialogues::ReponseOui;
                },
                [](BancPrincipal& banc) { banc.feuille->BoutonCategorieSuppr->click(); }};
    if (nom == QStringLiteral("suppression de contenu"))
        return {choisitContenu,
                [](BancPrincipal& banc) { banc.feuille->BoutonContenuEfface->click(); }};
    if (nom == QStringLiteral("enregistrement de la fenêtre d'affichage"))
        return {[](BancPrincipal& banc, DialoguesPannes& d) {
                    banc.feuille->choisit(ListesCatalogue::Rubriques, 1);
                    banc.feuille->choisit(ListesCatalogue::Contenus, 0);
                    d.questions << Dialogues::ReponseOui;
                    // Closing the display window after editing the CD name leads to the save
                    // question, which takes the queued Yes.
                    d.fenetre = [](QDialog& f) {
                        auto& affichage = static_cast<FeuilleAffichage&>(f);
                        affichage.show();
                        affichage.nomcd->setText(QStringLiteral("CD 9"));
                        affichage.close();
                        // Kept open by a failure: closed without saving.
                        if (affichage.isVisible())
                            affichage.close();
                    };
                },
                [](BancPrincipal& banc) { banc.feuille->BoutonContenuAfficher->click(); }};
    if (nom.startsWith(QStringLiteral("copie de travail au démarrage")))
        return {[](BancPrincipal& banc, DialoguesPannes&) {
                    // The window is destroyed and a stale working copy is written, so the restart
                    // must replace that copy.
                    banc.feuille.reset();
                    banc.dossier.ecrit(QStringLiteral("Archive.Tmp"), "ancienne");
                },
                [commeLeProgramme =
                     nom.endsWith(QStringLiteral("comme le programme"))](BancPrincipal& banc) {
                    // As the program starts, the copy is made on a thread of
                    // its own while the archive is read.
                    banc.commeLeProgramme = commeLeProgramme;
                    banc.demarreAvec({});
                }};
    if (nom == QStringLiteral("Enregistrer"))
        return {ajouteRubrique, [](BancPrincipal& banc) { declenche(banc, "MenuFichierSaveNow"); }};
    if (nom == QStringLiteral("Enregistrer sous"))
        return {[ajouteRubrique](BancPrincipal& banc, DialoguesPannes& d) {
                    ajouteRubrique(banc, d);
                    // The target path is inside the scratch folder, so the new file appears in
                    // etat.
                    d.fichier = banc.dossier.chemin(QStringLiteral("copie.arv"));
                },
                [](BancPrincipal& banc) { declenche(banc, "MenuFichierSaveAs"); }};
    // Leaving with No.
    return {[ajouteRubrique](BancPrincipal& banc, DialoguesPannes& d) {
                // Any unknown name falls to leaving: a rubric is added, and No is queued for the
                // question asked on leaving.
                ajouteRubrique(banc, d);
                d.questions << Dialogues::ReponseNon;
            },
            [](BancPrincipal& banc) { declenche(banc, "menufichierquitter"); }};
}

// avant and apres are the folder before and after execute; panne says whether the armed call was
// reached.
struct Passe {
    QMap<QString, QByteArray> avant;
    QMap<QString, QByteArray> apres;
    QStringList erreurs;
    bool panne = false;
};

// One run of the command on a fresh catalogue, its etape-th call failing.
Passe passe(const QString& nom, int etape, int erreur) {
    BancPrincipal banc;
    DialoguesPannes dialogues;
    Plateforme::installeDialogues(&dialogues);
    banc.dossier.ecrit(QStringLiteral("Archive.arv"), BancPrincipal::lignes(Catalogue));
    banc.demarreAvec({});
    const Commande c = commande(nom);
    c.prepare(banc, dialogues);
    Passe p;
    // Errors raised during the start or prepare are cleared, so only those from execute count.
    dialogues.erreurs.clear();
    p.avant = etat(banc);
    if (etape > 0)
        AppelsSysteme::arme(etape, erreur);
    c.execute(banc);
    // Read before disarming: it tells whether the command made as many counted calls as the chosen
    // step.
    p.panne = AppelsSysteme::panneSurvenue();
    AppelsSysteme::desarme();
    p.apres = etat(banc);
    p.erreurs = dialogues.erreurs;
    // The window is destroyed while the rule-based dialogues are still installed, then the
    // platform is set back to none.
    banc.feuille.reset();
    Plateforme::installeDialogues(nullptr);
    return p;
}
} // namespace

class TestPannesDisque : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void chaqueEcritureEntiereOuNulle_data();
    void chaqueEcritureEntiereOuNulle();
};

// Twelve commands, each with two errors, give 24 rows.
void TestPannesDisque::chaqueEcritureEntiereOuNulle_data() {
    QTest::addColumn<QString>("commande");
    QTest::addColumn<int>("erreur");
    const QStringList commandes{QStringLiteral("ajout de rubrique"),
                                QStringLiteral("ajout de catégorie"),
                                QStringLiteral("ajout de contenu"),
                                QStringLiteral("suppression de rubrique"),
                                QStringLiteral("suppression de catégorie"),
                                QStringLiteral("suppression de contenu"),
                                QStringLiteral("enregistrement de la fenêtre d'affichage"),
                                QStringLiteral("copie de travail au démarrage"),
                                QStringLiteral("copie de travail au démarrage, comme le programme"),
                                QStringLiteral("Enregistrer"),
                                QStringLiteral("Enregistrer sous"),
                                QStringLiteral("quitter avec Non")};
    for (const QString& c : commandes) {
        QTest::newRow(qPrintable(c + QStringLiteral(", EIO"))) << c << EIO;
        QTest::newRow(qPrintable(c + QStringLiteral(", disque plein"))) << c << ENOSPC;
    }
}

// Each step of the command fails in turn: the files are each as before or as
// after the command, an error was shown, and no temporary file is left.
void TestPannesDisque::chaqueEcritureEntiereOuNulle() {
    QFETCH(QString, commande);
    QFETCH(int, erreur);
    // The clean run must show no error and must change at least one file, or the comparison below
    // would prove nothing.
    const Passe reussie = passe(commande, 0, 0);
    QVERIFY2(reussie.erreurs.isEmpty(), qPrintable(reussie.erreurs.join(QLatin1Char('\n'))));
    QVERIFY(reussie.avant != reussie.apres);

    // The step goes up until a run in which the fault is never reached; the limit of 200 fails a
    // command that never ends.
    int etape = 1;
    for (;; ++etape) {
        QVERIFY2(etape < 200, "la commande ne finit jamais");
        const Passe p = passe(commande, etape, erreur);
        if (!p.panne) {
            // With the fault never reached, the run must match the clean one exactly and show no
            // error.
            QCOMPARE(p.apres, reussie.apres);
            QVERIFY(p.erreurs.isEmpty());
            break;
        }
        const QString ou = QStringLiteral("étape %1").arg(etape);
        // A fault may go unsaid only where it changes nothing the user sees,
        // such as a lock file that stays behind.
        if (p.erreurs.isEmpty()) {
            QVERIFY2(p.apres == reussie.apres,
                     qPrintable(ou + QStringLiteral(" : aucune erreur montrée")));
            continue;
        }
        // Taking the union of names catches leftovers: a ".tmp" left only in p.apres has a value
        // while both references have none, so it fails.
        QStringList noms = p.apres.keys() + reussie.avant.keys() + reussie.apres.keys();
        noms.removeDuplicates();
        for (const QString& fichier : noms) {
            // An absent file is an empty optional, so "did not exist" compares equal only to "did
            // not exist".
            const auto valeur = [&](const QMap<QString, QByteArray>& e) {
                return e.contains(fichier) ? std::optional<QByteArray>(e.value(fichier))
                                           : std::nullopt;
            };
            const auto obtenu = valeur(p.apres);
            QVERIFY2(obtenu == valeur(reussie.avant) || obtenu == valeur(reussie.apres),
                     qPrintable(ou + QStringLiteral(" : ") + fichier +
                                QStringLiteral(" n'est ni l'avant ni l'après")));
        }
    }
    // A command writes at least once.
    QVERIFY(etape > 1);
}

void TestPannesDisque::cleanup() {
    // Disarms after every row, including one that failed mid-loop, then reports unused scripted
    // answers.
    AppelsSysteme::desarme();
    const QStringList problemes = DialoguesScriptes::problemesRestants();
    QVERIFY2(problemes.isEmpty(), qPrintable(problemes.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestPannesDisque)
#include "TestPannesDisque.moc"
