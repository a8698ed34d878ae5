/*
 * A dialog that reads a folder on a worker thread, proposes one content for each file or each
 * top-level entry, and writes the checked ones into the archive. lit starts an ExplorateurDisque
 * on a QThread and a 50 ms timer polls its counters through suitLecture. The thread's finished
 * signal reaches lectureTerminee, which lists unreadable folders and has proposeContenus fill
 * ModeleImport. m_fil and m_explorateur are the shared state of a reading: the explorer must
 * outlive the thread, which is why arreteLecture waits before anything is freed.
 * BoutonImporter_Click forms the records in parallel parts, writes them, and hands the new names
 * to the main window.
 */
#include "fenetres/import/FeuilleImport.h"

#include "archive/BlocNoms.h"
#include "archive/CodageArchive.h"
#include "archive/ModuleArchive.h"
#include "archive/OrdreNoms.h"
#include "archive/Parallele.h"
#include "bureau/Dialogues.h"
#include "bureau/Plateforme.h"
#include "disque/DatesLocales.h"
#include "disque/ExplorateurDisque.h"
#include "disque/FormeImport.h"
#include "disque/PropositionImport.h"
#include "disque/TexteImport.h"
#include "fenetres/commun/CommandesPrincipales.h"
#include "fenetres/contenu/FiltreChamp.h"
#include "fenetres/import/ModeleImport.h"
#include "plateforme/DossierApplication.h"
#include "plateforme/ErreurRangix.h"
#include "plateforme/VolumesMontes.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QThread>
#include <QThreadPool>
#include <QVBoxLayout>

namespace {
// Used as the start of the window title and as the title of every message box of the import.
const QString Titre = QStringLiteral("Importer un disque");

// Formats with French digit grouping, so a large count reads the way the rest of the window does.
QString nombre(qsizetype n) {
    return QLocale(QLocale::French).toString(static_cast<qlonglong>(n));
}

template <typename Controle>
Controle* nomme(Controle* controle, const char* nom, const QString& accessible) {
    controle->setObjectName(QString::fromLatin1(nom));
    controle->setAccessibleName(accessible);
    return controle;
}

// Freeing a long list touches all of its memory again: that is done on a
// thread of the pool, where no one waits for it.
void libereAilleurs(ModeleImport::Restes&& restes,
                    std::unique_ptr<ExplorateurDisque>&& explorateur) {
    auto tout =
        std::make_shared<std::pair<ModeleImport::Restes, std::unique_ptr<ExplorateurDisque>>>(
            std::move(restes), std::move(explorateur));
    // Resetting the shared pointer on the pool's thread runs the destructors of the lines and of
    // the explorer there, not on the main thread.
    QThreadPool::globalInstance()->start([tout = std::move(tout)]() mutable { tout.reset(); });
}

// French takes the singular for 0 and 1.
QString compte(qsizetype n, const char* singulier, const char* pluriel) {
    // compte(0, "fichier lu", "fichiers lus") gives "0 fichier lu", compte(1, …) "1 fichier lu",
    // compte(3, …) "3 fichiers lus".
    return nombre(n) + QLatin1Char(' ') + QString::fromUtf8(n < 2 ? singulier : pluriel);
}
} // namespace

// The rubrique and catégorie are taken once, when the window opens; the import writes into them
// even if the main window's choice changes meanwhile.
FeuilleImport::FeuilleImport(CommandesPrincipales& principale)
    : QDialog(principale.fenetre()), m_principale(principale),
      m_rubrique(principale.rubriqueCourante()), m_categorie(principale.categorieCourante()),
      m_modele(new ModeleImport(this)) {
    setObjectName(QStringLiteral("FeuilleImport"));
    setWindowTitle(Titre + QStringLiteral(" dans « ") + m_rubrique + QStringLiteral(" › ") +
                   m_categorie + QStringLiteral(" »"));
    setWindowIcon(principale.fenetre()->windowIcon());
    construitControles();
    resize(920, 560);
    m_minuterie.setInterval(50);
    // The timer only runs while a reading is in progress: lit starts it, and arreteLecture and
    // lectureTerminee stop it.
    connect(&m_minuterie, &QTimer::timeout, this, &FeuilleImport::suitLecture);
    connect(m_modele, &ModeleImport::cochesChangees, this, &FeuilleImport::majBoutons);
    // Sets the count label and disables Importer before any line exists.
    majBoutons();
}

FeuilleImport::~FeuilleImport() {
    // The reading thread uses the explorer, which this window owns; the thread has to be stopped
    // and joined before the members are destroyed.
    arreteLecture();
}

void FeuilleImport::construitControles() {
    const auto bouton = [this](const char* nom, const QString& texte, const QString& accessible) {
        auto* b = nomme(new QPushButton(texte, this), nom, accessible);
        // Enter in the folder box reads the folder; it presses no button.
        b->setAutoDefault(false);
        return b;
    };
    const auto etiquette = [this](const char* nom, const QString& texte, QWidget* pour) {
        auto* l = new QLabel(texte, this);
        l->setObjectName(QString::fromLatin1(nom));
        // The buddy gives the label's mnemonic to its control; a null buddy is set later.
        l->setBuddy(pour);
        return l;
    };

    CheminDossier = nomme(new QLineEdit(this), "CheminDossier", QStringLiteral("Dossier à lire"));
    BoutonParcourir = bouton("BoutonParcourir", QStringLiteral("&Parcourir…"),
                             QStringLiteral("Choisir le dossier"));
    NomCd = nomme(new QLineEdit(this), "NomCd", QStringLiteral("Nom du CD"));
    // The CD name goes into every record, so it is kept to what a field can hold.
    FiltreChamp::installe(NomCd);

    auto* choix = nomme(new QGroupBox(QStringLiteral("Un contenu pour"), this), "CadreChoix",
                        QStringLiteral("Ce qui devient un contenu"));
    ChoixFichiers = nomme(new QRadioButton(QStringLiteral("chaque &fichier"), choix),
                          "ChoixFichiers", QStringLiteral("Un contenu pour chaque fichier"));
    // One content for each file is the default.
    ChoixFichiers->setChecked(true);
    ChoixEntrees =
        nomme(new QRadioButton(QStringLiteral("chaque &entrée du dossier"), choix), "ChoixEntrees",
              QStringLiteral("Un contenu pour chaque entrée du premier niveau du dossier"));
    auto* dispositionChoix = new QHBoxLayout(choix);
    dispositionChoix->addWidget(ChoixFichiers);
    dispositionChoix->addWidget(ChoixEntrees);
    dispositionChoix->addStretch();

    TableContenus =
        nomme(new QTableView(this), "TableContenus", QStringLiteral("Contenus proposés"));
    TableContenus->setModel(m_modele);
    TableContenus->setSelectionBehavior(QAbstractItemView::SelectRows);
    TableContenus->setEditTriggers(QAbstractItemView::DoubleClicked |
                                   QAbstractItemView::EditKeyPressed);
    TableContenus->verticalHeader()->setVisible(false);
    // Rows sized to one line of text plus a margin, in keeping with word wrap being off.
    TableContenus->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    TableContenus->horizontalHeader()->setStretchLastSection(true);
    // A long path keeps its drive and its file name; the whole of it is in the tooltip.
    // Words wrapped onto lines the row cannot show would be cut at the end.
    TableContenus->setTextElideMode(Qt::ElideMiddle);
    TableContenus->setWordWrap(false);
    TableContenus->setColumnWidth(ModeleImport::ColonneNom, 180);
    TableContenus->setColumnWidth(ModeleImport::ColonneChemin, 240);
    TableContenus->setColumnWidth(ModeleImport::ColonneTaille, 80);
    TableContenus->setColumnWidth(ModeleImport::ColonneDate, 130);

    BarreProgression = nomme(new QProgressBar(this), "BarreProgression",
                             QStringLiteral("Progression de la lecture"));
    BoutonAnnulerLecture = bouton("BoutonAnnulerLecture", QStringLiteral("&Annuler la lecture"),
                                  QStringLiteral("Annuler la lecture du dossier"));
    EtatLecture = nomme(new QLabel(this), "EtatLecture", QStringLiteral("État de la lecture"));
    LabelIllisibles = etiquette("LabelIllisibles",
                                QStringLiteral("Dossiers illisibles, laissés de côté :"), nullptr);
    ListeIllisibles =
        nomme(new QListWidget(this), "ListeIllisibles", QStringLiteral("Dossiers illisibles"));
    ListeIllisibles->setMaximumHeight(70);
    // The list's label gets its buddy only now that the list exists.
    LabelIllisibles->setBuddy(ListeIllisibles);

    EtatCoches = nomme(new QLabel(this), "EtatCoches", QStringLiteral("Nombre de contenus cochés"));
    BoutonImporter = bouton("BoutonImporter", QStringLiteral("&Importer"),
                            QStringLiteral("Importer les contenus cochés"));
    BoutonFermer =
        bouton("BoutonFermer", QStringLiteral("Fermer"), QStringLiteral("Fermer sans importer"));

    auto* grille = new QGridLayout;
    grille->addWidget(etiquette("LabelDossier", QStringLiteral("&Dossier"), CheminDossier), 0, 0);
    grille->addWidget(CheminDossier, 0, 1);
    grille->addWidget(BoutonParcourir, 0, 2);
    grille->addWidget(etiquette("LabelNomCd", QStringLiteral("&Nom du CD"), NomCd), 1, 0);
    grille->addWidget(NomCd, 1, 1, 1, 2);

    auto* progression = new QHBoxLayout;
    progression->addWidget(BarreProgression, 1);
    progression->addWidget(BoutonAnnulerLecture);

    auto* bas = new QHBoxLayout;
    bas->addWidget(EtatCoches, 1);
    bas->addWidget(BoutonImporter);
    bas->addWidget(BoutonFermer);

    auto* disposition = new QVBoxLayout(this);
    disposition->addLayout(grille);
    disposition->addWidget(choix);
    disposition->addWidget(TableContenus, 1);
    disposition->addLayout(progression);
    disposition->addWidget(EtatLecture);
    disposition->addWidget(LabelIllisibles);
    disposition->addWidget(ListeIllisibles);
    disposition->addLayout(bas);

    // These controls only show while a reading runs, or when it met unreadable folders.
    BarreProgression->hide();
    BoutonAnnulerLecture->hide();
    LabelIllisibles->hide();
    ListeIllisibles->hide();

    setTabOrder(CheminDossier, BoutonParcourir);
    setTabOrder(BoutonParcourir, NomCd);
    setTabOrder(NomCd, ChoixFichiers);
    setTabOrder(ChoixFichiers, ChoixEntrees);
    setTabOrder(ChoixEntrees, TableContenus);
    setTabOrder(TableContenus, BoutonAnnulerLecture);
    setTabOrder(BoutonAnnulerLecture, ListeIllisibles);
    setTabOrder(ListeIllisibles, BoutonImporter);
    setTabOrder(BoutonImporter, BoutonFermer);

    Plateforme::relie(BoutonParcourir, [this] { BoutonParcourir_Click(); });
    Plateforme::relie(BoutonAnnulerLecture, [this] { BoutonAnnulerLecture_Click(); });
    Plateforme::relie(BoutonImporter, [this] { BoutonImporter_Click(); });
    connect(BoutonFermer, &QPushButton::clicked, this, &FeuilleImport::reject);
    connect(CheminDossier, &QLineEdit::returnPressed, this,
            [this] { Plateforme::protege([this] { lit(CheminDossier->text()); }); });
    // toggled fires on both checking and unchecking, so switching either button re-proposes the
    // lines; during a reading nothing is proposed, and lectureTerminee does it once the reading
    // ends.
    connect(ChoixFichiers, &QRadioButton::toggled, this, [this] {
        if (!lectureEnCours())
            proposeContenus();
    });
}

void FeuilleImport::ouvre(CommandesPrincipales& principale) {
    // Nothing opens when the main window refuses to write; no window is shown at all without a
    // rubrique and a catégorie.
    if (principale.refuseEcriture())
        return;
    if (principale.rubriqueCourante().isEmpty() || principale.categorieCourante().isEmpty()) {
        Plateforme::MsgBox(QStringLiteral("Entrez une catégorie!"), Dialogues::StyleOk,
                           QStringLiteral("Catégorie absente !"));
        return;
    }
    // The window lives on the stack for as long as the modal loop runs, and its destructor stops
    // any reading still going.
    FeuilleImport fenetre(principale);
    if (const auto volume = VolumesMontes::volumeParDefaut())
        fenetre.lit(volume->racine);
    Plateforme::dialogues().modal(fenetre);
}

bool FeuilleImport::lectureEnCours() const {
    return m_fil != nullptr;
}

void FeuilleImport::lit(const QString& dossier) {
    // A blank folder leaves the current reading and lines as they are.
    if (dossier.trimmed().isEmpty())
        return;
    // The previous reading is stopped and the model emptied before a new explorer replaces the old
    // one, since the model's lines refer to the old reading.
    arreteLecture();
    m_modele->vide();
    ListeIllisibles->clear();
    LabelIllisibles->hide();
    ListeIllisibles->hide();
    // The source gives the absolute folder, the prefix put before each path shown, and a proposed
    // CD name.
    const PropositionImport::Source source = PropositionImport::source(dossier);
    const QString& absolu = source.dossier;
    CheminDossier->setText(absolu);
    // What the user types next replaces the folder proposed.
    CheminDossier->selectAll();
    m_prefixe = source.prefixe;
    NomCd->setText(source.nomCd);

    m_explorateur = std::make_unique<ExplorateurDisque>(absolu);
    m_explorateur->apresEntree = apresEntree;
    ExplorateurDisque* explorateur = m_explorateur.get();
    // The thread gets a plain pointer: m_explorateur keeps ownership, so it must not be reset or
    // replaced while the thread runs.
    m_fil = QThread::create([explorateur] { explorateur->explore(); });
    m_fil->setObjectName(QStringLiteral("LectureDisque"));
    // A reading cancelled by a new one may still have its end queued.
    const int generation = ++m_generation;
    connect(m_fil, &QThread::finished, this, [this, generation] {
        if (generation == m_generation)
            lectureTerminee();
    });
    // A range of 0 to 0 shows a busy bar until suitLecture learns the total.
    BarreProgression->setRange(0, 0);
    BarreProgression->setValue(0);
    BarreProgression->show();
    BoutonAnnulerLecture->show();
    EtatLecture->setText(QStringLiteral("Lecture de ") + absolu + QStringLiteral("…"));
    majBoutons();
    m_fil->start();
    m_minuterie.start();
}

void FeuilleImport::suitLecture() {
    if (!m_explorateur)
        return;
    // While the total is 0 the bar stays busy; once it is known the bar shows the entries done out
    // of the total.
    const int total = m_explorateur->entreesTotal();
    if (total > 0) {
        BarreProgression->setRange(0, total);
        BarreProgression->setValue(m_explorateur->entreesFaites());
    }
    EtatLecture->setText(QStringLiteral("Lecture… ") +
                         compte(m_explorateur->fichiersLus(), "fichier lu", "fichiers lus"));
}

void FeuilleImport::arreteLecture() {
    if (!m_fil)
        return;
    // The explorer is only asked to stop; wait then blocks until explore returns.
    m_explorateur->annule();
    // The worker holds the explorer: it must be done before anything goes.
    m_fil->disconnect(this);
    m_fil->wait();
    // The thread is deleted at once, since it has been joined; m_explorateur is left to the
    // caller.
    delete m_fil;
    m_fil = nullptr;
    m_minuterie.stop();
}

void FeuilleImport::lectureTerminee() {
    // Guards against a finished signal that arrives after arreteLecture already took the thread.
    if (!m_fil)
        return;
    m_fil->wait();
    // deleteLater, since this runs from the thread's own finished signal.
    m_fil->deleteLater();
    m_fil = nullptr;
    m_minuterie.stop();
    BarreProgression->hide();
    BoutonAnnulerLecture->hide();
    // A cancelled reading proposes nothing, and its explorer is dropped at once.
    if (m_explorateur->estAnnule()) {
        m_explorateur.reset();
        EtatLecture->setText(QStringLiteral("Lecture annulée : aucun contenu n'est proposé."));
        majBoutons();
        return;
    }
    if (m_explorateur->racineIllisible()) {
        EtatLecture->setText(QStringLiteral("Le dossier ") + CheminDossier->text() +
                             QStringLiteral(" ne peut pas être lu."));
        m_explorateur.reset();
        majBoutons();
        return;
    }
    const QStringList& illisibles = m_explorateur->illisibles();
    for (const QString& dossier : illisibles)
        ListeIllisibles->addItem(TexteImport::nomFichier(m_prefixe + dossier));
    LabelIllisibles->setVisible(!illisibles.isEmpty());
    ListeIllisibles->setVisible(!illisibles.isEmpty());
    QString etat = compte(m_explorateur->fichiersLus(), "fichier lu", "fichiers lus");
    if (!illisibles.isEmpty())
        etat += QStringLiteral(", ") + compte(illisibles.size(), "dossier illisible laissé de côté",
                                              "dossiers illisibles laissés de côté");
    EtatLecture->setText(etat + QLatin1Char('.'));
    proposeContenus();
}

void FeuilleImport::proposeContenus() {
    // Nothing to propose before a reading has finished, or after one was cancelled or failed.
    if (!m_explorateur)
        return;
    const bool parFichier = ChoixFichiers->isChecked();
    // The reading keeps each file's path: the lines make theirs from it when
    // they are shown or written, rather than hold each path twice.
    QList<ModeleImport::Ligne> lignes =
        PropositionImport::lignes(*m_explorateur, parFichier, m_prefixe, false);
    QStringList existants;
    // The contents already in the main list's catégorie go to the model along with the new lines.
    for (int i = 0; i < m_principale.nombre(ListesCatalogue::Contenus); ++i)
        existants << m_principale.texte(ListesCatalogue::Contenus, i);
    // The model is emptied before the reading goes.
    const ExplorateurDisque* explorateur = m_explorateur.get();
    m_modele->remplit(std::move(lignes), existants,
                      {[explorateur, parFichier](qsizetype i) {
                           return PropositionImport::cheminRelatif(*explorateur, parFichier, i);
                       },
                       m_prefixe});
}

void FeuilleImport::majBoutons() {
    const int coches = m_modele->nombreCoches();
    // With 3 lines checked out of 10, the label reads "3 contenus cochés sur 10".
    EtatCoches->setText(compte(coches, "contenu coché sur ", "contenus cochés sur ") +
                        nombre(m_modele->rowCount()));
    // Import is only possible once the reading is done and at least one line is checked.
    BoutonImporter->setEnabled(!lectureEnCours() && coches > 0);
}

void FeuilleImport::BoutonParcourir_Click() {
    const auto choisi = Plateforme::dialogues().dialogueFichier(Dialogues::ModeFichier::Dossier,
                                                                QString(), CheminDossier->text());
    // The folder dialog may have changed the current folder; it is set back to the application's.
    DossierApplication::revientAuDossierApplication();
    if (choisi)
        lit(*choisi);
}

void FeuilleImport::BoutonAnnulerLecture_Click() {
    // Only asks the explorer to stop; the thread's end then reaches lectureTerminee, which reports
    // the cancel.
    if (m_explorateur && m_fil)
        m_explorateur->annule();
}

void FeuilleImport::BoutonImporter_Click() {
    if (lectureEnCours())
        return;
    // The box keeps out what a field cannot hold.
    const QString cd = NomCd->text();
    // The records are written straight in the archive's bytes, as they are
    // made: thousands of them held at once would double what an import takes
    // in memory.
    const QList<ModeleImport::Ligne>& lignes = m_modele->lignes();
    // Indexes of the checked lines, in table order; the parallel parts split this list by range.
    std::vector<qsizetype> cochees;
    cochees.reserve(static_cast<size_t>(m_modele->nombreCoches()));
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        if (lignes[i].coche)
            cochees.push_back(i);
    }
    if (cochees.empty())
        return;
    const FormeImport forme(m_rubrique, m_categorie, cd);
    // One converter of dates for all threads, that keeps the days met.
    DatesLocales dates;
    // What each thread keeps between its ranges: a text for the paths, and
    // the names for the main list as the archive's bytes, as a reading gives
    // them.
    struct Partie {
        CheminsImport chemins;
        BlocNoms noms;
    };
    std::vector<Partie> parties(static_cast<size_t>(Parallele::parties()));
    for (Partie& partie : parties)
        partie.chemins = m_modele->cheminsOctets();
    // Each thread forms about as many records as the others: room for its
    // names taken at once, rather than grown and copied.
    const qsizetype parPartie = static_cast<qsizetype>(cochees.size() / parties.size()) + 2 * 1024;
    for (Partie& partie : parties)
        partie.noms.prevoit(parPartie);
    // Called for part numero with the range [debut, fin) of cochees: each record goes to sortie
    // and its name bytes to that part's own block, so no two threads share a block or a path
    // buffer.
    const auto formeLignes = [&](int numero, qsizetype debut, qsizetype fin, QByteArray& sortie) {
        Partie& partie = parties[static_cast<size_t>(numero)];
        for (qsizetype i = debut; i < fin; ++i) {
            const qsizetype ligne = cochees[static_cast<size_t>(i)];
            partie.noms.ajouteOctets(forme.ajoute(
                lignes[ligne], m_modele->nomFichier(ligne, partie.chemins), dates, sortie));
        }
    };
    // The names are put in order while the disc makes the records durable.
    BlocNoms noms;
    const auto ordonneNoms = [&] {
        // The blocks are joined in the order of the parts, then a sort order is set over all the
        // names.
        for (Partie& partie : parties)
            noms.ajoute(std::move(partie.noms));
        noms.fixeOrdre(
            OrdreNoms::ordreOctets(noms.nombre(), [&](qsizetype i) { return noms.octets(i); }));
    };
    try {
        // A relative archive path names a file of the application folder.
        DossierApplication::rendDossierApplicationCourant();
        ModuleArchive::AjouteEnregistrementsFormes(static_cast<qsizetype>(cochees.size()),
                                                   formeLignes, m_principale.cheminArchive(),
                                                   ordonneNoms);
    } catch (const ErreurRangix& erreur) {
        // When nothing was written the window stays open with its lines, so the import can be
        // tried again.
        if (!erreur.ecritureFaite()) {
            Plateforme::MsgBox(
                QStringLiteral("L'import a échoué, aucun contenu n'a été écrit :\r\n") +
                    erreur.description(),
                Dialogues::StyleArret, Titre);
            return;
        }
        // Some records are already in the archive: after the message, the names are still added to
        // the main list and the window closes.
        Plateforme::MsgBox(erreur.description(), Dialogues::StyleArret, Titre);
    }
    // The window closes: its lines and the reading are freed on another
    // thread, while the main list takes the new names.
    libereAilleurs(m_modele->prendRestes(), std::move(m_explorateur));
    m_principale.ajouteBloc(ListesCatalogue::Contenus, std::move(noms));
    m_principale.fixeDernierCd(cd);
    accept();
}

void FeuilleImport::reject() {
    // Fermer and the Escape key end here: any reading is stopped and joined before the dialog
    // closes.
    arreteLecture();
    QDialog::reject();
}
