#pragma once

#include "archive/Enregistrement.h"
#include "archive/LectureCascade.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class ListesCatalogue;
class VerrouArchive;

// The procedures that read and rewrite the archive. None keeps the archive
// open between two calls; errors pass to the caller, ChargeArchive apart.
class ModuleArchive {
public:
    static const QString ArchiveParDefaut;

    // Appends the records after the file's last record in one write, under the
    // archive's lock: all of them are written and made durable, or the file is
    // put back as it was and the error raised.
    static void AjouteEnregistrements(const QList<Enregistrement>& enregistrements,
                                      const QString& fichier);
    // The same, record i made by enregistrement(i) as it is written, so that a
    // long import never holds all its records at once; enregistrement may be
    // called from several threads at once.
    static void
    AjouteEnregistrements(qsizetype nombre,
                          const std::function<Enregistrement(qsizetype)>& enregistrement,
                          const QString& fichier);
    // The same, from records in the archive's text form: forme(partie, debut,
    // fin, sortie) appends the bytes of records debut to fin - 1, line ends
    // included. A long list is cut in ranges formed on several threads at
    // once, and written in order; no two ranges formed at once have the same
    // partie, from 0 to Parallele::parties() - 1, for what a thread keeps
    // between its ranges.
    using Forme =
        std::function<void(int partie, qsizetype debut, qsizetype fin, QByteArray& sortie)>;
    // pendantSynchronisation, when set, runs on another thread while the
    // last records are written and made durable, once they are all formed: work that waits
    // only for them to be durable goes on meanwhile, rather than after. It
    // must leave alone what a failure of the append should find unchanged.
    static void
    AjouteEnregistrementsFormes(qsizetype nombre, const Forme& forme, const QString& fichier,
                                const std::function<void()>& pendantSynchronisation = {});
    static void AjouteEnregistrement(const Enregistrement& enregistrement, const QString& fichier);
    static void AjouteEnregistrement(const QString& rubrique, const QString& categorie,
                                     const QString& contenu, const QString& ouvrirAvec,
                                     const QString& nomFichier, const QString& commentaire,
                                     const QString& nomCd, const QString& fichier);

    // What ChargeArchive read: the archive named; the default one, the named
    // one not being valid; or neither whole.
    enum class Chargement { Lue, Repli, Echec };
    // Fills the lists from the archive, or else from the default one, which
    // the path then names. A reading of the named archive already made is
    // used rather than reading it again. The caller tells the user.
    static Chargement ChargeArchive(ListesCatalogue& listes,
                                    std::unique_ptr<LectureCascade> dejaLue = nullptr);
    // ChargeArchive's reading alone: fills the lists and chooses the first
    // rubrique; errors pass to the caller.
    static void RemplitRubriques(ListesCatalogue& listes,
                                 std::unique_ptr<LectureCascade> dejaLue = nullptr);
    static void RemplitCategories(ListesCatalogue& listes, const QString& rubrique);
    static void RemplitContenus(ListesCatalogue& listes, const QString& rubrique,
                                const QString& categorie);
    static void SelectionneElement(ListesCatalogue& listes, const QString& rubrique,
                                   const QString& categorie, const QString& contenu);

    // Each rewrites the archive without the records named, under the archive's
    // lock, through a temporary file of its own folder, and replaces it in one
    // step: a failure leaves it exactly as it was.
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

    // The path with its last three characters replaced by "Tmp"; an archive
    // whose name that leaves unchanged (a name ending in "Tmp", in any case)
    // gets its name followed by "~Tmp" instead.
    static QString NomCopieTravail(const QString& archive);

    // The archive's write lock, once any append that a crash cut short has
    // been undone: every write of the archive or of its working copy holds it.
    // retires, when given, receives the number of records an undone append
    // had left, if any.
    static std::unique_ptr<VerrouArchive> VerrouEcriture(const QString& archive,
                                                         std::optional<int>* retires = nullptr);

    // An archive that must not be written (it could not be read whole, or
    // another program has it open): every procedure that would write into it
    // raises an error with that reason instead. An empty path lifts it.
    static void InterditEcriture(const QString& archive, const QString& raison = QString());
    // The reason given, when the archive is the one that must not be written.
    static QString RaisonInterdiction(const QString& archive);

    // The search windows' way to a result: when the archive holds a record
    // with exactly the three names of the result's record, SelectionneElement
    // chooses them in the lists. False, the lists untouched, when it holds
    // none or the rubrique name is empty. The names come from the record
    // itself: a name may hold a double quote, so a result line's quotes do
    // not tell where its names end.
    // Both search windows go to their results this way.
    static bool VaAuResultat(ListesCatalogue& listes, const QString& rubrique,
                             const QString& categorie, const QString& contenu);
};
