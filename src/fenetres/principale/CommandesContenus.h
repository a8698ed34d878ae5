#pragma once

class FeuillePrincipale;

// The commands on the contents of the chosen catégorie: add, delete, display
// and launch.
class CommandesContenus {
public:
    explicit CommandesContenus(FeuillePrincipale& feuille);

    void Ajoute();
    void Efface();
    void Affiche();
    void Execute();

private:
    FeuillePrincipale& m_feuille;
};
