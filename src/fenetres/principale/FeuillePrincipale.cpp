#include "fenetres/principale/FeuillePrincipale.h"

#include "archive/CompteurArchive.h"
#include "archive/CopieTravail.h"
#include "archive/JournalAjout.h"
#include "archive/LectureAnticipee.h"
#include "archive/ModuleArchive.h"
#include "archive/OrdreNoms.h"
#include "archive/Texte.h"
#include "archive/VerrouArchive.h"
#include "bureau/Dessin.h"
#include "bureau/Dialogues.h"
#include "bureau/IconeRangix.h"
#include "bureau/Plateforme.h"
#include "fenetres/apropos/FormQuiLoad.h"
#include "fenetres/import/FeuilleImport.h"
#include "fenetres/recherche/FeuilleRecherche.h"
#include "fenetres/recherche/RechercheComplette.h"
#include "plateforme/AppelsSysteme.h"
#include "plateforme/ErreurPlateforme.h"
#include "plateforme/RemplacementFichier.h"
#include "plateforme/ServicesFichiers.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>

#include <cerrno>
#include <unistd.h>

const QString FeuillePrincipale::FiltreArchive =
    QStringLiteral("tous les fichier d'archivage(*.arv)|*.arv|tous les fichiers (*.*)|*.*");

namespace {

void montreErreur(const ErreurPlateforme& erreur) {
    Plateforme::MsgBox(erreur.description(), Dialogues::StyleArret, QStringLiteral("Erreur !"));
}

// A write done whose durability is in doubt is told, and the command goes on
// as after a success; any other failure passes on.
template <class Ecriture> void ecrit(Ecriture&& ecriture) {
    try {
        ecriture();
    } catch (const ErreurPlateforme& erreur) {
        if (!erreur.ecritureFaite())
            throw;
        montreErreur(erreur);
    }
}

// A file a command created and could not finish is not left behind.
void retireFichier(const QString& chemin) {
    AppelsSysteme::supprime(QFile::encodeName(chemin).constData());
}
} // namespace

FeuillePrincipale::FeuillePrincipale(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("FeuillePrincipale"));
    setWindowTitle(QStringLiteral("Rangix"));
    setWindowIcon(IconeRangix::icone());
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
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
        l->setPalette(p);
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
        bouton("BoutonRubriqueAjout", QStringLiteral("Ajouter"),
               QStringLiteral("Ajouter une rubrique"), Dessin::place(840, 1560, 1572, 372));
    BoutonRubriqueSuppr =
        bouton("BoutonRubriqueSuppr", QStringLiteral("Supprimer"),
               QStringLiteral("Supprimer la rubrique"), Dessin::place(840, 2160, 1572, 372));
    BoutonCategorieAjout =
        bouton("BoutonCategorieAjout", QStringLiteral("Ajouter"),
               QStringLiteral("Ajouter une catégorie"), Dessin::place(3960, 1560, 1572, 372));
    BoutonCategorieSuppr =
        bouton("BoutonCategorieSuppr", QStringLiteral("Supprimer"),
               QStringLiteral("Supprimer la catégorie"), Dessin::place(3960, 2160, 1572, 372));

    ListeContenu = new ListeNoms(ModeleNoms::Trie, centre);
    ListeContenu->setObjectName(QStringLiteral("ListeContenu"));
    ListeContenu->setAccessibleName(QStringLiteral("Contenu"));
    ListeContenu->setGeometry(Dessin::place(225, 3360, 4215, 2595));
    ListeContenu->installEventFilter(this);
    ListeContenu->viewport()->installEventFilter(this);

    BouttonDeCommandPourChercherUnContenu =
        bouton("BouttonDeCommandPourChercherUnContenu", QStringLiteral("Recherche"),
               QStringLiteral("Recherche"), Dessin::place(4545, 3360, 1575, 375));
    BoutonContenuAjout =
        bouton("BoutonContenuAjout", QStringLiteral("Ajouter"),
               QStringLiteral("Ajouter un contenu"), Dessin::place(4560, 3840, 1575, 375));
    BoutonContenuEfface =
        bouton("BoutonContenuEfface", QStringLiteral("Supprimer"),
               QStringLiteral("Supprimer le contenu"), Dessin::place(4560, 4320, 1575, 375));
    BoutonContenuAfficher =
        bouton("BoutonContenuAfficher", QStringLiteral("Afficher"),
               QStringLiteral("Afficher le contenu"), Dessin::place(4545, 4800, 1575, 375));
    BoutonContenuExecuter =
        bouton("BoutonContenuExecuter", QStringLiteral("Exécuter"),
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

    QMenu* fichier = menuBar()->addMenu(QStringLiteral("Fichier"));
    fichier->setObjectName(QStringLiteral("menufichier"));
    commande(entree(fichier, QStringLiteral("Ouvrir"), "menufichierouvrirunnouveaufichier",
                    QKeySequence(Qt::CTRL | Qt::Key_O)),
             &FeuillePrincipale::Ouvrir);
    commande(entree(fichier, QStringLiteral("Enregistrer"), "MenuFichierSaveNow"),
             &FeuillePrincipale::Enregistrer);
    commande(entree(fichier, QStringLiteral("Enregistrer sous ..."), "MenuFichierSaveAs"),
             &FeuillePrincipale::EnregistrerSous);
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

    QMenu* outils = menuBar()->addMenu(QStringLiteral("Outils"));
    outils->setObjectName(QStringLiteral("MenuOutils"));
    outils->setAccessibleName(QStringLiteral("Outils"));
    QAction* importer = entree(outils, QStringLiteral("Importer un disque…"), "MenuOutilsImporter");
    importer->setStatusTip(QStringLiteral("Remplir la catégorie choisie depuis un disque"));
    Plateforme::relie(importer, [this] { FeuilleImport::ouvre(*this); });

    QMenu* aide = menuBar()->addMenu(QStringLiteral("?"));
    aide->setObjectName(QStringLiteral("MenuAide"));
    commande(entree(aide, QStringLiteral("Aide"), "MenuAideAide"), &FeuillePrincipale::Aide);
    aide->addSeparator();
    connect(entree(aide, QStringLiteral("A &propos de Rangix"), "MenuAideApropos"),
            &QAction::triggered, this, &FeuillePrincipale::AfficheAPropos);
}

FeuillePrincipale::~FeuillePrincipale() {
    if (!m_raisonInterdiction.isEmpty())
        ModuleArchive::InterditEcriture(QString());
}

std::optional<FeuillePrincipale::Verrous> FeuillePrincipale::verrouille(const QString& archive) {
    if (ServicesFichiers::autreQuUnFichier(archive)) {
        Plateforme::MsgBox(ErreurPlateforme::pasUnFichier(archive).description(),
                           Dialogues::StyleArret, QStringLiteral("Erreur"));
        return std::nullopt;
    }
    Verrous verrous;
    const auto lectureSeule = [&](int erreur, const QString& fichier) {
        verrous.erreurVerrou = erreur;
        verrous.lectureSeule =
            erreur == EROFS
                ? QStringLiteral("elle est sur un support en lecture seule")
                : QStringLiteral("aucun verrou ne peut y être pris (%1)")
                      .arg(ErreurPlateforme::depuisErrno(erreur, fichier).description());
    };
    VerrouArchive::Prise prise = VerrouArchive::pendantLaSeance(archive);
    bool reprise = false;
    if (prise.etat == VerrouArchive::Etat::TenuAilleurs) {
        const VerrouArchive::Detenteur& d = prise.detenteur;
        const int reponse = Plateforme::MsgBox(
            QStringLiteral("L'archive %1 est ouverte dans Rangix sur la machine « %2 » "
                           "(processus %3) depuis le %4.\r\n\r\nSi ce Rangix ne tourne plus, "
                           "Oui l'ouvre ici en reprenant son verrou. Non l'ouvre en lecture "
                           "seule. Annuler ne l'ouvre pas.")
                .arg(archive, d.machine, QString::number(d.processus),
                     d.depuis.toString(QStringLiteral("dd/MM/yyyy à HH:mm"))),
            Dialogues::StyleOuiNonAnnuler, QStringLiteral("Archive déjà ouverte"));
        if (reponse == Dialogues::ReponseAnnuler)
            return std::nullopt;
        if (reponse == Dialogues::ReponseOui) {
            prise = VerrouArchive::pendantLaSeance(archive, true);
            reprise = true;
        } else {
            verrous.lectureSeule =
                QStringLiteral("elle est ouverte sur la machine « %1 »").arg(d.machine);
        }
    }
    if (prise.etat == VerrouArchive::Etat::Tenu) {
        Plateforme::MsgBox(
            QStringLiteral("L'archive %1 est déjà ouverte dans un autre Rangix.").arg(archive),
            Dialogues::StyleArret, QStringLiteral("Erreur"));
        return std::nullopt;
    }
    if (prise.etat == VerrouArchive::Etat::Impossible)
        lectureSeule(prise.erreur, prise.fichier);
    verrous.archive = std::move(prise.verrou);
    if (!verrous.archive) {
        // Read-only: nothing of this program's is written beside it.
        return verrous;
    }

    QString copie;
    try {
        copie = ModuleArchive::NomCopieTravail(archive);
    } catch (const ErreurPlateforme&) {
        // No working copy can be named: none will be made.
    }
    if (!copie.isEmpty()) {
        VerrouArchive::Prise priseCopie = VerrouArchive::pendantLaSeance(copie, reprise);
        if (priseCopie.etat == VerrouArchive::Etat::Tenu ||
            priseCopie.etat == VerrouArchive::Etat::TenuAilleurs) {
            Plateforme::MsgBox(
                QStringLiteral("La copie de travail %1 est déjà utilisée par un autre Rangix.")
                    .arg(copie),
                Dialogues::StyleArret, QStringLiteral("Erreur"));
            return std::nullopt;
        }
        if (priseCopie.etat == VerrouArchive::Etat::Impossible) {
            lectureSeule(priseCopie.erreur, priseCopie.fichier);
            return verrous;
        }
        verrous.copie = std::move(priseCopie.verrou);
    }

    // A file on read-only media, or one its owner made read-only.
    const QByteArray nom = QFile::encodeName(archive);
    if (::access(nom.constData(), F_OK) == 0 && ::access(nom.constData(), W_OK) != 0) {
        verrous.lectureSeule = errno == EROFS
                                   ? QStringLiteral("elle est sur un support en lecture seule")
                                   : QStringLiteral("le fichier n'est pas accessible en écriture");
        return verrous;
    }
    try {
        // The archive is this program's now: what a crash left is put right.
        const auto ecriture = VerrouArchive::pendantLEcriture(archive);
        if (const auto retires = JournalAjout::repare(archive); retires && *retires > 0)
            Plateforme::MsgBox(
                QStringLiteral("Une écriture dans l'archive %1 a été interrompue (programme "
                               "arrêté ou coupure de courant). L'archive a été remise comme avant "
                               "cette écriture : %2.")
                    .arg(archive,
                         *retires == 1
                             ? QStringLiteral("1 enregistrement a été retiré")
                             : QStringLiteral("%1 enregistrements ont été retirés").arg(*retires)),
                Dialogues::StyleOk, QStringLiteral("Archive remise en état"));
        RemplacementFichier::retireRestes(archive);
        if (!copie.isEmpty())
            RemplacementFichier::retireRestes(copie);
    } catch (const ErreurPlateforme& erreur) {
        verrous.lectureSeule =
            QStringLiteral("une écriture interrompue n'a pas pu y être défaite (%1)")
                .arg(erreur.description());
    }
    return verrous;
}

QString FeuillePrincipale::archiveDemandee(const QStringList& arguments) {
    const QString texte = arguments.join(QLatin1Char(' '));
    return texte.isEmpty()
               ? QDir(Plateforme::dossierApplication()).filePath(ModuleArchive::ArchiveParDefaut)
               : QDir::current().absoluteFilePath(texte);
}

std::unique_ptr<LectureAnticipee> FeuillePrincipale::anticipe(const QStringList& arguments) {
    return std::make_unique<LectureAnticipee>(
        archiveDemandee(arguments),
        [](const QString& a, const QString& b) { return OrdreNoms::avant(a, b); });
}

bool FeuillePrincipale::Load(const QStringList& arguments) {
    if (!prendArchive(arguments))
        return false;
    remplit();
    return true;
}

std::optional<FeuillePrincipale::Verrous>
FeuillePrincipale::reserveArchive(const QStringList& arguments) {
    // The default archive belongs to the application folder from the start.
    const QString chemin = archiveDemandee(arguments);
    auto verrous = verrouille(chemin);
    if (!verrous)
        return std::nullopt;
    if (!verrous->lectureSeule.isEmpty())
        return verrous;
    try {
        if (!ServicesFichiers::existe(chemin))
            ServicesFichiers::creeSiAbsent(chemin);
    } catch (const ErreurPlateforme&) {
        // ChargeArchive tells of an archive it cannot read.
    }
    return verrous;
}

bool FeuillePrincipale::prendArchive(const QStringList& arguments) {
    auto verrous = reserveArchive(arguments);
    if (!verrous)
        return false;
    prendArchive(arguments, std::move(*verrous));
    return true;
}

void FeuillePrincipale::prendArchive(const QStringList& arguments, Verrous&& verrous) {
    const QString texte = arguments.join(QLatin1Char(' '));
    if (!texte.isEmpty())
        fixeCheminArchive(QDir::current().absoluteFilePath(texte));
    m_verrous = std::move(verrous);
}

void FeuillePrincipale::remplit(LectureAnticipee* anticipee) {
    Plateforme::revientAuDossierApplication();
    charge(false, anticipee);
    ComboRubrique->setFocus();
}

void FeuillePrincipale::charge(bool copiePrise, LectureAnticipee* anticipee) {
    const QString avant = cheminArchive();
    m_copiePrise = false;
    m_raisonInterdiction.clear();
    ModuleArchive::InterditEcriture(QString());
    const ModuleArchive::Chargement chargement = ModuleArchive::ChargeArchive(
        *this, anticipee ? anticipee->lecture(
                               QDir(Plateforme::dossierApplication()).absoluteFilePath(avant))
                         : nullptr);
    if (chargement != ModuleArchive::Chargement::Lue)
        Plateforme::MsgBox(QStringLiteral("Erreur fichier non valide "), Dialogues::StyleArret,
                           QStringLiteral("Erreur"));
    if (chargement == ModuleArchive::Chargement::Echec)
        Plateforme::MsgBox(QStringLiteral("Erreur fatale "), Dialogues::StyleArret,
                           QStringLiteral("Erreur"));
    const bool lue = chargement != ModuleArchive::Chargement::Echec;
    if (cheminArchive() != avant) {
        // Fallen back on the default archive: it is the one in use now.
        auto verrous = verrouille(QFileInfo(cheminArchive()).absoluteFilePath());
        if (verrous) {
            m_verrous = std::move(*verrous);
        } else {
            m_verrous = {};
            m_raisonInterdiction =
                QStringLiteral("L'archive %1 est ouverte dans un autre Rangix : rien n'y sera "
                               "écrit d'ici.")
                    .arg(cheminArchive());
        }
    }
    if (!lue)
        m_raisonInterdiction =
            QStringLiteral("L'archive %1 n'a pas pu être lue en entier : rien n'y sera écrit "
                           "tant qu'une archive valide n'aura pas été ouverte.")
                .arg(cheminArchive());
    else if (lectureSeule())
        m_raisonInterdiction =
            QStringLiteral("L'archive %1 est ouverte en lecture seule : %2. Rien n'y sera écrit.")
                .arg(cheminArchive(), m_verrous.lectureSeule);
    if (!m_raisonInterdiction.isEmpty()) {
        ModuleArchive::InterditEcriture(cheminArchive(), m_raisonInterdiction);
        // Said once on opening, and again by each command that would write.
        if (lue && lectureSeule())
            Plateforme::MsgBox(m_raisonInterdiction, Dialogues::StyleArret,
                               QStringLiteral("Lecture seule"));
        return;
    }
    if (copiePrise && cheminArchive() == avant) {
        m_copiePrise = true;
        return;
    }
    prendCopie(anticipee);
}

void FeuillePrincipale::prendCopie(LectureAnticipee* anticipee) {
    try {
        const QString archive = cheminArchive();
        if (auto preparee =
                anticipee ? anticipee->copie(
                                QDir(Plateforme::dossierApplication()).absoluteFilePath(archive))
                          : nullptr)
            preparee->valide();
        else
            CopieTravail::fait(archive);
        m_copiePrise = true;
    } catch (const ErreurPlateforme& erreur) {
        montreErreur(erreur);
        m_copiePrise = erreur.ecritureFaite();
    }
}

bool FeuillePrincipale::refuseEcriture() {
    if (m_raisonInterdiction.isEmpty())
        return false;
    Plateforme::MsgBox(m_raisonInterdiction, Dialogues::StyleArret, QStringLiteral("Erreur !"));
    return true;
}

std::optional<FeuillePrincipale::Choix> FeuillePrincipale::verifieChoix(const QString& chemin) {
    bool copie = false;
    try {
        copie =
            ServicesFichiers::memeFichier(chemin, ModuleArchive::NomCopieTravail(cheminArchive()));
    } catch (const ErreurPlateforme&) {
        // The archive in use has no working copy to name.
    }
    if (copie) {
        Plateforme::MsgBox(
            QStringLiteral("%1 est la copie de travail de l'archive ouverte : choisissez un "
                           "autre nom.")
                .arg(chemin),
            Dialogues::StyleArret, QStringLiteral("Erreur !"));
        return std::nullopt;
    }
    Choix choix;
    choix.meme = ServicesFichiers::memeFichier(chemin, cheminArchive());
    if (!choix.meme) {
        choix.verrous = verrouille(chemin);
        if (!choix.verrous)
            return std::nullopt;
    }
    return choix;
}

bool FeuillePrincipale::restaure() {
    const QString copie = ModuleArchive::NomCopieTravail(cheminArchive());
    const auto introuvable = [&] {
        Plateforme::MsgBox(QStringLiteral("Erreure d'execution , le fichier ") + copie +
                               QStringLiteral(" est introuvable"),
                           Dialogues::StyleArret, QStringLiteral("Erreure"));
    };
    // A copy left by another run is not this run's point of return.
    if (!m_copiePrise) {
        introuvable();
        return false;
    }
    try {
        CopieTravail::restaure(cheminArchive());
    } catch (const ErreurPlateforme& erreur) {
        if (erreur.numero() == ErreurPlateforme::FichierIntrouvable)
            introuvable();
        else
            montreErreur(erreur);
        return erreur.ecritureFaite();
    }
    return true;
}

void FeuillePrincipale::SaveAsOldName() {
    restaure();
}

void FeuillePrincipale::effaceCopie(const QString& archive) {
    try {
        CopieTravail::efface(archive);
    } catch (const ErreurPlateforme& erreur) {
        montreErreur(erreur);
    }
}

void FeuillePrincipale::Enregistrer() {
    if (!refuseEcriture())
        prendCopie();
}

void FeuillePrincipale::EnregistrerSous() {
    Dialog.Filter = FiltreArchive;
    const QString ancien = cheminArchive();
    if (refuseEcriture())
        return;
    bool cree = false;
    QString choisi;
    try {
        Dialog.CancelError = true;
        try {
            Dialog.ShowSave();
        } catch (...) {
            Plateforme::revientAuDossierApplication();
            throw;
        }
        Plateforme::rendDossierApplicationCourant();
        choisi = Dialog.FileName;
        auto choix = verifieChoix(choisi);
        if (!choix)
            return;
        const bool meme = choix->meme;
        std::optional<Verrous>& verrous = choix->verrous;
        if (verrous && !verrous->lectureSeule.isEmpty()) {
            // A folder that does not exist is said as the copy would say it.
            if (verrous->erreurVerrou == ENOENT || verrous->erreurVerrou == ENOTDIR)
                throw ErreurPlateforme::depuisErrno(ENOTDIR, choisi);
            Plateforme::MsgBox(QStringLiteral("Rangix ne peut pas écrire dans %1 : %2.")
                                   .arg(choisi, verrous->lectureSeule),
                               Dialogues::StyleArret, QStringLiteral("Erreur !"));
            return;
        }
        if (!meme) {
            cree = !ServicesFichiers::existe(choisi);
            ecrit([&] { ServicesFichiers::copie(ancien, choisi); });
        }
        // The former point of return goes only once the new one exists.
        ecrit([&] { CopieTravail::fait(choisi); });
        cree = false;
        const bool ancienneCopie =
            m_copiePrise && !meme &&
            ModuleArchive::NomCopieTravail(ancien) != ModuleArchive::NomCopieTravail(choisi);
        fixeCheminArchive(choisi);
        if (verrous)
            m_verrous = std::move(*verrous);
        m_copiePrise = true;
        if (ancienneCopie)
            effaceCopie(ancien);
    } catch (const ErreurPlateforme& erreur) {
        if (cree)
            retireFichier(choisi);
        if (erreur.numero() == ErreurPlateforme::Annulation)
            return;
        montreErreur(erreur);
    }
}

void FeuillePrincipale::Ouvrir() {
    bool dialogueMontre = false;
    try {
        const int reponse =
            Plateforme::MsgBox(QStringLiteral("Voulez enregistrer les modifications ?"),
                               Dialogues::StyleOuiNonAnnuler, QStringLiteral("Enregistrer"));
        if (reponse == Dialogues::ReponseAnnuler)
            return;
        // Yes keeps the run's changes whatever comes next: the point of
        // return moves to now, as "Enregistrer" moves it.
        if (reponse == Dialogues::ReponseOui && m_copiePrise && m_raisonInterdiction.isEmpty()) {
            try {
                CopieTravail::fait(cheminArchive());
            } catch (const ErreurPlateforme& erreur) {
                montreErreur(erreur);
                if (!erreur.ecritureFaite())
                    return;
            }
        }

        Dialog.CancelError = true;
        Dialog.Filter = FiltreArchive;
        dialogueMontre = true;
        Dialog.ShowOpen();
        Plateforme::revientAuDossierApplication();
        const QString choisi = QDir::current().absoluteFilePath(Dialog.FileName);
        const QString ancien = cheminArchive();
        auto choix = verifieChoix(choisi);
        if (!choix)
            return;
        const bool meme = choix->meme;
        std::optional<Verrous>& verrous = choix->verrous;

        // The new archive is read whole and gets its working copy before
        // anything changes: a failure leaves the current one in use.
        const bool cree = !ServicesFichiers::existe(choisi);
        bool pret = false;
        try {
            if (cree)
                ServicesFichiers::creeSiAbsent(choisi);
            bool valide = true;
            try {
                CompteurArchive::compte(choisi);
            } catch (const ErreurPlateforme&) {
                valide = false;
                Plateforme::MsgBox(QStringLiteral("Erreur fichier non valide "),
                                   Dialogues::StyleArret, QStringLiteral("Erreur"));
            }
            // Without a point of return taken this run, No can only say so.
            const bool restaurable = m_copiePrise;
            if (valide &&
                (reponse != Dialogues::ReponseNon || meme || restaure() || !restaurable)) {
                // Read-only, it gets no working copy: nothing will change.
                if (!meme && !(verrous && !verrous->lectureSeule.isEmpty()))
                    ecrit([&] { CopieTravail::fait(choisi); });
                pret = true;
            }
        } catch (const ErreurPlateforme&) {
            if (cree)
                retireFichier(choisi);
            throw;
        }
        if (!pret) {
            if (cree)
                retireFichier(choisi);
            return;
        }
        if (m_copiePrise && !meme &&
            ModuleArchive::NomCopieTravail(ancien) != ModuleArchive::NomCopieTravail(choisi))
            effaceCopie(ancien);
        // Opening the archive in use again, No throws the run's changes away.
        if (meme && reponse == Dialogues::ReponseNon)
            restaure();
        fixeCheminArchive(choisi);
        if (verrous)
            m_verrous = std::move(*verrous);
        charge(!meme);
    } catch (const ErreurPlateforme& erreur) {
        if (dialogueMontre)
            Plateforme::revientAuDossierApplication();
        if (erreur.numero() != ErreurPlateforme::Annulation)
            montreErreur(erreur);
    }
}

void FeuillePrincipale::Aide() {
    Dialog.HelpCommand = 3;
    Dialog.HelpFile = QStringLiteral("Rangix.Hlp");
    Dialog.ShowHelp();
}

void FeuillePrincipale::Compter() {
    CompteurArchive compte;
    try {
        compte = CompteurArchive::compte(cheminArchive());
    } catch (const ErreurPlateforme& erreur) {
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
    if (lectureSeule()) {
        m_verrous = {};
        return true;
    }
    const int reponse =
        Plateforme::MsgBox(QStringLiteral("Voulez-vous enregistrer les modifications"),
                           Dialogues::StyleOuiNonAnnuler, QStringLiteral("Enregistrer"));
    if (reponse == Dialogues::ReponseAnnuler)
        return false;
    try {
        // The point of return is kept until the archive has been put back.
        const bool garde = reponse == Dialogues::ReponseNon && !restaure();
        if (m_copiePrise && !garde)
            effaceCopie(cheminArchive());
    } catch (const ErreurPlateforme& erreur) {
        montreErreur(erreur);
    }
    m_copiePrise = false;
    m_verrous = {};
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

void FeuillePrincipale::resizeEvent(QResizeEvent* evenement) {
    QMainWindow::resizeEvent(evenement);
    m_disposition.applique();
}

bool FeuillePrincipale::eventFilter(QObject* objet, QEvent* evenement) {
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
        for (const QString& nom : noms) {
            QStringList actuels;
            for (int i = 0; i < combo->count(); ++i)
                actuels << nomDe(combo, i);
            combo->insertItem(static_cast<int>(OrdreNoms::position(actuels, nom)),
                              Texte::affiche(nom), nomSiCoupe(nom));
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

void FeuillePrincipale::choisit(Liste liste, int indice) {
    if (indice < -1 || indice >= nombre(liste))
        throw ErreurPlateforme(380, QStringLiteral("Valeur de propriété non valide"));
    switch (liste) {
    case Rubriques:
        ComboRubrique->setCurrentIndex(indice);
        if (indice >= 0)
            ModuleArchive::RemplitCategories(*this, nomDe(ComboRubrique, indice));
        break;
    case Categories:
        ComboCategorie->setCurrentIndex(indice);
        if (indice >= 0)
            ModuleArchive::RemplitContenus(*this, rubriqueCourante(),
                                           nomDe(ComboCategorie, indice));
        break;
    case Contenus:
        ListeContenu->choisit(indice);
        break;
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

bool FeuillePrincipale::avant(const QString& a, const QString& b) const {
    return OrdreNoms::avant(a, b);
}
