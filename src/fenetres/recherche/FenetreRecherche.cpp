#include "fenetres/recherche/FenetreRecherche.h"

#include "bureau/Dessin.h"
#include "bureau/Dialogues.h"
#include "bureau/ListeUniforme.h"
#include "bureau/MenuClavier.h"
#include "bureau/Plateforme.h"
#include "fenetres/commun/CommandesPrincipales.h"
#include "recherche/ModeleResultats.h"

#include <QAction>
#include <QKeyEvent>
#include <QListView>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>

FenetreRecherche::FenetreRecherche(CommandesPrincipales& principale, const char* nomListe,
                                   QWidget* parent)
    : QMainWindow(parent, Qt::Window), m_principale(principale) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(principale.fenetre()->windowIcon());
    auto* surface = new QWidget(this);
    surface->setObjectName(QStringLiteral("surface"));
    setCentralWidget(surface);

    m_modele = new ModeleResultats(this);
    m_liste = new ListeUniforme(surface);
    m_liste->setObjectName(QString::fromLatin1(nomListe));
    m_liste->setAccessibleName(QStringLiteral("Résultats de la recherche"));
    m_liste->setModel(m_modele);
    m_liste->setSelectionMode(QAbstractItemView::SingleSelection);
    m_liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_liste->installEventFilter(this);
    m_liste->viewport()->installEventFilter(this);
    connect(m_liste, &QListView::doubleClicked, this,
            [this] { Plateforme::protege([this] { Afficher(); }); });
    surface->installEventFilter(this);
}

void FenetreRecherche::construitMenu(const char* nomMenu, const QList<Entree>& entrees) {
    m_menu = menuBar()->addMenu(QStringLiteral("Contenu"));
    m_menu->setObjectName(QString::fromLatin1(nomMenu));
    for (const Entree& e : entrees) {
        if (e.action == Action::Separateur) {
            m_menu->addSeparator()->setObjectName(QString::fromLatin1(e.nom));
            continue;
        }
        QAction* action = nullptr;
        switch (e.action) {
        case Action::Afficher:
            action = m_menu->addAction(QStringLiteral("Afficher"));
            action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
            Plateforme::relie(action, [this] { Afficher(); });
            break;
        case Action::Supprimer:
            action = m_menu->addAction(QStringLiteral("Supprimer"));
            action->setShortcut(QKeySequence(Qt::Key_Delete));
            // Only in the list does Del delete the chosen line's record; in a
            // box it erases text.
            action->setShortcutContext(Qt::WidgetShortcut);
            m_liste->addAction(action);
            Plateforme::relie(action, [this] { Supprimer(); });
            break;
        default:
            action = m_menu->addAction(QStringLiteral("Executer"));
            action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
            Plateforme::relie(action, [this] { Executer(); });
            break;
        }
        action->setObjectName(QString::fromLatin1(e.nom));
        if (action->shortcutContext() != Qt::WidgetShortcut)
            m_raccourcis << action;
    }
}

void FenetreRecherche::partageRaccourcis(QWidget* boite) {
    m_boites << boite;
    boite->installEventFilter(this);
}

int FenetreRecherche::ligneChoisie() const {
    const QModelIndex courant = m_liste->currentIndex();
    if (!courant.isValid() || !m_liste->selectionModel()->isSelected(courant))
        return -1;
    return courant.row();
}

void FenetreRecherche::choisitLigne(int ligne) {
    m_liste->setCurrentIndex(m_liste->model()->index(ligne, 0));
}

bool FenetreRecherche::choisiPuisVa(int& ligne, std::array<QString, 3>& noms) {
    ligne = ligneChoisie();
    if (ligne < 0)
        return false;
    noms = m_modele->noms(ligne);
    if (vaAuResultat(noms))
        return true;
    // The archive has changed since the list was made: the main window's own
    // choice is not the line's, so no button is pressed.
    rafraichit();
    return false;
}

void FenetreRecherche::Afficher() {
    int ligne = -1;
    std::array<QString, 3> noms;
    if (!choisiPuisVa(ligne, noms))
        return;
    m_principale.afficheContenu();
    apresAfficher();
}

void FenetreRecherche::Supprimer() {
    int ligne = -1;
    // The line names what goes: a content, a catégorie or a rubrique.
    std::array<QString, 3> noms;
    if (!choisiPuisVa(ligne, noms))
        return;
    // A filter run may replace the lines while the question is open.
    const quint64 generation = m_modele->generation();
    if (!noms[2].isEmpty())
        m_principale.effaceContenu();
    else if (!noms[1].isEmpty())
        m_principale.effaceCategorie();
    else
        m_principale.effaceRubrique();
    if (m_modele->generation() == generation)
        m_modele->retire(ligne);
    rafraichit();
}

void FenetreRecherche::Executer() {
    int ligne = -1;
    std::array<QString, 3> noms;
    if (!choisiPuisVa(ligne, noms))
        return;
    const quint64 generation = m_modele->generation();
    m_principale.executeContenu();
    if (m_modele->generation() == generation)
        apresExecuter(ligne);
}

void FenetreRecherche::montreErreur(const QString& description) {
    Plateforme::MsgBox(description, Dialogues::StyleArret, QStringLiteral("Erreur"));
}

int FenetreRecherche::enTwips(int pixels) {
    return qRound(Dessin::twips(pixels));
}

bool FenetreRecherche::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet == centralWidget() && evenement->type() == QEvent::Resize) {
        place();
        return false;
    }
    // The list's events can come before its menu is made.
    if (m_menu && (objet == m_liste || objet == m_liste->viewport()) &&
        MenuClavier::ouvreSurTouche(*evenement, *m_liste, *m_menu))
        return true;
    if (objet == m_liste && evenement->type() == QEvent::KeyPress) {
        const auto* touche = static_cast<QKeyEvent*>(evenement);
        if (touche->key() == Qt::Key_Return || touche->key() == Qt::Key_Enter) {
            Plateforme::protege([this] { Afficher(); });
            return true;
        }
    }
    if (objet == m_liste->viewport() && evenement->type() == QEvent::MouseButtonPress) {
        const auto* souris = static_cast<QMouseEvent*>(evenement);
        if (souris->button() == Qt::RightButton) {
            // The right button leaves the chosen line as it is.
            m_menu->popup(souris->globalPosition().toPoint());
            return true;
        }
    }
    if (evenement->type() == QEvent::ShortcutOverride &&
        m_boites.contains(qobject_cast<QWidget*>(objet)) && ligneChoisie() >= 0) {
        auto* touche = static_cast<QKeyEvent*>(evenement);
        const QKeySequence sequence(touche->keyCombination());
        for (QAction* action : std::as_const(m_raccourcis)) {
            if (action->shortcut() == sequence) {
                // Left unaccepted, the key goes to the menu's shortcut.
                touche->ignore();
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(objet, evenement);
}
