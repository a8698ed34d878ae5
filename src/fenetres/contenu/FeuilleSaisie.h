#pragma once

#include "bureau/DialogueCommun.h"

#include <QWidget>

class CommandesPrincipales;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The window in which new contents are entered, one after another, into the
// catégorie chosen in the main window. Annuler hides it with its texts; the
// close box unloads it.
class FeuilleSaisie : public QWidget {
    Q_OBJECT
public:
    explicit FeuilleSaisie(CommandesPrincipales& principale);

    void BoutonOk_Click();
    void BoutonNouveau_Click();
    void BoutonEchap_Click();
    void parcourir_Click();
    void PARCOUR_Click();

    // Multi-line texts are stored with CR LF line ends.
    static QString commentaireStocke(const QString& affiche);
    static QString commentaireAffiche(const QString& stocke);

    QLineEdit* SaisieContenu;
    QLineEdit* SaisieNomFichier;
    QComboBox* ouvriravec;
    QPlainTextEdit* Text1;
    QLineEdit* nomcd;
    QPushButton* parcourir;
    QPushButton* PARCOUR;
    QPushButton* BoutonOk;
    QPushButton* BoutonNouveau;
    QPushButton* BoutonEchap;
    DialogueCommun CommonDialog1;

protected:
    void keyPressEvent(QKeyEvent* evenement) override;

private:
    CommandesPrincipales& m_principale;
};
