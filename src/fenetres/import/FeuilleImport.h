#pragma once

#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>

class ExplorateurDisque;
class CommandesPrincipales;
class ModeleImport;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;
class QThread;

// Proposes the files of a disc, or of any folder, as contents of the catégorie
// chosen in the main window, and appends the ticked ones in one write.
class FeuilleImport : public QDialog {
    Q_OBJECT
public:
    explicit FeuilleImport(CommandesPrincipales& principale);
    ~FeuilleImport() override;

    // The main window's command: refuses without a catégorie, otherwise opens
    // the window modally on the only removable volume, if there is one.
    static void ouvre(CommandesPrincipales& principale);

    // Starts reading the folder on a worker thread; a reading under way is
    // cancelled first.
    void lit(const QString& dossier);
    bool lectureEnCours() const;
    ModeleImport* modele() const { return m_modele; }

    void BoutonParcourir_Click();
    void BoutonAnnulerLecture_Click();
    void BoutonImporter_Click();

    // Runs on the worker thread after each top-level entry of the folder.
    std::function<void(int faites)> apresEntree;

    QLineEdit* CheminDossier;
    QPushButton* BoutonParcourir;
    QLineEdit* NomCd;
    QRadioButton* ChoixFichiers;
    QRadioButton* ChoixEntrees;
    QTableView* TableContenus;
    QProgressBar* BarreProgression;
    QPushButton* BoutonAnnulerLecture;
    QLabel* EtatLecture;
    QLabel* LabelIllisibles;
    QListWidget* ListeIllisibles;
    QLabel* EtatCoches;
    QPushButton* BoutonImporter;
    QPushButton* BoutonFermer;

public slots:
    void reject() override;

private:
    void construitControles();
    void arreteLecture();
    void suitLecture();
    void lectureTerminee();
    void proposeContenus();
    void majBoutons();

    CommandesPrincipales& m_principale;
    QString m_rubrique;
    QString m_categorie;
    ModeleImport* m_modele;
    std::unique_ptr<ExplorateurDisque> m_explorateur;
    QThread* m_fil = nullptr;
    int m_generation = 0;
    QTimer m_minuterie;
    // The folder read, as a path from the disc's root, with a final '/'.
    QString m_prefixe;
};
