#pragma once

#include "archive/Enregistrement.h"

#include <QDialog>

class CommandesPrincipales;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Shows the record of the content chosen in the main window, lets the user
// edit it and launch it, and on closing offers to write the changes back.
class FeuilleAffichage : public QDialog {
    Q_OBJECT
public:
    explicit FeuilleAffichage(CommandesPrincipales& principale);

    // Reads the record from the archive and fills the fields.
    void Load();

    void executer_Click();
    void OtherName_Click();
    void BoutonFileName_Click();
    void BoutoOuvrirAvecParcourir_Click();

    QPushButton* executer;
    QPlainTextEdit* description;
    QLineEdit* nomcd;
    QLineEdit* Nomfich;
    QLineEdit* OuvrirAvec;
    QLineEdit* categorie;
    QLineEdit* rubrique;
    QLineEdit* donnee;
    QPushButton* OtherName;
    QPushButton* BoutonFileName;
    QPushButton* BoutoOuvrirAvecParcourir;
    QPlainTextEdit* AfficheTexte;

public slots:
    // Escape asks the closing question, as the close box does.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* evenement) override;

private:
    void litEnregistrement();
    // The boxes' texts, in the record's field order.
    Enregistrement textes() const;
    // The record that closing with Oui writes; changes receives the names of
    // the fields whose double quotes it changes.
    Enregistrement aEcrire(QStringList& changes) const;
    // What the user is told before those fields are written.
    static QString avisGuillemets(const QStringList& champs);
    void parcourt(QLineEdit* champ);
    // Returns false when the window must stay open.
    bool enregistre();

    CommandesPrincipales& m_principale;
    // The names of the content opened, its record as read and the boxes'
    // texts once filled.
    QString m_rubriqueOuverte;
    QString m_categorieOuverte;
    QString m_contenuOuvert;
    Enregistrement m_lu;
    Enregistrement m_montre;
};
