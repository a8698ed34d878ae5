#include "fenetres/contenu/FeuilleAffichage.h"

#include "archive/ModuleArchive.h"
#include "archive/Texte.h"
#include "bureau/Dessin.h"
#include "bureau/DialogueCommun.h"
#include "bureau/Dialogues.h"
#include "bureau/Plateforme.h"
#include "fenetres/commun/CommandesPrincipales.h"
#include "fenetres/contenu/FeuilleSaisie.h"
#include "fenetres/contenu/FiltreChamp.h"
#include "plateforme/DossierApplication.h"
#include "plateforme/ErreurRangix.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
constexpr int EssaisDeChargement = 3;
} // namespace

FeuilleAffichage::FeuilleAffichage(CommandesPrincipales& principale)
    : QDialog(principale.fenetre()), m_principale(principale) {
    setObjectName(QStringLiteral("FeuilleAffichage"));
    setWindowTitle(QStringLiteral("Affichage du contenu"));
    setWindowIcon(principale.fenetre()->windowIcon());
    setModal(true);
    Dessin::peintEnGris(*this);
    const QRect place = Dessin::place(990, 1275, 9195, 6195);
    move(place.topLeft());
    resize(place.size());

    const auto bouton = [this](const char* nom, const QString& texte, const QString& accessible,
                               QRect r) {
        auto* b = new QPushButton(texte, this);
        b->setObjectName(QString::fromLatin1(nom));
        b->setAccessibleName(accessible);
        b->setAutoDefault(false);
        b->setGeometry(r);
        return b;
    };
    const auto multiligne = [this](const char* nom, const QString& accessible, QRect r) {
        auto* t = new QPlainTextEdit(this);
        t->setObjectName(QString::fromLatin1(nom));
        t->setAccessibleName(accessible);
        t->setLineWrapMode(QPlainTextEdit::NoWrap);
        t->setTabChangesFocus(true);
        t->setGeometry(r);
        FiltreChamp::installe(t);
        return t;
    };
    // Each one-line box has its label to the right, at 6000 twips.
    const auto ligne = [this](const char* nom, const char* nomEtiquette, const QString& etiquette,
                              int haut) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nom));
        e->setAccessibleName(Texte::Trim(QString(etiquette).remove(QLatin1Char('-'))));
        e->setGeometry(Dessin::place(0, haut, 5895, 375));
        FiltreChamp::installe(e);
        auto* l = new QLabel(etiquette, this);
        l->setObjectName(QString::fromLatin1(nomEtiquette));
        l->setFont(Dessin::police(QStringLiteral("MS Sans Serif"), 12));
        l->setGeometry(Dessin::place(6000, haut, 1935, 375));
        return e;
    };

    executer = bouton("executer", QStringLiteral("&EXECUTER "), QStringLiteral("Exécuter"),
                      Dessin::place(0, 0, 9135, 495));
    description =
        multiligne("description", QStringLiteral("Commentaire"), Dessin::place(0, 600, 9135, 2655));
    nomcd = ligne("nomcd", "Label1_0", QStringLiteral("---Nom du CD"), 3360);
    Nomfich = ligne("Nomfich", "Label1_1", QStringLiteral("---Nom du fichier"), 3840);
    OuvrirAvec = ligne("OuvrirAvec", "Label1_2", QStringLiteral("---Ouvrir avec"), 4320);
    categorie = ligne("categorie", "Label1_3", QStringLiteral("---Catégorie"), 4800);
    rubrique = ligne("rubrique", "Label1_5", QStringLiteral("---Rubrique"), 5280);
    donnee = ligne("donnee", "Label1_4", QStringLiteral("---Contenu"), 5760);
    OtherName = bouton("OtherName", QStringLiteral("&Dernier nom"), QStringLiteral("Dernier nom"),
                       Dessin::place(8040, 3360, 1095, 375));
    BoutonFileName = bouton("BoutonFileName", QStringLiteral("&Parcourir ..."),
                            QStringLiteral("Parcourir pour le nom du fichier"),
                            Dessin::place(8040, 3840, 1095, 375));
    BoutoOuvrirAvecParcourir =
        bouton("BoutoOuvrirAvecParcourir", QStringLiteral("Pa&rcourir ..."),
               QStringLiteral("Parcourir pour le programme"), Dessin::place(8040, 4320, 1095, 375));
    AfficheTexte = multiligne("AfficheTexte", QStringLiteral("Commande de lancement"),
                              Dessin::place(0, 0, 855, 615));
    AfficheTexte->setVisible(false);

    const QList<QWidget*> ordre{executer,
                                description,
                                nomcd,
                                Nomfich,
                                OuvrirAvec,
                                categorie,
                                rubrique,
                                donnee,
                                OtherName,
                                BoutonFileName,
                                BoutoOuvrirAvecParcourir};
    for (qsizetype i = 0; i + 1 < ordre.size(); ++i)
        setTabOrder(ordre[i], ordre[i + 1]);
    executer->setFocus();

    const auto relie = [this](QPushButton* b, void (FeuilleAffichage::*methode)()) {
        Plateforme::relie(b, [this, methode] { (this->*methode)(); });
    };
    relie(executer, &FeuilleAffichage::executer_Click);
    relie(OtherName, &FeuilleAffichage::OtherName_Click);
    relie(BoutonFileName, &FeuilleAffichage::BoutonFileName_Click);
    relie(BoutoOuvrirAvecParcourir, &FeuilleAffichage::BoutoOuvrirAvecParcourir_Click);
    // Open, the window keeps the keys from the main window: F1 is its own.
    auto* aide = new QAction(this);
    aide->setShortcut(Qt::Key_F1);
    addAction(aide);
    Plateforme::relie(aide, [this] { m_principale.dialogueCommun().montreAideRangix(); });
    Dessin::ajustePolices(*this);
}

void FeuilleAffichage::Load() {
    // The content the window edits: closing with Oui replaces its records.
    m_rubriqueOuverte = m_principale.rubriqueCourante();
    m_categorieOuverte = m_principale.categorieCourante();
    m_contenuOuvert = m_principale.contenuCourant();
    for (int essai = 1;; ++essai) {
        try {
            litEnregistrement();
            break;
        } catch (const ErreurRangix& erreur) {
            // An archive that stays unreadable must not keep the window from opening.
            if (essai == EssaisDeChargement) {
                Plateforme::MsgBox(erreur.description(), Dialogues::StyleArret,
                                   QStringLiteral("Erreur"));
                break;
            }
        }
    }
    m_montre = textes();
}

void FeuilleAffichage::litEnregistrement() {
    DossierApplication::rendDossierApplicationCourant();
    const auto trouve = ModuleArchive::ChercheContenu(
        m_principale.cheminArchive(), m_rubriqueOuverte, m_categorieOuverte, m_contenuOuvert);
    if (!trouve)
        return;
    const Enregistrement& e = *trouve;
    m_lu = e;
    // Shown as it stands, a double quote of a field another program wrote
    // included: saving tells what becomes of it.
    FiltreChamp::montre(OuvrirAvec, Texte::Trim(e.OuvrirAvec));
    FiltreChamp::montre(AfficheTexte, Texte::commandeLancement(Texte::Trim(e.OuvrirAvec),
                                                               Texte::Trim(e.NomFichier)));
    FiltreChamp::montre(description, FeuilleSaisie::commentaireAffiche(e.Commentaire));
    FiltreChamp::montre(nomcd, e.NomCd);
    FiltreChamp::montre(categorie, e.Categorie);
    FiltreChamp::montre(rubrique, e.Rubrique);
    FiltreChamp::montre(donnee, e.Contenu);
    FiltreChamp::montre(Nomfich, e.NomFichier);
}

Enregistrement FeuilleAffichage::textes() const {
    return {rubrique->text(), categorie->text(),
            donnee->text(),   OuvrirAvec->text(),
            Nomfich->text(),  FeuilleSaisie::commentaireStocke(FiltreChamp::texte(description)),
            nomcd->text()};
}

Enregistrement FeuilleAffichage::aEcrire(QStringList& changes) const {
    // A field left as it was shown goes back as it was read, byte for byte:
    // the window's trimming and line-break forms cost nothing, and a field
    // another program wrote bare, a double quote in it, reads back the same.
    // A field changed is written in the program's own form, between double
    // quotes: each one it holds becomes an apostrophe.
    static const QStringList noms{QStringLiteral("Rubrique"),       QStringLiteral("Catégorie"),
                                  QStringLiteral("Contenu"),        QStringLiteral("Ouvrir avec"),
                                  QStringLiteral("Nom du fichier"), QStringLiteral("Commentaire"),
                                  QStringLiteral("Nom du CD")};
    Enregistrement e = textes();
    for (int i = 0; i < Enregistrement::NombreChamps; ++i) {
        QString& champ = e.champ(i);
        if (champ == m_montre.champ(i))
            champ = m_lu.champ(i);
        else if (champ.contains(QLatin1Char('"'))) {
            champ.replace(QLatin1Char('"'), QLatin1Char('\''));
            changes << noms.at(i);
        }
    }
    return e;
}

QString FeuilleAffichage::avisGuillemets(const QStringList& champs) {
    QStringList nommes;
    for (const QString& champ : champs)
        nommes << QStringLiteral("« %1 »").arg(champ);
    QString liste = nommes.takeLast();
    if (!nommes.isEmpty())
        liste = nommes.join(QStringLiteral(", ")) + QStringLiteral(" et ") + liste;
    return QStringLiteral("Rangix n'écrit pas de guillemet (\") dans un champ modifié : dans %1, "
                          "chaque guillemet sera remplacé par une apostrophe (').")
        .arg(liste);
}

void FeuilleAffichage::executer_Click() {
    DossierApplication::rendDossierApplicationCourant();
    const int reponse = Plateforme::MsgBox(
        QStringLiteral("Veuillez insérer le cd \"") + nomcd->text() + QStringLiteral(" \""),
        Dialogues::StyleOkAnnulerInformation, QStringLiteral("Insérez"));
    if (reponse == Dialogues::ReponseAnnuler)
        return;
    try {
        // Launched as loaded, the file apart from its program.
        Plateforme::Shell(m_lu.OuvrirAvec, m_lu.NomFichier, nomcd->text(), 1);
    } catch (const ErreurRangix& erreur) {
        Plateforme::MsgBox(erreur.description(), Dialogues::StyleArret,
                           QStringLiteral("Erreure d'execution"));
    }
}

void FeuilleAffichage::OtherName_Click() {
    nomcd->setText(m_principale.dernierCd());
}

void FeuilleAffichage::parcourt(QLineEdit* champ) {
    m_principale.dialogueCommun().Filter = QStringLiteral("tous les fichiers (*.*)|*.*");
    if (const auto chemin = m_principale.dialogueCommun().ChoisitFichierAOuvrir())
        champ->setText(*chemin);
}

void FeuilleAffichage::BoutonFileName_Click() {
    parcourt(Nomfich);
}

void FeuilleAffichage::BoutoOuvrirAvecParcourir_Click() {
    parcourt(OuvrirAvec);
}

void FeuilleAffichage::reject() {
    close();
}

void FeuilleAffichage::closeEvent(QCloseEvent* evenement) {
    const int reponse =
        Plateforme::MsgBox(QStringLiteral("voulez enregistrer les modifications"),
                           Dialogues::StyleOuiNonAnnuler, QStringLiteral("modifications"));
    if (reponse == Dialogues::ReponseAnnuler ||
        (reponse == Dialogues::ReponseOui && !enregistre())) {
        evenement->ignore();
        return;
    }
    evenement->accept();
    done(QDialog::Accepted);
}

bool FeuilleAffichage::enregistre() {
    QStringList changes;
    const Enregistrement nouveau = aEcrire(changes);
    if (nouveau.Contenu.isEmpty()) {
        Plateforme::MsgBox(QStringLiteral("Entrez un contenu !"), Dialogues::StyleOk,
                           QStringLiteral("Attention !"));
        return false;
    }
    const bool deplace =
        nouveau.Rubrique != m_rubriqueOuverte || nouveau.Categorie != m_categorieOuverte;
    const bool renomme = deplace || nouveau.Contenu != m_contenuOuvert;
    if (m_principale.refuseEcriture())
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        DossierApplication::rendDossierApplicationCourant();
        const QString archive = m_principale.cheminArchive();
        // A content the main window could not show, or one that would take
        // another content's place, is not written.
        if (deplace &&
            !ModuleArchive::ExisteCategorie(archive, nouveau.Rubrique, nouveau.Categorie)) {
            QApplication::restoreOverrideCursor();
            Plateforme::MsgBox(QStringLiteral("Entrez une catégorie!"), Dialogues::StyleOk,
                               QStringLiteral("Catégorie absente !"));
            return false;
        }
        if (renomme && ModuleArchive::ChercheContenu(archive, nouveau.Rubrique, nouveau.Categorie,
                                                     nouveau.Contenu)) {
            QApplication::restoreOverrideCursor();
            Plateforme::MsgBox(QStringLiteral("Cette entrée existe déjà!"), Dialogues::StyleOk,
                               QStringLiteral("Entrée doublon !"));
            return false;
        }
        // The user hears what becomes of the double quotes before anything
        // is written, and may go back to the window.
        if (!changes.isEmpty()) {
            QApplication::restoreOverrideCursor();
            if (Plateforme::MsgBox(avisGuillemets(changes), Dialogues::StyleOkAnnulerInformation,
                                   QStringLiteral("Guillemets")) == Dialogues::ReponseAnnuler)
                return false;
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
        // The records of the content as it was opened go and the new one comes,
        // in one replacement: a failure leaves the archive as it was. They are
        // told by the names as read, byte for byte.
        ModuleArchive::RemplaceContenu(archive, m_rubriqueOuverte, m_categorieOuverte,
                                       m_contenuOuvert, nouveau);
    } catch (const ErreurRangix& erreur) {
        QApplication::restoreOverrideCursor();
        Plateforme::MsgBox(erreur.description(), Dialogues::StyleArret, QStringLiteral("Erreur !"));
        if (!erreur.ecritureFaite())
            return false;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    try {
        // Choosing the rubrique refills the lists below it from the archive:
        // an old name no record holds any more leaves them.
        ModuleArchive::SelectionneElement(m_principale, nouveau.Rubrique, nouveau.Categorie,
                                          nouveau.Contenu);
        m_principale.fixeDernierCd(nouveau.NomCd);
    } catch (const std::exception&) {
        // The record is written; the main window catches up at its next refill.
    }
    QApplication::restoreOverrideCursor();
    return true;
}
