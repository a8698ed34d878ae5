#pragma once

class FeuillePrincipale;
class QString;

// The commands on the two upper levels of the catalogue: adding and deleting
// rubriques and catégories.
class CommandesRubriques {
public:
    explicit CommandesRubriques(FeuillePrincipale& feuille);

    void AjouteRubrique();
    void SupprimeRubrique();
    void AjouteCategorie();
    void SupprimeCategorie();

private:
    // Asks for names one after another until the user gives none; returns
    // false when the command must end.
    bool cycleAjout(bool categorie);
    // After a failed rewrite: the lists again as the archive stands.
    void relit(const QString& rubrique, const QString& categorie);

    FeuillePrincipale& m_feuille;
};
