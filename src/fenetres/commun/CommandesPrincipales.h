#pragma once

#include "archive/ListesCatalogue.h"

#include <QString>

class DialogueCommun;
class QWidget;

// What the other windows may ask of the main window: its lists and current
// choice, the last CD name entered, and the commands of its buttons, each run
// as a press of that button runs it.
class CommandesPrincipales : public ListesCatalogue {
public:
    ~CommandesPrincipales() override = default;

    virtual QString rubriqueCourante() const = 0;
    virtual QString categorieCourante() const = 0;
    virtual QString contenuCourant() const = 0;
    // A catégorie is chosen in the list (its name may be empty).
    virtual bool categorieChoisie() const = 0;

    virtual QString dernierCd() const = 0;
    virtual void fixeDernierCd(const QString& nomCd) = 0;

    // Says why nothing may be written into the archive, if so.
    virtual bool refuseEcriture() = 0;
    // The file dialog the main window shares with the windows it opens.
    virtual DialogueCommun& dialogueCommun() = 0;
    // The window the others belong to.
    virtual QWidget* fenetre() = 0;

    virtual void afficheContenu() = 0;
    virtual void executeContenu() = 0;
    virtual void effaceContenu() = 0;
    virtual void effaceCategorie() = 0;
    virtual void effaceRubrique() = 0;
};
