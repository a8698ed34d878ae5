#pragma once

#include "archive/Enregistrement.h"

#include <QList>
#include <QString>
#include <optional>

class ListesCatalogue;

// The procedures that read and rewrite the archive. None keeps the archive
// open between two calls; errors pass to the caller, ChargeArchive apart.
class ModuleArchive {
public:
    static const QString ArchiveParDefaut;
    static const QString FichierTemporaire;

    static void AjouteEnregistrement(const Enregistrement& enregistrement, const QString& fichier);
    static void AjouteEnregistrement(const QString& rubrique, const QString& categorie,
                                     const QString& contenu, const QString& ouvrirAvec,
                                     const QString& nomFichier, const QString& commentaire,
                                     const QString& nomCd, const QString& fichier);

    static void ChargeArchive(ListesCatalogue& listes);
    // ChargeArchive's reading alone: fills the lists and chooses the first
    // rubrique; errors pass to the caller.
    static void RemplitRubriques(ListesCatalogue& listes);
    static void RemplitCategories(ListesCatalogue& listes, const QString& rubrique);
    static void RemplitContenus(ListesCatalogue& listes, const QString& rubrique,
                                const QString& categorie);
    static void SelectionneElement(ListesCatalogue& listes, const QString& rubrique,
                                   const QString& categorie, const QString& contenu);

    // Each rewrites the archive without the records named, through the
    // temporary file in the application folder, and replaces it in one step.
    static void EffaceRubrique(const QString& archive, const QString& rubrique);
    static void EffaceCategorie(const QString& archive, const QString& rubrique,
                                const QString& categorie);
    static void EffaceContenu(const QString& archive, const QString& rubrique,
                              const QString& categorie, const QString& contenu);

    // Deletes the content's records and appends the new record, in one
    // replacement of the archive: a failure leaves the archive as it was.
    static void RemplaceContenu(const QString& archive, const QString& rubrique,
                                const QString& categorie, const QString& contenu,
                                const Enregistrement& nouveau);

    // The first record of the content, in file order.
    static std::optional<Enregistrement> ChercheContenu(const QString& archive,
                                                        const QString& rubrique,
                                                        const QString& categorie,
                                                        const QString& contenu);

    // Whether any record, whatever its kind, names the catégorie: the lists
    // of the main window then show it.
    static bool ExisteCategorie(const QString& archive, const QString& rubrique,
                                const QString& categorie);

    // The path with its last three characters replaced by "Tmp".
    static QString NomCopieTravail(const QString& archive);

    // The about box's hidden message.
    static void AfficheAstuce();

    // Appends all the records with one write: on failure the file is cut back
    // to its former size, so that either all of them are there or none.
    static void AjouteEnregistrements(const QList<Enregistrement>& enregistrements,
                                      const QString& fichier);
};
