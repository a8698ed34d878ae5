#include "fenetres/principale/FeuillePrincipale.h"

#include "archive/CompteurArchive.h"
#include "archive/ModuleArchive.h"
#include "archive/OrdreNoms.h"
#include "archive/Texte.h"
#include "archive/VerrouArchive.h"
#include "bureau/Dessin.h"
#include "bureau/Dialogues.h"
#include "bureau/IconeRangix.h"
#include "bureau/MenuClavier.h"
#include "bureau/Plateforme.h"
#include "fenetres/apropos/FormQuiLoad.h"
#include "fenetres/import/FeuilleImport.h"
#include "fenetres/importcatalogue/FeuilleImportCatalogue.h"
#include "fenetres/principale/CommandeExporter.h"
#include "fenetres/recherche/FeuilleRecherche.h"
#include "fenetres/recherche/RechercheComplette.h"
#include "plateforme/AppelsSysteme.h"
#include "plateforme/DossierApplication.h"
#include "plateforme/ErreurRangix.h"
#include "plateforme/RemplacementFichier.h"
#include "plateforme/ServicesFichiers.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>

const QString FeuillePrincipale::FiltreArchive =
    QStringLiteral("tous les fichier d'archivage(*.arv)|*.arv|tous les fichiers (*.*)|*.*");

namespace {

void montreErreur(const ErreurRangix& erreur) {
    Plateforme::MsgBox(erreur.description(), Dialogues::StyleArret, QStringLiteral("Erreur !"));
}

} // namespace

FeuillePrincipale::FeuillePrincipale(QWidget* parent)
    : QMainWindow(parent), m_session(*this, m_interlocuteur) {
    setObjectName(QStringLiteral("FeuillePrincipale"));
    setWindowTitle(QStringLiteral("Rangix"));
    setWindowIcon(IconeRangix::icone());
    // An archive dropped on the window opens as "Ouvrir" opens it.
    setAcceptDrops(true);
    // A wait on another program's write shows, and may be given up.
    VerrouArchive::fixeAttente([](const QString& message, const std::function<bool()>& essai) {
        return Plateforme::dialogues().attend(message, QStringLiteral("Écriture en attente"),
                                              essai);
    });
    construitControles();
    construitMenus();
    const QRect place = Dessin::place(1740, 1095, 6555, 6210);
    move(place.topLeft());
    // The designed height leaves the menu bar out of the controls' area.
    resize(place.width(), place.height() + menuBar()->sizeHint().height());
}

void FeuillePrincipale::construitControles() {
    auto* centre = new QWidget(this);
    centre->setObjectName(QStringLiteral("surface"));
    setCentralWidget(centre);

    const auto cadre = [&](const char* nom, QRect place) {
        auto* f = new QFrame(centre);
        f->setObjectName(QString::fromLatin1(nom));
        f->setFrameShape(QFrame::Box);
        f->setStyleSheet(QStringLiteral("QFrame { border: 1px solid black; }"));
        f->setGeometry(place);
        return f;
    };
    cadre("Shape1", Dessin::place(120, 120, 6375, 2655));
    cadre("Shape2", Dessin::place(120, 2880, 6375, 3255));

    const auto titre = [&](const char* nom, const QString& texte, QRect place) {
        auto* l = new QLabel(texte, centre);
        l->setObjectName(QString::fromLatin1(nom));
        l->setAlignment(Qt::AlignCenter);
        Dessin::peintEnGris(*l);
        l->setFont(Dessin::police(QStringLiteral("Arial"), 11.25, true));
        l->setGeometry(place);
        return l;
    };
    titre("Label3", QStringLiteral("Rubrique"), Dessin::place(240, 240, 3015, 375));
    titre("Label1", QStringLiteral("Catégorie"), Dessin::place(3240, 240, 3135, 375));
    titre("Label2", QStringLiteral("Contenu"), Dessin::place(240, 3000, 4215, 375));

    const auto liste = [&](const char* nom, const QString& accessible, QRect place) {
        auto* c = new QComboBox(centre);
        c->setObjectName(QString::fromLatin1(nom));
        c->setAccessibleName(accessible);
        c->setEditable(false);
        c->setFont(Dessin::police(QStringLiteral("Arial"), 12));
        c->setGeometry(place);
        return c;
    };
    ComboRubrique =
        liste("ComboRubrique", QStringLiteral("Rubrique"), Dessin::place(240, 720, 3135, 390));
    ComboCategorie =
        liste("ComboCategorie", QStringLiteral("Catégorie"), Dessin::place(3360, 720, 3015, 390));

    const auto bouton = [&](const char* nom, const QString& texte, const QString& accessible,
                            QRect place) {
        auto* b = new QPushButton(texte, centre);
        b->setObjectName(QString::fromLatin1(nom));
        b->setAccessibleName(accessible);
        b->setFont(Dessin::police(QStringLiteral("Arial"), 11.25, true));
        b->setAutoDefault(false);
        b->setGeometry(place);
        return b;
    };
    BoutonRubriqueAjout =
        bouton("BoutonRubriqueAjout", QStringLiteral("&Ajouter"),
               QStringLiteral("Ajouter une rubrique"), Dessin::place(840, 1560, 1572, 372));
    BoutonRubriqueSuppr =
        bouton("BoutonRubriqueSuppr", QStringLiteral("&Supprimer"),
               QStringLiteral("Supprimer la rubrique"), Dessin::place(840, 2160, 1572, 372));
    BoutonCategorieAjout =
        bouton("BoutonCategorieAjout", QStringLiteral("A&jouter"),
               QStringLiteral("Ajouter une catégorie"), Dessin::place(3960, 1560, 1572, 372));
    BoutonCategorieSuppr =
        bouton("BoutonCategorieSuppr", QStringLiteral("Su&pprimer"),
               QStringLiteral("Supprimer la catégorie"), Dessin::place(3960, 2160, 1572, 372));

    ListeContenu = new ListeNoms(ModeleNoms::Trie, centre);
    ListeContenu->setObjectName(QStringLiteral("ListeContenu"));
    ListeContenu->setAccessibleName(QStringLiteral("Contenu"));
    ListeContenu->setGeometry(Dessin::place(225, 3360, 4215, 2595));
    ListeContenu->installEventFilter(this);
    ListeContenu->viewport()->installEventFilter(this);

    BouttonDeCommandPourChercherUnContenu =
        bouton("BouttonDeCommandPourChercherUnContenu", QStringLiteral("R&echerche"),
               QStringLiteral("Recherche"), Dessin::place(4545, 3360, 1575, 375));
    BoutonContenuAjout =
        bouton("BoutonContenuAjout", QStringLiteral("Ajou&ter"),
               QStringLiteral("Ajouter un contenu"), Dessin::place(4560, 3840, 1575, 375));
    BoutonContenuEfface =
        bouton("BoutonContenuEfface", QStringLiteral("Suppri&mer"),
               QStringLiteral("Supprimer le contenu"), Dessin::place(4560, 4320, 1575, 375));
    BoutonContenuAfficher =
        bouton("BoutonContenuAfficher", QStringLiteral("Affic&her"),
               QStringLiteral("Afficher le contenu"), Dessin::place(4545, 4800, 1575, 375));
    BoutonContenuExecuter =
        bouton("BoutonContenuExecuter", QStringLiteral("E&xécuter"),
               QStringLiteral("Exécuter le contenu"), Dessin::place(4560, 5280, 1575, 375));

    nomfichierarchive = new QLabel(ModuleArchive::ArchiveParDefaut, centre);
    nomfichierarchive->setObjectName(QStringLiteral("nomfichierarchive"));
    nomfichierarchive->setVisible(false);
    nomfichierarchive->setEnabled(false);
    PrecedantName = new QLabel(centre);
    PrecedantName->setObjectName(QStringLiteral("PrecedantName"));
    PrecedantName->setVisible(false);

    const QList<QWidget*> ordre{ComboRubrique,         ComboCategorie,
                                BoutonRubriqueAjout,   BoutonRubriqueSuppr,
                                BoutonCategorieAjout,  BoutonCategorieSuppr,
                                ListeContenu,          BouttonDeCommandPourChercherUnContenu,
                                BoutonContenuAjout,    BoutonContenuEfface,
                                BoutonContenuAfficher, BoutonContenuExecuter};
    for (qsizetype i = 0; i + 1 < ordre.size(); ++i)
        setTabOrder(ordre[i], ordre[i + 1]);
    Dessin::montreFocus(*centre, {ComboRubrique, ComboCategorie, ListeContenu});
    ComboRubrique->setFocus();

    connect(ComboRubrique, &QComboBox::activated, this,
            [this](int indice) { Plateforme::protege([&] { choisit(Rubriques, indice); }); });
    connect(ComboCategorie, &QComboBox::activated, this,
            [this](int indice) { Plateforme::protege([&] { choisit(Categories, indice); }); });

    CommandesRubriques* rubriques = &m_commandesRubriques;
    Plateforme::relie(BoutonRubriqueAjout, [rubriques] { rubriques->AjouteRubrique(); });
    Plateforme::relie(BoutonRubriqueSuppr, [rubriques] { rubriques->SupprimeRubrique(); });
    Plateforme::relie(BoutonCategorieAjout, [rubriques] { rubriques->AjouteCategorie(); });
    Plateforme::relie(BoutonCategorieSuppr, [rubriques] { rubriques->SupprimeCategorie(); });

    connect(BouttonDeCommandPourChercherUnContenu, &QPushButton::clicked, this,
            &FeuillePrincipale::AfficheRecherche);

    CommandesContenus* contenus = &m_commandesContenus;
    Plateforme::relie(BoutonContenuAjout, [contenus] { contenus->Ajoute(); });
    Plateforme::relie(BoutonContenuEfface, [contenus] { contenus->Efface(); });
    Plateforme::relie(BoutonContenuAfficher, [contenus] { contenus->Affiche(); });
    Plateforme::relie(BoutonContenuExecuter, [contenus] { contenus->Execute(); });
}

void FeuillePrincipale::construitMenus() {
    const auto entree = [this](QMenu* menu, const QString& texte, const char* nom,
                               const QKeySequence& raccourci = {}) {
        QAction* action = menu->addAction(texte);
        action->setObjectName(QString::fromLatin1(nom));
        action->setShortcut(raccourci);
        return action;
    };
    const auto presse = [](QAction* action, QPushButton* bouton) {
        connect(action, &QAction::triggered, bouton, &QPushButton::click);
    };
    const auto commande = [this](QAction* action, void (FeuillePrincipale::*methode)()) {
        Plateforme::relie(action, [this, methode] { (this->*methode)(); });
    };

    QMenu* fichier = menuBar()->addMenu(QStringLiteral("&Fichier"));
    fichier->setObjectName(QStringLiteral("menufichier"));
    fichier->setAccessibleName(QStringLiteral("Fichier"));
    commande(entree(fichier, QStringLiteral("&Ouvrir"), "menufichierouvrirunnouveaufichier",
                    QKeySequence(Qt::CTRL | Qt::Key_O)),
             &FeuillePrincipale::Ouvrir);
    commande(entree(fichier, QStringLiteral("&Enregistrer"), "MenuFichierSaveNow"),
             &FeuillePrincipale::Enregistrer);
    commande(entree(fichier, QStringLiteral("Enregistrer &sous ..."), "MenuFichierSaveAs"),
             &FeuillePrincipale::EnregistrerSous);
    QAction* exporter = entree(fichier, QStringLiteral("E&xporter…"), "MenuFichierExporter");
    exporter->setStatusTip(QStringLiteral("Écrire le catalogue en CSV, JSON ou page HTML"));
    Plateforme::relie(exporter, [this] { CommandeExporter::exporte(cheminArchive()); });
    fichier->addSeparator();
    connect(entree(fichier, QStringLiteral("&Quitter"), "menufichierquitter"), &QAction::triggered,
            this, &QWidget::close);

    QMenu* rubrique = menuBar()->addMenu(QStringLiteral("&Rubrique"));
    rubrique->setObjectName(QStringLiteral("MenuRubrique"));
    presse(entree(rubrique, QStringLiteral("Ajouter"), "MenuRubriqueAjout",
                  QKeySequence(Qt::CTRL | Qt::Key_A)),
           BoutonRubriqueAjout);
    presse(entree(rubrique, QStringLiteral("Supprimer"), "MenuRubriqueEfface",
                  QKeySequence(Qt::CTRL | Qt::Key_B)),
           BoutonRubriqueSuppr);

    QMenu* categorie = menuBar()->addMenu(QStringLiteral("&Catégorie"));
    categorie->setObjectName(QStringLiteral("MenuCategorie"));
    presse(entree(categorie, QStringLiteral("Ajouter"), "MenuCategorieAjout",
                  QKeySequence(Qt::CTRL | Qt::Key_C)),
           BoutonCategorieAjout);
    presse(entree(categorie, QStringLiteral("Supprimer"), "MenuCategorieEfface",
                  QKeySequence(Qt::CTRL | Qt::Key_D)),
           BoutonCategorieSuppr);

    Menucontenu = menuBar()->addMenu(QStringLiteral("C&ontenu"));
    Menucontenu->setObjectName(QStringLiteral("Menucontenu"));
    presse(entree(Menucontenu, QStringLiteral("Ajouter"), "MenuContenuAjout",
                  QKeySequence(Qt::CTRL | Qt::Key_E)),
           BoutonContenuAjout);
    presse(entree(Menucontenu, QStringLiteral("Supprimer"), "MenuContenuEfface",
                  QKeySequence(Qt::CTRL | Qt::Key_F)),
           BoutonContenuEfface);
    Menucontenu->addSeparator();
    presse(entree(Menucontenu, QStringLiteral("Rechercher un contenu "), "Rechercer",
                  QKeySequence(Qt::CTRL | Qt::Key_R)),
           BouttonDeCommandPourChercherUnContenu);
    connect(entree(Menucontenu, QStringLiteral("Recherche approfondie"),
                   "MenucontenuRechercheComplette", QKeySequence(Qt::CTRL | Qt::Key_S)),
            &QAction::triggered, this, &FeuillePrincipale::AfficheRechercheComplette);
    Menucontenu->addSeparator();
    presse(entree(Menucontenu, QStringLiteral("Afficher"), "MenuContenuTexte",
                  QKeySequence(Qt::CTRL | Qt::Key_G)),
           BoutonContenuAfficher);
    presse(entree(Menucontenu, QStringLiteral("Exécuter"), "Menucontenuexecuter",
                  QKeySequence(Qt::CTRL | Qt::Key_W)),
           BoutonContenuExecuter);
    commande(entree(Menucontenu, QStringLiteral("Compter"), "Menucontenucompter"),
             &FeuillePrincipale::Compter);

    QMenu* outils = menuBar()->addMenu(QStringLiteral("O&utils"));
    outils->setObjectName(QStringLiteral("MenuOutils"));
    outils->setAccessibleName(QStringLiteral("Outils"));
    QAction* importer =
        entree(outils, QStringLiteral("&Importer un disque…"), "MenuOutilsImporter");
    importer->setStatusTip(QStringLiteral("Remplir la catégorie choisie depuis un disque"));
    Plateforme::relie(importer, [this] { FeuilleImport::ouvre(*this); });
    QAction* importerCatalogue =
        entree(outils, QStringLiteral("Importer un &catalogue…"), "MenuOutilsImporterCatalogue");
    importerCatalogue->setStatusTip(
        QStringLiteral("Ajouter les disques du catalogue d'un autre programme"));
    Plateforme::relie(importerCatalogue, [this] { FeuilleImportCatalogue::ouvre(*this); });

    QMenu* aide = menuBar()->addMenu(QStringLiteral("&?"));
    aide->setObjectName(QStringLiteral("MenuAide"));
    aide->setAccessibleName(QStringLiteral("?"));
    QAction* aideAide = entree(aide, QStringLiteral("&Aide"), "MenuAideAide", Qt::Key_F1);
    // F1 is the help's key in every window of the program.
    aideAide->setShortcutContext(Qt::ApplicationShortcut);
    commande(aideAide, &FeuillePrincipale::Aide);
    aide->addSeparator();
    connect(entree(aide, QStringLiteral("A &propos de Rangix"), "MenuAideApropos"),
            &QAction::triggered, this, &FeuillePrincipale::AfficheAPropos);
}

FeuillePrincipale::~FeuillePrincipale() = default;

bool FeuillePrincipale::Load(const QStringList& arguments) {
    if (!m_session.demarre(arguments))
        return false;
    ComboRubrique->setFocus();
    return true;
}

void FeuillePrincipale::remplit() {
    m_session.remplit();
    ComboRubrique->setFocus();
}

bool FeuillePrincipale::categorieChoisie() const {
    return ComboCategorie->currentIndex() >= 0;
}

QString FeuillePrincipale::dernierCd() const {
    return PrecedantName->text();
}

void FeuillePrincipale::fixeDernierCd(const QString& nomCd) {
    PrecedantName->setText(nomCd);
}

// Each runs as a press of its button runs it.
void FeuillePrincipale::afficheContenu() {
    BoutonContenuAfficher->click();
}

void FeuillePrincipale::executeContenu() {
    BoutonContenuExecuter->click();
}

void FeuillePrincipale::effaceContenu() {
    BoutonContenuEfface->click();
}

void FeuillePrincipale::effaceCategorie() {
    BoutonCategorieSuppr->click();
}

void FeuillePrincipale::effaceRubrique() {
    BoutonRubriqueSuppr->click();
}

bool FeuillePrincipale::refuseEcriture() {
    return m_session.refuseEcriture();
}

void FeuillePrincipale::SaveAsOldName() {
    m_session.restaure();
}

void FeuillePrincipale::Enregistrer() {
    m_session.enregistre();
}

void FeuillePrincipale::EnregistrerSous() {
    Dialog.Filter = FiltreArchive;
    if (refuseEcriture())
        return;
    try {
        Dialog.CancelError = true;
        try {
            Dialog.ShowSave();
        } catch (...) {
            DossierApplication::revientAuDossierApplication();
            throw;
        }
        DossierApplication::rendDossierApplicationCourant();
        m_session.enregistreSous(Dialog.FileName);
    } catch (const ErreurRangix& erreur) {
        if (erreur.numero() == ErreurRangix::Annulation)
            return;
        montreErreur(erreur);
    }
}

void FeuillePrincipale::Ouvrir() {
    ouvre(std::nullopt);
}

void FeuillePrincipale::ouvre(const std::optional<QString>& depose) {
    bool dialogueMontre = false;
    try {
        const int reponse =
            Plateforme::MsgBox(QStringLiteral("Voulez enregistrer les modifications ?"),
                               Dialogues::StyleOuiNonAnnuler, QStringLiteral("Enregistrer"));
        if (reponse == Dialogues::ReponseAnnuler)
            return;
        // Yes keeps the run's changes whatever comes next: the point of
        // return moves to now, as "Enregistrer" moves it.
        if (reponse == Dialogues::ReponseOui && !m_session.garde())
            return;

        QString choisi;
        if (depose) {
            choisi = *depose;
        } else {
            Dialog.CancelError = true;
            Dialog.Filter = FiltreArchive;
            dialogueMontre = true;
            Dialog.ShowOpen();
            DossierApplication::revientAuDossierApplication();
            choisi = QDir::current().absoluteFilePath(Dialog.FileName);
        }
        m_session.ouvre(choisi, reponse == Dialogues::ReponseNon);
    } catch (const ErreurRangix& erreur) {
        if (dialogueMontre)
            DossierApplication::revientAuDossierApplication();
        if (erreur.numero() != ErreurRangix::Annulation)
            montreErreur(erreur);
    }
}

void FeuillePrincipale::Aide() {
    Dialog.montreAideRangix();
}

void FeuillePrincipale::Compter() {
    CompteurArchive compte;
    try {
        compte = CompteurArchive::compte(cheminArchive());
    } catch (const ErreurRangix& erreur) {
        Plateforme::MsgBox(erreur.description(), Dialogues::StyleArret, QStringLiteral("Compter"));
        return;
    }
    const QString fin = QStringLiteral("\r\n");
    Plateforme::MsgBox(QStringLiteral("Rubrique :") + QString::number(compte.rubriques) + fin +
                           QStringLiteral("categorie :") + QString::number(compte.categories) +
                           fin + QStringLiteral("contenu :") + QString::number(compte.contenus) +
                           fin + QStringLiteral("total :") + QString::number(compte.total()),
                       Dialogues::StyleOk, QStringLiteral("Compter"));
}

FormQuiLoad* FeuillePrincipale::AfficheAPropos() {
    if (!m_aPropos)
        m_aPropos = new FormQuiLoad(ComboRubrique, ComboCategorie, this);
    m_aPropos->show();
    m_aPropos->raise();
    // Escape closes it: the keys must come to it.
    m_aPropos->activateWindow();
    return m_aPropos;
}

namespace {
// One window of the kind, made when none is open; shown as it is otherwise.
template <class Fenetre>
Fenetre* montreUnique(QPointer<Fenetre>& fenetre, FeuillePrincipale& principale) {
    if (!fenetre)
        fenetre = new Fenetre(principale);
    fenetre->show();
    fenetre->raise();
    return fenetre;
}
} // namespace

FeuilleRecherche* FeuillePrincipale::AfficheRecherche() {
    return montreUnique(m_recherche, *this);
}

RechercheComplette* FeuillePrincipale::AfficheRechercheComplette() {
    return montreUnique(m_rechercheComplette, *this);
}

void FeuillePrincipale::fixeFeuilleSaisie(QWidget* feuille) {
    m_feuilleSaisie = feuille;
}

bool FeuillePrincipale::Unload() {
    if (m_feuilleSaisie) {
        QWidget* feuille = m_feuilleSaisie;
        m_feuilleSaisie = nullptr;
        feuille->hide();
        feuille->deleteLater();
    }
    // Nothing can have changed in an archive open read-only.
    if (m_session.lectureSeule()) {
        m_session.quitte(false);
        return true;
    }
    const int reponse =
        Plateforme::MsgBox(QStringLiteral("Voulez-vous enregistrer les modifications"),
                           Dialogues::StyleOuiNonAnnuler, QStringLiteral("Enregistrer"));
    if (reponse == Dialogues::ReponseAnnuler)
        return false;
    m_session.quitte(reponse == Dialogues::ReponseNon);
    return true;
}

void FeuillePrincipale::closeEvent(QCloseEvent* evenement) {
    if (!Unload()) {
        evenement->ignore();
        return;
    }
    evenement->accept();
    // The other windows end with the program.
    for (QWidget* fenetre : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (fenetre->isWindow())
            fenetre->close();
    }
}

namespace {
// The one archive a drag carries, if that is all it carries.
std::optional<QString> archiveDeposee(const QMimeData* donnees) {
    if (!donnees || !donnees->hasUrls() || donnees->urls().size() != 1)
        return std::nullopt;
    const QUrl url = donnees->urls().constFirst();
    if (!url.isLocalFile() || !url.fileName().endsWith(QStringLiteral(".arv"), Qt::CaseInsensitive))
        return std::nullopt;
    return QFileInfo(url.toLocalFile()).absoluteFilePath();
}
} // namespace

void FeuillePrincipale::dragEnterEvent(QDragEnterEvent* evenement) {
    if (archiveDeposee(evenement->mimeData()))
        evenement->acceptProposedAction();
}

void FeuillePrincipale::dropEvent(QDropEvent* evenement) {
    const std::optional<QString> archive = archiveDeposee(evenement->mimeData());
    if (!archive)
        return;
    evenement->acceptProposedAction();
    // The file manager waits for the drop to end: the question comes after.
    QMetaObject::invokeMethod(
        this, [this, chemin = *archive] { ouvre(chemin); }, Qt::QueuedConnection);
}

void FeuillePrincipale::resizeEvent(QResizeEvent* evenement) {
    QMainWindow::resizeEvent(evenement);
    m_disposition.applique();
}

bool FeuillePrincipale::eventFilter(QObject* objet, QEvent* evenement) {
    // The list's events can come before its menu is made.
    if (Menucontenu && (objet == ListeContenu || objet == ListeContenu->viewport()) &&
        MenuClavier::ouvreSurTouche(*evenement, *ListeContenu, *Menucontenu))
        return true;
    if (objet == ListeContenu && evenement->type() == QEvent::KeyPress) {
        const auto* touche = static_cast<QKeyEvent*>(evenement);
        if (touche->key() == Qt::Key_Return || touche->key() == Qt::Key_Enter) {
            BoutonContenuAfficher->click();
            return true;
        }
    }
    // A double click anywhere in the list, on an entry or not, displays the
    // chosen content.
    if (objet == ListeContenu->viewport() && evenement->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(evenement)->button() == Qt::LeftButton) {
        BoutonContenuAfficher->click();
        return true;
    }
    if (objet == ListeContenu->viewport() && evenement->type() == QEvent::MouseButtonPress) {
        const auto* souris = static_cast<QMouseEvent*>(evenement);
        if (souris->button() == Qt::RightButton) {
            // The right button leaves the choice as it is: the items act on it.
            Menucontenu->popup(souris->globalPosition().toPoint());
            return true;
        }
        // A click beside the entries keeps the choice, so that a double click
        // there displays the content chosen.
        if (!ListeContenu->indexAt(souris->position().toPoint()).isValid())
            return true;
    }
    return QMainWindow::eventFilter(objet, evenement);
}

namespace {
// A list box shows only the beginning of a long name (Texte::affiche): the
// whole name goes with its line.
QString nomDe(const QComboBox* liste, int indice) {
    const QVariant nom = liste->itemData(indice);
    return nom.isValid() ? nom.toString() : liste->itemText(indice);
}

QVariant nomSiCoupe(const QString& nom) {
    return nom.size() > Texte::LongueurAffichee ? QVariant(nom) : QVariant();
}
} // namespace

QString FeuillePrincipale::rubriqueCourante() const {
    return ComboRubrique->currentIndex() < 0 ? QString()
                                             : nomDe(ComboRubrique, ComboRubrique->currentIndex());
}

QString FeuillePrincipale::categorieCourante() const {
    return ComboCategorie->currentIndex() < 0
               ? QString()
               : nomDe(ComboCategorie, ComboCategorie->currentIndex());
}

QString FeuillePrincipale::contenuCourant() const {
    return ListeContenu->texteChoisi();
}

QString FeuillePrincipale::cheminArchive() const {
    return nomfichierarchive->text();
}

void FeuillePrincipale::fixeCheminArchive(const QString& chemin) {
    nomfichierarchive->setText(chemin);
}

void FeuillePrincipale::vide(Liste liste) {
    switch (liste) {
    case Rubriques:
        ComboRubrique->clear();
        break;
    case Categories:
        ComboCategorie->clear();
        break;
    case Contenus:
        ListeContenu->modele()->vide();
        break;
    }
}

void FeuillePrincipale::ajoute(Liste liste, const QStringList& noms) {
    if (noms.isEmpty())
        return;
    if (liste == Contenus) {
        ListeContenu->modele()->ajoute(noms);
        return;
    }
    QComboBox* combo = liste == Rubriques ? ComboRubrique : ComboCategorie;
    const int choisi = combo->currentIndex();
    if (combo->count() == 0) {
        QStringList tries = noms;
        OrdreNoms::trie(tries);
        QStringList affiches;
        affiches.reserve(tries.size());
        for (const QString& nom : tries)
            affiches << Texte::affiche(nom);
        combo->addItems(affiches);
        for (int i = 0; i < tries.size(); ++i) {
            if (const QVariant nom = nomSiCoupe(tries[i]); nom.isValid())
                combo->setItemData(i, nom);
        }
    } else {
        // The names in the list are read once, and kept in step with it.
        QStringList actuels;
        actuels.reserve(combo->count() + noms.size());
        for (int i = 0; i < combo->count(); ++i)
            actuels << nomDe(combo, i);
        for (const QString& nom : noms) {
            const qsizetype position = OrdreNoms::position(actuels, nom);
            actuels.insert(position, nom);
            combo->insertItem(static_cast<int>(position), Texte::affiche(nom), nomSiCoupe(nom));
        }
    }
    // Filling an empty list chooses nothing, unlike a bare QComboBox.
    if (choisi < 0)
        combo->setCurrentIndex(-1);
}

void FeuillePrincipale::ajouteBloc(Liste liste, BlocNoms&& noms) {
    if (liste == Contenus)
        ListeContenu->modele()->ajoute(std::move(noms));
    else
        ajoute(liste, noms.liste());
}

int FeuillePrincipale::nombre(Liste liste) const {
    switch (liste) {
    case Rubriques:
        return ComboRubrique->count();
    case Categories:
        return ComboCategorie->count();
    default:
        return ListeContenu->modele()->nombre();
    }
}

QString FeuillePrincipale::texte(Liste liste, int indice) const {
    switch (liste) {
    case Rubriques:
        return nomDe(ComboRubrique, indice);
    case Categories:
        return nomDe(ComboCategorie, indice);
    default:
        return ListeContenu->modele()->texte(indice);
    }
}

void FeuillePrincipale::choisitSansCascade(Liste liste, int indice) {
    switch (liste) {
    case Rubriques:
        ComboRubrique->setCurrentIndex(indice);
        break;
    case Categories:
        ComboCategorie->setCurrentIndex(indice);
        break;
    case Contenus:
        ListeContenu->choisit(indice);
        break;
    }
}

int FeuillePrincipale::choix(Liste liste) const {
    switch (liste) {
    case Rubriques:
        return ComboRubrique->currentIndex();
    case Categories:
        return ComboCategorie->currentIndex();
    case Contenus:
        break;
    }
    return ListeContenu->ligneChoisie();
}

bool FeuillePrincipale::avant(const QString& a, const QString& b) const {
    return OrdreNoms::avant(a, b);
}
