#pragma once

#include "fenetres/recherche/FenetreRecherche.h"

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ResultatsApprofondis;

// The deep search: every record holding a text in one of the fields ticked,
// in archive order, searched when the button asks for it.
class RechercheComplette : public FenetreRecherche {
    Q_OBJECT
public:
    explicit RechercheComplette(CommandesPrincipales& principale);

    // The click of BouttonRecherCher.
    void Recherche();

    QLabel* LabelAide;
    QLineEdit* TexteARechercher;
    QPushButton* BouttonRecherCher;
    QCheckBox* CheckRubriques;
    QCheckBox* CheckCategorie;
    QCheckBox* CheckContenu;
    QCheckBox* CheckComentaire;
    QCheckBox* NomCdValue;
    QCheckBox* FileName;

protected:
    bool vaAuResultat(const std::array<QString, 3>& noms) override;
    void rafraichit() override;
    void apresAfficher() override;
    void apresExecuter(int ligne) override;
    void place() override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    // The layout for an inner size in twips.
    void place(int largeur, int hauteur);
    void cherche(const QString& archive, const QString& texte, unsigned champs);

    // The lines the list shows, while it shows them.
    std::weak_ptr<ResultatsApprofondis> m_resultats;
};
