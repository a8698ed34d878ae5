/*
 * Carries out the content commands for the main window's current rubrique and catégorie. Each
 * command reads that state from FeuillePrincipale and writes through ModuleArchive. Ajoute shows
 * one entry window, which the main window keeps and reuses across calls. Efface confirms, erases
 * the record and then drops its row, and Affiche opens the display window modally. Execute finds
 * the record and, once the CD is confirmed, launches its file; an ErreurRangix becomes a message
 * box.
 */
#include "fenetres/principale/CommandesContenus.h"

#include "archive/ModuleArchive.h"
#include "archive/Texte.h"
#include "bureau/Dialogues.h"
#include "bureau/Plateforme.h"
#include "fenetres/contenu/FeuilleAffichage.h"
#include "fenetres/contenu/FeuilleSaisie.h"
#include "fenetres/principale/FeuillePrincipale.h"
#include "plateforme/DossierApplication.h"
#include "plateforme/ErreurRangix.h"

#include <QComboBox>

CommandesContenus::CommandesContenus(FeuillePrincipale& feuille) : m_feuille(feuille) {}

void CommandesContenus::Ajoute() {
    // Without a chosen catégorie there is nowhere to add to.
    if (m_feuille.ComboCategorie->currentIndex() < 0) {
        Plateforme::MsgBox(QStringLiteral("Entrez une catégorie!"), Dialogues::StyleOk,
                           QStringLiteral("Catégorie absente !"));
        return;
    }
    if (m_feuille.refuseEcriture())
        return;
    // The main window keeps the entry window: it is created once, and later calls bring it back to
    // the front.
    auto* saisie = qobject_cast<FeuilleSaisie*>(m_feuille.feuilleSaisie());
    if (!saisie) {
        saisie = new FeuilleSaisie(m_feuille);
        m_feuille.fixeFeuilleSaisie(saisie);
    }
    saisie->setWindowTitle(QStringLiteral("création d'un nouveau contenu"));
    saisie->show();
    saisie->raise();
    saisie->activateWindow();
}

void CommandesContenus::Efface() {
    if (m_feuille.ListeContenu->ligneChoisie() < 0)
        return;
    // The line follows its entry should the list change while the box is open.
    const QPersistentModelIndex element = m_feuille.ListeContenu->currentIndex();
    // The name is read before the question, so the one asked about is the one erased.
    const QString contenu = m_feuille.contenuCourant();
    if (m_feuille.refuseEcriture())
        return;
    const int reponse = Plateforme::MsgBox(
        QStringLiteral("Voulez-vous réellement effacer le contenu  ") + Texte::affiche(contenu),
        Dialogues::StyleOuiNonAnnuler, QStringLiteral("Attention !"));
    // Non and Annuler both leave the archive untouched.
    if (reponse != Dialogues::ReponseOui)
        return;
    try {
        ModuleArchive::EffaceContenu(m_feuille.cheminArchive(), m_feuille.rubriqueCourante(),
                                     m_feuille.categorieCourante(), contenu);
    } catch (const ErreurRangix& erreur) {
        Plateforme::MsgBox(erreur.description(), Dialogues::StyleArret, QStringLiteral("Erreur !"));
        // Unless the content is gone all the same, the entry stays.
        if (!erreur.ecritureFaite())
            return;
    }
    // A persistent index turns invalid if its row went away meanwhile, and it follows its row if
    // rows above it moved; the removal then takes the row it points to now.
    if (element.isValid())
        m_feuille.ListeContenu->modele()->retire(element.row());
    m_feuille.ListeContenu->choisit(-1);
}

void CommandesContenus::Affiche() {
    if (m_feuille.ListeContenu->ligneChoisie() < 0) {
        Plateforme::MsgBox(QStringLiteral("Choisissez une entrée !"), Dialogues::StyleOk,
                           QStringLiteral("Attention !"));
        return;
    }
    // The display window lives only for this call; Load fills it before it is shown modally.
    FeuilleAffichage affichage(m_feuille);
    affichage.Load();
    Plateforme::dialogues().modal(affichage);
}

void CommandesContenus::Execute() {
    const QString contenu = m_feuille.contenuCourant();
    if (m_feuille.ListeContenu->ligneChoisie() < 0)
        return;
    try {
        DossierApplication::rendDossierApplicationCourant();
        const auto trouve =
            ModuleArchive::ChercheContenu(m_feuille.cheminArchive(), m_feuille.rubriqueCourante(),
                                          m_feuille.categorieCourante(), contenu);
        // When no record is found, nothing is said.
        if (!trouve)
            return;
        const int reponse = Plateforme::MsgBox(
            QStringLiteral("Veulliez inserer le cd \"") + trouve->NomCd + QStringLiteral("\""),
            Dialogues::StyleOuiNonInformation, QStringLiteral("Inserrez"));
        // Only Oui launches the file, using the record's program and CD name.
        if (reponse == Dialogues::ReponseOui)
            Plateforme::Shell(trouve->OuvrirAvec, trouve->NomFichier, trouve->NomCd, 1);
    } catch (const ErreurRangix& erreur) {
        Plateforme::MsgBox(erreur.description(), Dialogues::StyleArret,
                           QStringLiteral("Erreure !"));
    }
}
