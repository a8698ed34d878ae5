#include "fenetres/recherche/FeuilleRecherche.h"

#include "archive/ModuleArchive.h"
#include "bureau/Dessin.h"
#include "fenetres/commun/CommandesPrincipales.h"
#include "recherche/FiltreRapide.h"
#include "recherche/ModeleResultats.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>

FeuilleRecherche::FeuilleRecherche(CommandesPrincipales& principale)
    : FenetreRecherche(principale, "Contenus", principale.fenetre()) {
    setObjectName(QStringLiteral("FeuilleRecherche"));
    setWindowTitle(QStringLiteral("Rechercher un contenu"));
    Dessin::peintEnGris(*this);

    QWidget* surface = centralWidget();
    const QStringList titres{QStringLiteral("Rubrique"), QStringLiteral("Categorie"),
                             QStringLiteral("Contenu")};
    const QList<QRect> placesTitres{Dessin::place(0, 120, 2415, 495),
                                    Dessin::place(2280, 120, 3855, 495),
                                    Dessin::place(6120, 120, 3135, 495)};
    for (int i = 0; i < 3; ++i) {
        auto* titre = new QLabel(titres[i], surface);
        // A control array: one name, told apart by the index.
        titre->setObjectName(QStringLiteral("Aficheaide"));
        titre->setProperty("Index", i);
        titre->setAccessibleName(QStringLiteral("Titre ") + titres[i]);
        titre->setAlignment(Qt::AlignCenter);
        titre->setFont(Dessin::police(QStringLiteral("MS Sans Serif"), 9.75));
        titre->setGeometry(placesTitres[i]);
        Aficheaide[static_cast<std::size_t>(i)] = titre;
    }
    const auto boite = [&](const char* nom, const QString& accessible, QRect place) {
        auto* b = new QLineEdit(surface);
        b->setObjectName(QString::fromLatin1(nom));
        b->setAccessibleName(accessible);
        b->setGeometry(place);
        connect(b, &QLineEdit::textChanged, this, &FeuilleRecherche::AppliqueFiltre);
        partageRaccourcis(b);
        return b;
    };
    NomRubriques = boite("NomRubriques", QStringLiteral("Début du nom de la rubrique"),
                         Dessin::place(0, 600, 2415, 495));
    NomCategories = boite("NomCategories", QStringLiteral("Début du nom de la catégorie"),
                          Dessin::place(2400, 600, 3735, 495));
    nomcontenu = boite("nomcontenu", QStringLiteral("Début du nom du contenu"),
                       Dessin::place(6120, 600, 3135, 495));
    liste()->setGeometry(Dessin::place(0, 1200, 9375, 4740));
    setTabOrder(NomRubriques, NomCategories);
    setTabOrder(NomCategories, nomcontenu);
    setTabOrder(nomcontenu, liste());

    construitMenu("Menucontenu", {{Action::Afficher, "MenuContenuAfficher"},
                                  {Action::Supprimer, "Menucontenusuprimer"},
                                  {Action::Separateur, "MenuContenuSeparateur1"},
                                  {Action::Executer, "MenuContenuExecuterInRecherche"}});

    m_filtre = new FiltreRapide(this);
    connect(m_filtre, &FiltreRapide::termine, this,
            [this](const std::shared_ptr<ResultatsRecherche>& resultats) {
                modele().remplace(resultats);
                if (resultats->erreur())
                    montreErreur(*resultats->erreur());
            });

    const QRect dessin = Dessin::place(270, 765, 9270, 5955);
    move(dessin.topLeft());
    resize(dessin.size());
    // The captions fit the places the layout gives at the designed size.
    place(9270, 5955);
    for (QLabel* titre : Aficheaide)
        Dessin::ajustePolice(*titre);
    NomRubriques->setFocus();
    AppliqueFiltre();
}

void FeuilleRecherche::AppliqueFiltre() {
    m_filtre->demande(QDir::current().absoluteFilePath(m_principale.cheminArchive()),
                      {NomRubriques->text(), NomCategories->text(), nomcontenu->text()});
}

bool FeuilleRecherche::vaAuResultat(const std::array<QString, 3>& noms) {
    return ModuleArchive::VaAuResultat(m_principale, noms[0], noms[1], noms[2]);
}

void FeuilleRecherche::rafraichit() {
    AppliqueFiltre();
}

void FeuilleRecherche::place() {
    // From the window's outer size.
    place(enTwips(frameGeometry().width()), enTwips(frameGeometry().height()));
}

void FeuilleRecherche::place(int largeur, int hauteur) {
    const auto twips = enTwips;
    const auto pose = [&](QWidget* controle, int gauche, int haut, int l, int h) {
        controle->setGeometry(Dessin::place(gauche, haut, l, h));
    };
    // Thirds of the outer width would put the last column under the frame's
    // right edge: each column stops at the inner edge.
    const int interieur = twips(width());
    const auto borne = [&](int gauche, int l) {
        return std::max(0, std::min(l, interieur - gauche));
    };
    int gauche = 0;
    for (QLabel* titre : Aficheaide) {
        pose(titre, gauche, 0, borne(gauche, largeur / 3), twips(titre->height()));
        gauche += twips(titre->width());
    }
    const std::array<QLineEdit*, 3> boites{NomRubriques, NomCategories, nomcontenu};
    gauche = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        pose(boites[i], gauche, twips(Aficheaide[i]->height()),
             borne(gauche, twips(Aficheaide[i]->width())), twips(boites[i]->height()));
        gauche += twips(boites[i]->width());
    }
    const int haut = twips(NomRubriques->height()) + twips(Aficheaide[0]->height());
    const int l = largeur - 100;
    const int h = hauteur - haut - 600;
    // Too small a window: the list keeps its place and size.
    if (l < 0 || h < 0)
        return;
    pose(liste(), 0, haut, l, h);
}
