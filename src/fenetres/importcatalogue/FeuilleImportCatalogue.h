#pragma once

#include "importations/CatalogueImporte.h"
#include "importations/ColonnesCsv.h"
#include "importations/ExistantArchive.h"
#include "importations/SuiviLecture.h"
#include "importations/TableCsv.h"

#include <QDialog>
#include <QTimer>
#include <memory>

class CommandesPrincipales;
class ModeleCatalogue;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;
class QThread;

// Reads the catalogue of another program (CdCat, gocatcli…), proposes its
// files as contents in the rubrique and catégories chosen, and appends the
// ticked ones in one write. A CSV file's columns are mapped to the fields
// instead, one choice a field.
class FeuilleImportCatalogue : public QDialog {
    Q_OBJECT
public:
    explicit FeuilleImportCatalogue(CommandesPrincipales& principale);
    ~FeuilleImportCatalogue() override;

    // The main window's command: opens the window modally.
    static void ouvre(CommandesPrincipales& principale);

    // Reads the file in the format chosen, on a worker thread.
    void lit(const QString& fichier);
    bool lectureEnCours() const;
    ModeleCatalogue* modele() const { return m_modele; }

    void BoutonParcourir_Click();
    void BoutonAnnulerLecture_Click();
    void BoutonTranslitterer_Click();
    void BoutonTranslittererTout_Click();
    void BoutonImporter_Click();

    QComboBox* ComboFormat;
    QLineEdit* CheminFichier;
    QPushButton* BoutonParcourir;
    QGroupBox* CadreRangement;
    QLineEdit* NomRubrique;
    QComboBox* ComboCategorie;
    QLineEdit* NomCategorie;
    QRadioButton* ChoixFichiers;
    QRadioButton* ChoixEntrees;
    // A CSV file's: where each field comes from.
    QGroupBox* CadreColonnes;
    QComboBox* ColonneContenu;
    QComboBox* ColonneCd;
    QLineEdit* TexteCd;
    QComboBox* ColonneRubrique;
    QLineEdit* TexteRubrique;
    QComboBox* ColonneCategorie;
    QLineEdit* TexteCategorie;
    QComboBox* ColonneChemin;
    QComboBox* ColonneOuvrirAvec;
    QComboBox* ColonneCommentaire;
    QComboBox* ComboSeparateur;
    QComboBox* ComboEncodage;
    QTableView* TableContenus;
    QProgressBar* BarreProgression;
    QPushButton* BoutonAnnulerLecture;
    QLabel* EtatLecture;
    QPushButton* BoutonTranslitterer;
    QPushButton* BoutonTranslittererTout;
    QLabel* EtatCoches;
    QPushButton* BoutonImporter;
    QPushButton* BoutonFermer;

public slots:
    void reject() override;

private:
    void construitControles();
    void construitColonnes();
    void arreteLecture();
    void suitLecture();
    void lectureTerminee();
    void proposeContenus();
    void montreProgression(bool visible);
    // What was read goes: its lines, its columns.
    void oublieLecture();
    void majBoutons();
    bool formatCsv() const;
    // Shows what the format chosen asks for; what was read goes.
    void changeFormat();
    // The header's names in each column's list, the guess chosen.
    void remplitColonnes();
    ColonnesCsv colonnesChoisies() const;
    // The combo and the text box of each field, in the record's order.
    QComboBox* colonne(ColonnesCsv::Champ champ) const;
    QLineEdit* texte(ColonnesCsv::Champ champ) const;

    CommandesPrincipales& m_principale;
    ModeleCatalogue* m_modele;
    QThread* m_fil = nullptr;
    int m_generation = 0;
    QTimer m_minuterie;
    std::unique_ptr<SuiviLecture> m_suivi;
    // What the worker leaves, with the archive's names in m_existant: the
    // catalogue or the CSV file's table, or the error.
    struct Lecture {
        std::shared_ptr<const CatalogueImporte> catalogue;
        std::shared_ptr<const TableCsv> table;
        QString erreur;
        bool annulee = false;
    };
    Lecture m_lue;
    ExistantArchive m_existant;
    // What was read, shown.
    std::shared_ptr<const CatalogueImporte> m_catalogue;
    std::shared_ptr<const TableCsv> m_table;
    // What the last reading found, said again once the columns are chosen.
    QString m_resume;
};
