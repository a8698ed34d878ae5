#include "fenetres/recherche/RechercheComplette.h"

#include "archive/ModuleArchive.h"
#include "bureau/Dessin.h"
#include "bureau/Plateforme.h"
#include "fenetres/commun/CommandesPrincipales.h"
#include "recherche/ModeleResultats.h"
#include "recherche/ResultatsApprofondis.h"

#include <QCheckBox>
#include <QEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>

#include <memory>

namespace {
// The width of the window's area as designed.
constexpr int LargeurDessin = 8145;
} // namespace

RechercheComplette::RechercheComplette(CommandesPrincipales& principale)
    : FenetreRecherche(principale, "ListeContenu", principale.fenetre()) {
    setObjectName(QStringLiteral("RechercheComplette"));
    setWindowTitle(QStringLiteral("Recherche approfondie"));
    QWidget* surface = centralWidget();

    LabelAide = new QLabel(QStringLiteral("Entrez un texte à rechercher dans les Rubriques , "
                                          "Categories ,Contenu ,Comentaire  , Nom du C.D et "
                                          "Nom du fichier"),
                           surface);
    LabelAide->setObjectName(QStringLiteral("LabelAide"));
    LabelAide->setAccessibleName(QStringLiteral("Aide de la recherche"));
    Dessin::peintEnGris(*LabelAide);
    LabelAide->setFont(Dessin::police(QStringLiteral("Times New Roman"), 8.25));
    LabelAide->setGeometry(Dessin::place(0, 0, 8175, 375));

    TexteARechercher = new QLineEdit(surface);
    TexteARechercher->setObjectName(QStringLiteral("TexteARechercher"));
    TexteARechercher->setAccessibleName(QStringLiteral("Texte à rechercher"));
    TexteARechercher->setGeometry(Dessin::place(0, 480, 8175, 495));
    partageRaccourcis(TexteARechercher);

    BouttonRecherCher = new QPushButton(QStringLiteral("Rechercher"), surface);
    BouttonRecherCher->setObjectName(QStringLiteral("BouttonRecherCher"));
    BouttonRecherCher->setAccessibleName(QStringLiteral("Rechercher"));
    BouttonRecherCher->setAutoDefault(false);
    BouttonRecherCher->setDefault(false);
    BouttonRecherCher->setGeometry(Dessin::place(0, 960, 1215, 375));
    Plateforme::relie(BouttonRecherCher, [this] { Recherche(); });

    const auto caseACocher = [&](const char* nom, const QString& texte, const QString& accessible,
                                 QRect place) {
        auto* c = new QCheckBox(texte, surface);
        c->setObjectName(QString::fromLatin1(nom));
        c->setAccessibleName(accessible);
        c->setChecked(true);
        c->setGeometry(place);
        return c;
    };
    CheckRubriques = caseACocher("CheckRubriques", QStringLiteral("Rubrique"),
                                 QStringLiteral("Chercher dans les rubriques"),
                                 Dessin::place(1320, 960, 1095, 375));
    CheckCategorie = caseACocher("CheckCategorie", QStringLiteral("Catégorie"),
                                 QStringLiteral("Chercher dans les catégories"),
                                 Dessin::place(2400, 960, 1095, 375));
    CheckContenu = caseACocher("CheckContenu", QStringLiteral("Contenu"),
                               QStringLiteral("Chercher dans les contenus"),
                               Dessin::place(3480, 960, 975, 375));
    CheckComentaire = caseACocher("CheckComentaire", QStringLiteral("Commentaire"),
                                  QStringLiteral("Chercher dans les commentaires"),
                                  Dessin::place(4440, 960, 1335, 375));
    NomCdValue = caseACocher("NomCdValue", QStringLiteral("C.D."),
                             QStringLiteral("Chercher dans les noms de CD"),
                             Dessin::place(5880, 960, 615, 375));
    FileName = caseACocher("FileName", QStringLiteral("Nom du fichier"),
                           QStringLiteral("Chercher dans les noms de fichier"),
                           Dessin::place(6600, 960, 1455, 375));
    // The list stays where it was drawn whatever the window's size, but no
    // wider than the window's area as designed, so that its right edge shows.
    liste()->setGeometry(Dessin::place(0, 1440, LargeurDessin, 4350));

    const QList<QWidget*> ordre{TexteARechercher, BouttonRecherCher, CheckRubriques,
                                CheckCategorie,   CheckContenu,      CheckComentaire,
                                NomCdValue,       FileName,          liste()};
    for (qsizetype i = 0; i + 1 < ordre.size(); ++i)
        setTabOrder(ordre[i], ordre[i + 1]);

    construitMenu("LeMenuContenu", {{Action::Supprimer, "MenuContenuSupprimer"},
                                    {Action::Separateur, "MenuContenuSeparateur1"},
                                    {Action::Afficher, "MenuContenuAfficher"},
                                    {Action::Executer, "MenuContenuExecuter"}});

    // The designed size is the area the controls have.
    const QRect dessin = Dessin::place(540, 915, LargeurDessin, 5805);
    move(dessin.topLeft());
    resize(dessin.width(), dessin.height() + menuBar()->sizeHint().height());
    // The captions fit the places the layout gives at the designed size. The
    // row of check boxes shares one font, the largest that fits them all;
    // narrow columns take the condensed face.
    place(LargeurDessin, 5805);
    const QList<QCheckBox*> rangee{CheckRubriques,  CheckCategorie, CheckContenu,
                                   CheckComentaire, NomCdValue,     FileName};
    QFont serree = CheckRubriques->font();
    serree.setStretch(QFont::Condensed);
    qreal taille = serree.pointSizeF();
    for (QCheckBox* c : rangee) {
        c->setFont(serree);
        Dessin::ajustePolice(*c, 5);
        taille = qMin(taille, c->font().pointSizeF());
    }
    serree.setPointSizeF(taille);
    for (QCheckBox* c : rangee)
        c->setFont(serree);
    Dessin::ajustePolice(*BouttonRecherCher);
    Dessin::ajustePolice(*LabelAide, 5);
    TexteARechercher->setFocus();
}

void RechercheComplette::Recherche() {
    unsigned champs = 0;
    const std::pair<QCheckBox*, unsigned> cases[] = {
        {CheckRubriques, ResultatsApprofondis::ChampRubrique},
        {CheckCategorie, ResultatsApprofondis::ChampCategorie},
        {CheckContenu, ResultatsApprofondis::ChampContenu},
        {CheckComentaire, ResultatsApprofondis::ChampCommentaire},
        {NomCdValue, ResultatsApprofondis::ChampNomCd},
        {FileName, ResultatsApprofondis::ChampNomFichier}};
    for (const auto& [c, champ] : cases) {
        if (c->isChecked())
            champs |= champ;
    }
    cherche(m_principale.cheminArchive(), TexteARechercher->text(), champs);
}

void RechercheComplette::cherche(const QString& archive, const QString& texte, unsigned champs) {
    // The former lines, and the archive they kept open, go first.
    modele().vide();
    // The lines are read from the archive as they are shown.
    auto resultats = std::make_shared<ResultatsApprofondis>(
        ResultatsApprofondis::cherche(archive, texte, champs));
    const std::optional<QString> erreur = resultats->erreur();
    m_resultats = resultats;
    modele().remplace(std::move(resultats));
    if (erreur)
        montreErreur(*erreur);
}

bool RechercheComplette::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet == liste()->viewport() && evenement->type() == QEvent::Paint) {
        // Written into since the search, the file may hold other records at
        // the offsets kept: once the list is drawn, the same search runs again.
        const auto resultats = m_resultats.lock();
        if (resultats && resultats->perimes()) {
            QMetaObject::invokeMethod(
                this,
                [this, perimes = m_resultats, archive = resultats->archive(),
                 texte = resultats->texte(), champs = resultats->champs()] {
                    // Unless another search has come first.
                    if (perimes.expired() || perimes.lock() != m_resultats.lock())
                        return;
                    Plateforme::protege([&] { cherche(archive, texte, champs); });
                },
                Qt::QueuedConnection);
        }
    }
    return FenetreRecherche::eventFilter(objet, evenement);
}

bool RechercheComplette::vaAuResultat(const std::array<QString, 3>& noms) {
    return ModuleArchive::VaAuResultat(m_principale, noms[0], noms[1], noms[2]);
}

void RechercheComplette::rafraichit() {
    Recherche();
}

void RechercheComplette::apresAfficher() {
    Recherche();
}

void RechercheComplette::apresExecuter(int ligne) {
    modele().retire(ligne);
}

void RechercheComplette::place() {
    // From the area the controls have.
    place(enTwips(centralWidget()->width()), enTwips(centralWidget()->height()));
}

void RechercheComplette::place(int largeur, int hauteur) {
    const auto twips = enTwips;
    // No room at all, as in a minimized window: everything stays put.
    if (largeur < 16)
        return;
    const auto pose = [&](QWidget* controle, int gauche, int haut, int l, int h) {
        controle->setGeometry(Dessin::place(gauche, haut, l, h));
    };
    const auto bas = [&](QWidget* c) { return twips(c->y()) + twips(c->height()); };
    const auto droite = [&](QWidget* c) { return twips(c->x()) + twips(c->width()); };
    pose(LabelAide, 0, 0, largeur, hauteur / 17);
    pose(TexteARechercher, 8, bas(LabelAide) + 8, largeur - 16, twips(TexteARechercher->height()));
    pose(BouttonRecherCher, 8, bas(TexteARechercher) + 8, largeur / 7,
         twips(BouttonRecherCher->height()));
    const int rangee = bas(TexteARechercher) + 32;
    QWidget* precedent = BouttonRecherCher;
    for (QCheckBox* c :
         {CheckRubriques, CheckCategorie, CheckContenu, CheckComentaire, NomCdValue, FileName}) {
        pose(c, droite(precedent) + 32, rangee, c == NomCdValue ? largeur / 14 : largeur / 7,
             twips(c->height()));
        precedent = c;
    }
}
