#pragma once

#include "archive/ListesCatalogue.h"
#include "archive/VerrouArchive.h"
#include "bureau/DialogueCommun.h"
#include "fenetres/principale/CommandesContenus.h"
#include "fenetres/principale/CommandesRubriques.h"
#include "fenetres/principale/DispositionPrincipale.h"
#include "fenetres/principale/ListeNoms.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <optional>

class LectureAnticipee;

class FeuilleRecherche;
class FormQuiLoad;

class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class RechercheComplette;

// The start-up window. Its three lists are the catalogue's structure in memory;
// its two hidden labels hold the archive path and the last CD name entered.
class FeuillePrincipale : public QMainWindow, public ListesCatalogue {
    Q_OBJECT
public:
    static const QString FiltreArchive;

    explicit FeuillePrincipale(QWidget* parent = nullptr);
    ~FeuillePrincipale() override;

    // Start-up: takes the archive path from the command-line arguments, creates
    // the archive when absent, fills the lists and makes its working copy.
    // False, after saying so, when another program has the archive open:
    // nothing was opened.
    bool Load(const QStringList& arguments);
    // Load in two steps, so that the window can be shown in between: the
    // archive taken (false as for Load; reserveArchive below takes it before
    // the window exists), then the lists filled and the working copy made,
    // from what an anticipated reading has ready.
    bool prendArchive(const QStringList& arguments);
    void remplit(LectureAnticipee* anticipee = nullptr);
    // The reading and working copy of the archive that Load will open with
    // these arguments, begun at once on threads of their own.
    static std::unique_ptr<LectureAnticipee> anticipe(const QStringList& arguments);

    // The locks that keep other programs off an archive and its working copy.
    struct Verrous {
        std::unique_ptr<VerrouArchive> archive;
        std::unique_ptr<VerrouArchive> copie;
        // Why the archive is open read-only; empty when it may be written.
        QString lectureSeule;
        // The system's error when no lock could be made.
        int erreurVerrou = 0;
    };
    // The archive that Load opens with these arguments, made this program's
    // before the window is built, so that its working copy can begin: locked,
    // and created if absent. None, after saying so, when another program has
    // it open.
    static std::optional<Verrous> reserveArchive(const QStringList& arguments);
    // prendArchive with the archive reserved before.
    void prendArchive(const QStringList& arguments, Verrous&& verrous);

    // Copies the working copy back over the archive.
    void SaveAsOldName();

    // The file commands of the "Fichier" menu.
    void Ouvrir();
    void Enregistrer();
    void EnregistrerSous();
    void Aide();

    // "Compter": the numbers of rubriques, catégories and contents.
    void Compter();
    // Shows the about box, the one already open if there is one.
    FormQuiLoad* AfficheAPropos();
    // The search windows, one of each: the one already open if there is one.
    FeuilleRecherche* AfficheRecherche();
    RechercheComplette* AfficheRechercheComplette();

    // The entry window, when loaded, is unloaded before the leaving question.
    void fixeFeuilleSaisie(QWidget* feuille);
    QWidget* feuilleSaisie() const { return m_feuilleSaisie; }

    QString rubriqueCourante() const;
    QString categorieCourante() const;
    QString contenuCourant() const;

    // ListesCatalogue
    QString cheminArchive() const override;
    void fixeCheminArchive(const QString& chemin) override;
    void vide(Liste liste) override;
    void ajoute(Liste liste, const QStringList& noms) override;
    void ajouteBloc(Liste liste, BlocNoms&& noms) override;
    int nombre(Liste liste) const override;
    QString texte(Liste liste, int indice) const override;
    void choisit(Liste liste, int indice) override;
    void choisitSansCascade(Liste liste, int indice) override;
    bool avant(const QString& a, const QString& b) const override;

    DialogueCommun Dialog;

    QComboBox* ComboRubrique;
    QComboBox* ComboCategorie;
    ListeNoms* ListeContenu;
    QLabel* nomfichierarchive;
    QLabel* PrecedantName;
    QPushButton* BoutonRubriqueAjout;
    QPushButton* BoutonRubriqueSuppr;
    QPushButton* BoutonCategorieAjout;
    QPushButton* BoutonCategorieSuppr;
    QPushButton* BouttonDeCommandPourChercherUnContenu;
    QPushButton* BoutonContenuAjout;
    QPushButton* BoutonContenuEfface;
    QPushButton* BoutonContenuAfficher;
    QPushButton* BoutonContenuExecuter;
    QMenu* Menucontenu;

protected:
    void closeEvent(QCloseEvent* evenement) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;
    void resizeEvent(QResizeEvent* evenement) override;

private:
    void construitControles();
    void construitMenus();
    // Returns false when the user cancels the leaving question.
    bool Unload();
    // Both locks, or none after saying which file another program holds.
    static std::optional<Verrous> verrouille(const QString& archive);
    // ChargeArchive, then the locks of an archive it fell back on and the
    // working copy of the archive read (unless already taken); an archive not
    // read whole is not written until another is opened.
    void charge(bool copiePrise, LectureAnticipee* anticipee = nullptr);
    // The current archive's working copy, taken now; a failure is shown.
    void prendCopie(LectureAnticipee* anticipee = nullptr);
    // The archive the arguments name, as an absolute path.
    static QString archiveDemandee(const QStringList& arguments);
    // SaveAsOldName's work: true when the archive was put back.
    bool restaure();
    // The working copy taken this run is deleted; a failure is shown.
    void effaceCopie(const QString& archive);

public:
    // Says why nothing may be written into the archive in use (read-only, or
    // not read whole), if so: every command that writes asks first.
    bool refuseEcriture();
    // Open read-only: the locks could not be taken, or the file cannot be
    // written.
    bool lectureSeule() const { return !m_verrous.lectureSeule.isEmpty(); }

private:
    // A file dialog's choice: whether it is the archive in use, and otherwise
    // its locks. Empty, after saying why, when it is the working copy in use
    // or another program holds it.
    struct Choix {
        bool meme = false;
        std::optional<Verrous> verrous;
    };
    std::optional<Choix> verifieChoix(const QString& chemin);

    Verrous m_verrous;
    // The working copy of the current archive was taken during this run.
    bool m_copiePrise = false;
    QString m_raisonInterdiction;

    QPointer<QWidget> m_feuilleSaisie;
    QPointer<FormQuiLoad> m_aPropos;
    QPointer<FeuilleRecherche> m_recherche;
    QPointer<RechercheComplette> m_rechercheComplette;
    CommandesRubriques m_commandesRubriques{*this};
    CommandesContenus m_commandesContenus{*this};
    DispositionPrincipale m_disposition{*this};
};
