/*
 * Adds and deletes the rubriques and catégories of the archive shown in the main window. Each add
 * runs cycleAjout in a loop, asking for a name until one has no refused character and is not
 * already listed. It then writes the record and adds the name to the list, and the loop asks again
 * until a name is left empty or a step refuses. Each delete confirms, erases through
 * ModuleArchive, removes the combo's item, empties the lists below it and chooses the first entry
 * left. When an erasure fails with nothing written, relit reloads the lists and chooses the former
 * entries again.
 */
#include "fenetres/principale/CommandesRubriques.h"

#include "archive/ModuleArchive.h"
#include "archive/Texte.h"
#include "bureau/Dialogues.h"
#include "bureau/Plateforme.h"
#include "fenetres/principale/FeuillePrincipale.h"
#include "plateforme/ErreurRangix.h"

#include <QComboBox>

namespace {
// The comparison over the list's texts is exact and case-sensitive: "Films" and "films" count as
// two names.
bool contient(const FeuillePrincipale& feuille, ListesCatalogue::Liste liste, const QString& nom) {
    for (int i = 0; i < feuille.nombre(liste); ++i) {
        if (feuille.texte(liste, i) == nom)
            return true;
    }
    return false;
}

void montreErreur(const ErreurRangix& erreur) {
    Plateforme::MsgBox(erreur.description(), Dialogues::StyleArret, QStringLiteral("Erreur !"));
}
} // namespace

CommandesRubriques::CommandesRubriques(FeuillePrincipale& feuille) : m_feuille(feuille) {}

void CommandesRubriques::AjouteRubrique() {
    // Each turn adds at most one name, and the loop stops once cycleAjout returns false.
    while (cycleAjout(false)) {
    }
}

void CommandesRubriques::AjouteCategorie() {
    while (cycleAjout(true)) {
    }
}

// Returns true to ask for a further name, after a write or after a failed one. It returns false
// when writing is refused, when no rubrique is chosen or when the name is empty.
bool CommandesRubriques::cycleAjout(bool categorie) {
    if (m_feuille.refuseEcriture())
        return false;
    // A catégorie is written under the current rubrique, so one must be chosen.
    if (categorie && m_feuille.ComboRubrique->currentIndex() < 0) {
        Plateforme::MsgBox(QStringLiteral(" Donnez une rubrique"), Dialogues::StyleOk,
                           QStringLiteral("Vous n'avez pas défini de rubrique !"));
        return false;
    }
    const QString prompt = categorie ? QStringLiteral("Entrez le nom de la nouvelle catégorie:")
                                     : QStringLiteral("Entrez le nom de la nouvelle rubrique:");
    const QString titre = categorie ? QStringLiteral("Création d 'une nouvelle catégorie")
                                    : QStringLiteral("Création d 'une nouvelle rubrique");
    const ListesCatalogue::Liste liste =
        categorie ? ListesCatalogue::Categories : ListesCatalogue::Rubriques;
    // The box opens empty and then with the name last typed, so a rejected name can be corrected
    // rather than retyped.
    QString propose;
    for (;;) {
        const QString nom = Plateforme::InputBox(prompt, titre, propose);
        propose = nom;
        // A double quote would end the field; a character the code page
        // lacks would be stored as another one.
        if (const QString refuse = Texte::premierRefuse(nom); !refuse.isEmpty()) {
            Plateforme::MsgBox(QStringLiteral("Inpossible d'entrer le caractère") + refuse,
                               Dialogues::StyleOk, QStringLiteral("Inpossible"));
            continue;
        }
        // An empty name ends the adding without a write; it is checked only after the refused
        // characters.
        if (nom.isEmpty())
            return false;
        // Doubles are sought in the list shown, not in the archive.
        if (contient(m_feuille, liste, nom)) {
            if (categorie)
                Plateforme::MsgBox(QStringLiteral(" Cette catégorie existe déjà !"),
                                   Dialogues::StyleOk, QStringLiteral(" Categorie doublon !"));
            else
                Plateforme::MsgBox(QStringLiteral(" Cette rubrique existe déjà !"),
                                   Dialogues::StyleOk, QStringLiteral(" Rubrique doublon !"));
            continue;
        }
        // The record first: the list never shows a name the archive lacks.
        try {
            // A catégorie record carries the current rubrique and the new name, while a rubrique
            // record carries only the name; every other field is empty.
            if (categorie)
                ModuleArchive::AjouteEnregistrement(m_feuille.rubriqueCourante(), nom, {}, {}, {},
                                                    {}, {}, m_feuille.cheminArchive());
            else
                ModuleArchive::AjouteEnregistrement(nom, {}, {}, {}, {}, {}, {},
                                                    m_feuille.cheminArchive());
        } catch (const ErreurRangix& erreur) {
            montreErreur(erreur);
            // If nothing was written, the list is left alone and the box comes back. A write made
            // despite the error falls through and shows the name.
            if (!erreur.ecritureFaite())
                return true;
        }
        m_feuille.ajoute(liste, {nom});
        return true;
    }
}

void CommandesRubriques::SupprimeRubrique() {
    // The index is taken before the question so that the same item is removed afterwards.
    const int indice = m_feuille.ComboRubrique->currentIndex();
    if (indice < 0)
        return;
    const QString rubrique = m_feuille.rubriqueCourante();
    if (m_feuille.refuseEcriture())
        return;
    const int reponse = Plateforme::MsgBox(
        QStringLiteral("Voulez-vous réellement effacer la rubrique  ") +
            Texte::affiche(rubrique.trimmed()) + QStringLiteral(" Et tout son contenu"),
        Dialogues::StyleOuiNonAnnuler, QStringLiteral("Attention !"));
    if (reponse != Dialogues::ReponseOui)
        return;
    try {
        ModuleArchive::EffaceRubrique(m_feuille.cheminArchive(), rubrique);
    } catch (const ErreurRangix& erreur) {
        montreErreur(erreur);
        // If nothing was written, the lists are read again from the archive so that the window
        // shows what it holds.
        if (!erreur.ecritureFaite()) {
            relit(rubrique, m_feuille.categorieCourante());
            return;
        }
    }
    m_feuille.ComboRubrique->removeItem(indice);
    // The catégories and contents shown belonged to the erased rubrique.
    m_feuille.vide(ListesCatalogue::Categories);
    m_feuille.vide(ListesCatalogue::Contenus);
    try {
        m_feuille.choisit(ListesCatalogue::Rubriques, 0);
    } catch (const std::exception&) {
        // An emptied list has no first entry to choose.
    }
}

void CommandesRubriques::SupprimeCategorie() {
    // The names are read before the checks, for the question and for the erasure.
    const QString categorie = m_feuille.categorieCourante();
    const QString rubrique = m_feuille.rubriqueCourante();
    const int indice = m_feuille.ComboCategorie->currentIndex();
    if (indice < 0)
        return;
    if (m_feuille.refuseEcriture())
        return;
    const int reponse =
        Plateforme::MsgBox(QStringLiteral("Voulez-vous réellement effacer la catégorie  ") +
                               Texte::affiche(categorie) + QStringLiteral(" Et tout son contenu"),
                           Dialogues::StyleOuiNonAnnuler, QStringLiteral("Attention !"));
    if (reponse != Dialogues::ReponseOui)
        return;
    try {
        ModuleArchive::EffaceCategorie(m_feuille.cheminArchive(), rubrique, categorie);
    } catch (const ErreurRangix& erreur) {
        montreErreur(erreur);
        if (!erreur.ecritureFaite()) {
            relit(rubrique, categorie);
            return;
        }
    }
    // Only the catégorie's item goes; the rubriques stay as they are.
    m_feuille.ComboCategorie->removeItem(indice);
    m_feuille.vide(ListesCatalogue::Contenus);
    try {
        m_feuille.choisit(ListesCatalogue::Categories, 0);
    } catch (const std::exception&) {
        // An emptied list has no first entry to choose.
    }
}

// RemplitRubriques fills the lists again, and then the former rubrique and catégorie are chosen by
// name, with no content.
void CommandesRubriques::relit(const QString& rubrique, const QString& categorie) {
    ModuleArchive::RemplitRubriques(m_feuille);
    ModuleArchive::SelectionneElement(m_feuille, rubrique, categorie, QString());
}
