#pragma once

#include "fenetres/principale/ModeleNoms.h"

#include "bureau/ListeUniforme.h"

// A list box of names: single selection, rows of one height so that a long
// list costs no layout, and the chosen line as the program means it (the
// current line, when it is selected; -1 when none is). Removing the chosen
// line leaves none chosen, as in a list box.
class ListeNoms : public ListeUniforme {
    Q_OBJECT
public:
    explicit ListeNoms(ModeleNoms::Ordre ordre, QWidget* parent = nullptr);

    ModeleNoms* modele() const { return m_modele; }
    int ligneChoisie() const;
    QString texteChoisi() const;
    // Makes the line current and selected; -1 chooses none.
    void choisit(int ligne);

protected:
    void rowsAboutToBeRemoved(const QModelIndex& parent, int debut, int fin) override;

private:
    ModeleNoms* m_modele;
    bool m_choixRetire = false;
};
