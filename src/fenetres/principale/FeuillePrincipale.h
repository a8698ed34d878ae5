#pragma once

#include "archive/ListesCatalogue.h"
#include "archive/SessionArchive.h"
#include "archive/VerrouArchive.h"
#include "bureau/DialogueCommun.h"
#include "fenetres/commun/CommandesPrincipales.h"
#include "fenetres/principale/CommandesContenus.h"
#include "fenetres/principale/CommandesRubriques.h"
#include "fenetres/principale/DispositionPrincipale.h"
#include "fenetres/principale/InterlocuteurFenetres.h"
#include "fenetres/principale/ListeNoms.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <optional>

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
class FeuillePrincipale : public QMainWindow, public CommandesPrincipales {
    Q_OBJECT
public:
    static const QString FiltreArchive;

    explicit FeuillePrincipale(QWidget* parent = nullptr);
    ~FeuillePrincipale() override;

    // Start-up without reading ahead: takes the archive the command-line
    // arguments name, fills the lists and makes its working copy. False,
    // after saying so, when it cannot be opened: nothing was opened.
    bool Load(const QStringList& arguments);
    // The start-up's second half, once session().prend() has the archive:
    // the lists filled from what was read ahead, and the working copy made.
    void remplit();
    // The archive in use, its locks and working copy.
    SessionArchive& session() { return m_session; }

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

    // CommandesPrincipales
    QString rubriqueCourante() const override;
    QString categorieCourante() const override;
    QString contenuCourant() const override;
    bool categorieChoisie() const override;
    QString dernierCd() const override;
    void fixeDernierCd(const QString& nomCd) override;
    DialogueCommun& dialogueCommun() override { return Dialog; }
    QWidget* fenetre() override { return this; }
    void afficheContenu() override;
    void executeContenu() override;
    void effaceContenu() override;
    void effaceCategorie() override;
    void effaceRubrique() override;

    // ListesCatalogue
    QString cheminArchive() const override;
    void fixeCheminArchive(const QString& chemin) override;
    void vide(Liste liste) override;
    void ajoute(Liste liste, const QStringList& noms) override;
    void ajouteBloc(Liste liste, BlocNoms&& noms) override;
    int nombre(Liste liste) const override;
    QString texte(Liste liste, int indice) const override;
    void choisitSansCascade(Liste liste, int indice) override;
    int choix(Liste liste) const override;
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
    QMenu* Menucontenu = nullptr;

protected:
    void closeEvent(QCloseEvent* evenement) override;
    void dragEnterEvent(QDragEnterEvent* evenement) override;
    void dropEvent(QDropEvent* evenement) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;
    void resizeEvent(QResizeEvent* evenement) override;

private:
    void construitControles();
    void construitMenus();
    // "Ouvrir", on the file dropped or else on the one the dialog chooses.
    void ouvre(const std::optional<QString>& depose);
    // Returns false when the user cancels the leaving question.
    bool Unload();

public:
    // Says why nothing may be written into the archive in use (read-only, or
    // not read whole), if so: every command that writes asks first.
    bool refuseEcriture() override;
    // Open read-only: the locks could not be taken, or the file cannot be
    // written.
    bool lectureSeule() const { return m_session.lectureSeule(); }

private:
    QPointer<QWidget> m_feuilleSaisie;
    QPointer<FormQuiLoad> m_aPropos;
    QPointer<FeuilleRecherche> m_recherche;
    QPointer<RechercheComplette> m_rechercheComplette;
    CommandesRubriques m_commandesRubriques{*this};
    CommandesContenus m_commandesContenus{*this};
    DispositionPrincipale m_disposition{*this};
    InterlocuteurFenetres m_interlocuteur;
    SessionArchive m_session;
};
