#pragma once

#include "fenetres/recherche/FenetreRecherche.h"

class FiltreRapide;
class QLabel;
class QLineEdit;

// The quick search: every record whose three names begin with the three
// texts typed, the list kept up to date at each change of a box.
class FeuilleRecherche : public FenetreRecherche {
    Q_OBJECT
public:
    explicit FeuilleRecherche(CommandesPrincipales& principale);

    // Starts the filter on the present texts; the list shows its result when
    // the run ends, unless a later change has started another.
    void AppliqueFiltre();
    FiltreRapide& filtre() const { return *m_filtre; }

    std::array<QLabel*, 3> Aficheaide;
    QLineEdit* NomRubriques;
    QLineEdit* NomCategories;
    QLineEdit* nomcontenu;

protected:
    bool vaAuResultat(const std::array<QString, 3>& noms) override;
    void rafraichit() override;
    void place() override;

private:
    // The layout for an outer size in twips.
    void place(int largeur, int hauteur);

    FiltreRapide* m_filtre;
};
