#pragma once

#include "archive/BlocNoms.h"

#include <QString>
#include <QStringList>

// The three lists that hold the catalogue's structure in memory, and the label
// that holds the archive path: what the archive procedures fill and read.
class ListesCatalogue {
public:
    enum Liste { Rubriques, Categories, Contenus };

    virtual ~ListesCatalogue();

    virtual QString cheminArchive() const = 0;
    virtual void fixeCheminArchive(const QString& chemin) = 0;

    virtual void vide(Liste liste) = 0;
    // The list places the names in its own order.
    virtual void ajoute(Liste liste, const QStringList& noms) = 0;
    // The same for a long list read from the archive, given up to the list.
    virtual void ajouteBloc(Liste liste, BlocNoms&& noms);
    virtual int nombre(Liste liste) const = 0;
    virtual QString texte(Liste liste, int indice) const = 0;
    // Chooses an entry as the user would, which runs the cascade: choosing a
    // rubrique fills its catégories from the archive and chooses the first,
    // which fills its contents. -1 chooses nothing; an index past the list
    // raises an error.
    virtual void choisit(Liste liste, int indice);
    // Chooses an entry and nothing more: for a caller that fills the lists
    // below itself, as the cascade would have.
    virtual void choisitSansCascade(Liste liste, int indice) = 0;
    // The entry chosen, or -1.
    virtual int choix(Liste liste) const = 0;
    // The order the lists keep: whether a comes before b.
    virtual bool avant(const QString& a, const QString& b) const = 0;
};
