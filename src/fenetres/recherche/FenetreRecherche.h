#pragma once

#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <array>

class CommandesPrincipales;
class ModeleResultats;
class QAction;
class QListView;
class QMenu;

// What the two search windows share: the result list and its menu, and the
// three actions that bring the main window to a line and press its buttons.
class FenetreRecherche : public QMainWindow {
    Q_OBJECT
public:
    // The selected line, or -1.
    int ligneChoisie() const;
    void choisitLigne(int ligne);
    QListView* liste() const { return m_liste; }
    ModeleResultats& modele() const { return *m_modele; }
    QMenu* menu() const { return m_menu; }

    void Afficher();
    void Supprimer();
    void Executer();

protected:
    enum class Action { Afficher, Supprimer, Executer, Separateur };
    struct Entree {
        Action action;
        const char* nom;
    };

    FenetreRecherche(CommandesPrincipales& principale, const char* nomListe, QWidget* parent);

    // The menu "Contenu", its entries in the window's own order.
    void construitMenu(const char* nomMenu, const QList<Entree>& entrees);
    // The shortcuts of the menu, Del apart, work in this box too while a line
    // is chosen; without one the box keeps its editing keys.
    void partageRaccourcis(QWidget* boite);
    // Brings the main window to the record of these names; false when the
    // archive lacks it.
    virtual bool vaAuResultat(const std::array<QString, 3>& noms) = 0;
    // Filters or searches again.
    virtual void rafraichit() = 0;
    virtual void apresAfficher() {}
    virtual void apresExecuter(int ligne) { (void)ligne; }
    // Places the controls again; called at each resize of the window's area.
    virtual void place() = 0;
    static int enTwips(int pixels);
    // Shows a reading error of the archive.
    static void montreErreur(const QString& description);

    bool eventFilter(QObject* objet, QEvent* evenement) override;

    CommandesPrincipales& m_principale;

private:
    bool choisiPuisVa(int& ligne, std::array<QString, 3>& noms);

    QListView* m_liste = nullptr;
    ModeleResultats* m_modele = nullptr;
    QMenu* m_menu = nullptr;
    QList<QAction*> m_raccourcis;
    QList<QWidget*> m_boites;
};
