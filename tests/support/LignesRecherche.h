#pragma once

#include "fenetres/recherche/FenetreRecherche.h"
#include "recherche/ModeleResultats.h"

#include <QStringList>

// The result lines of a search window, as the tests read and choose them.
class LignesRecherche {
public:
    static QString ligne(const QString& rubrique, const QString& categorie = {},
                         const QString& contenu = {}) {
        return QStringLiteral("\"%1\"\"%2\"\"%3\"").arg(rubrique, categorie, contenu);
    }

    static QStringList lignes(const FenetreRecherche& fenetre) {
        QStringList l;
        for (int i = 0; i < fenetre.modele().rowCount(); ++i)
            l << fenetre.modele().ligne(i);
        return l;
    }

    // Chooses the first line of that text; false when the list lacks it.
    static bool choisit(FenetreRecherche& fenetre, const QString& texte) {
        const int indice = static_cast<int>(lignes(fenetre).indexOf(texte));
        fenetre.choisitLigne(indice);
        return indice >= 0 && fenetre.ligneChoisie() == indice;
    }
};
