/*
 * Reads a catalogue written by another program, a CSV file or one of the SourceCatalogue formats,
 * on a worker thread, shows the contents it yields in a ModeleCatalogue table and appends the
 * ticked ones to the archive. lit starts the thread, suitLecture polls the shared SuiviLecture
 * every 50 ms, and the thread's finished signal leads to lectureTerminee, which takes the result
 * out of m_lue and calls proposeContenus. Changes to the rangement or column choices rebuild the
 * proposal from the kept table or catalogue, while separator and encoding changes read the file
 * again. A generation counter and arreteLecture keep a stopped or superseded thread from acting on
 * the window.
 */
#include "fenetres/importcatalogue/FeuilleImportCatalogue.h"

#include "archive/ModuleArchive.h"
#include "bureau/Dialogues.h"
#include "bureau/Plateforme.h"
#include "fenetres/commun/CommandesPrincipales.h"
#include "fenetres/contenu/FiltreChamp.h"
#include "fenetres/importcatalogue/ModeleCatalogue.h"
#include "importations/LecteurCsv.h"
#include "importations/SourceCatalogue.h"
#include "plateforme/DossierApplication.h"
#include "plateforme/ErreurRangix.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>

namespace {
// Used both as the window title and as the title of its message boxes.
const QString Titre = QStringLiteral("Importer un catalogue");

// The French locale groups digits, so 12345 is shown with a space between the thousands.
QString nombre(qsizetype n) {
    return QLocale(QLocale::French).toString(static_cast<qlonglong>(n));
}

// 0 and 1 take the singular: compte(0, "ligne", "lignes") gives "0 ligne", compte(2, ...) gives "2
// lignes".
QString compte(qsizetype n, const char* singulier, const char* pluriel) {
    return nombre(n) + QLatin1Char(' ') + QString::fromUtf8(n < 2 ? singulier : pluriel);
}

// Sets the object name and accessible name and returns the control, so a control is built and
// named in one expression.
template <typename Controle>
Controle* nomme(Controle* controle, const char* nom, const QString& accessible) {
    controle->setObjectName(QString::fromLatin1(nom));
    controle->setAccessibleName(accessible);
    return controle;
}

// The buddy makes the label's & shortcut move focus to the control it describes.
QLabel* etiquette(const QString& texte, QWidget* pour, QWidget* parent) {
    auto* l = new QLabel(texte, parent);
    l->setBuddy(pour);
    return l;
}
} // namespace

// The model is parented to the dialog, so Qt deletes it with the window; majBoutons runs last
// because it reads controls built by construitControles.
FeuilleImportCatalogue::FeuilleImportCatalogue(CommandesPrincipales& principale)
    : QDialog(principale.fenetre()), m_principale(principale), m_modele(new ModeleCatalogue(this)) {
    setObjectName(QStringLiteral("FeuilleImportCatalogue"));
    setWindowTitle(Titre);
    setWindowIcon(principale.fenetre()->windowIcon());
    construitControles();
    resize(980, 580);
    m_minuterie.setInterval(50);
    connect(&m_minuterie, &QTimer::timeout, this, &FeuilleImportCatalogue::suitLecture);
    connect(m_modele, &ModeleCatalogue::cochesChangees, this, &FeuilleImportCatalogue::majBoutons);
    majBoutons();
}

// The worker captures this and writes into m_lue and m_existant, so it must be stopped and joined
// before the members go.
FeuilleImportCatalogue::~FeuilleImportCatalogue() {
    arreteLecture();
}

void FeuilleImportCatalogue::construitControles() {
    // With autoDefault off, no button becomes the dialog's default, so Return in a line edit is
    // not taken as a button click.
    const auto bouton = [this](const char* nom, const QString& texte, const QString& accessible) {
        auto* b = nomme(new QPushButton(texte, this), nom, accessible);
        b->setAutoDefault(false);
        return b;
    };
    ComboFormat = nomme(new QComboBox(this), "ComboFormat", QStringLiteral("Programme d'origine"));
    // Each item's data is the format number, read back later through currentData.
    for (int f = 0; f < SourceCatalogue::NombreFormats; ++f)
        ComboFormat->addItem(SourceCatalogue::libelle(SourceCatalogue::Format(f)), f);
    CheminFichier = nomme(new QLineEdit(this), "CheminFichier", QStringLiteral("Catalogue à lire"));
    BoutonParcourir = bouton("BoutonParcourir", QStringLiteral("&Parcourir…"),
                             QStringLiteral("Choisir le catalogue"));

    auto* rangement = CadreRangement =
        nomme(new QGroupBox(QStringLiteral("Rangement"), this), "CadreRangement",
              QStringLiteral("Où vont les contenus"));
    NomRubrique = nomme(new QLineEdit(QStringLiteral("Import"), rangement), "NomRubrique",
                        QStringLiteral("Rubrique"));
    FiltreChamp::installe(NomRubrique);
    ComboCategorie = nomme(new QComboBox(rangement), "ComboCategorie",
                           QStringLiteral("D'où vient la catégorie"));
    // Each choice stores its Correspondance::Categorie as int data, which proposeContenus converts
    // back.
    ComboCategorie->addItem(QStringLiteral("le nom du disque"),
                            int(Correspondance::Categorie::NomDuDisque));
    ComboCategorie->addItem(QStringLiteral("la catégorie de la source"),
                            int(Correspondance::Categorie::CategorieSource));
    ComboCategorie->addItem(QStringLiteral("le premier dossier"),
                            int(Correspondance::Categorie::PremierDossier));
    ComboCategorie->addItem(QStringLiteral("le même nom pour tout :"),
                            int(Correspondance::Categorie::Fixe));
    NomCategorie = nomme(new QLineEdit(rangement), "NomCategorie",
                         QStringLiteral("Catégorie de tous les contenus"));
    FiltreChamp::installe(NomCategorie);
    // Enabled only while the Fixe choice is current, by the handler connected below.
    NomCategorie->setEnabled(false);
    ChoixFichiers = nomme(new QRadioButton(QStringLiteral("un contenu par &fichier"), rangement),
                          "ChoixFichiers", QStringLiteral("Un contenu pour chaque fichier"));
    ChoixFichiers->setChecked(true);
    ChoixEntrees =
        nomme(new QRadioButton(QStringLiteral("par &entrée du disque"), rangement), "ChoixEntrees",
              QStringLiteral("Un contenu pour chaque entrée à la racine du disque"));
    auto* grilleRangement = new QGridLayout(rangement);
    grilleRangement->addWidget(etiquette(QStringLiteral("&Rubrique"), NomRubrique, this), 0, 0);
    grilleRangement->addWidget(NomRubrique, 0, 1);
    grilleRangement->addWidget(etiquette(QStringLiteral("Caté&gorie"), ComboCategorie, this), 0, 2);
    grilleRangement->addWidget(ComboCategorie, 0, 3);
    grilleRangement->addWidget(NomCategorie, 0, 4);
    grilleRangement->addWidget(ChoixFichiers, 1, 1);
    grilleRangement->addWidget(ChoixEntrees, 1, 3);
    grilleRangement->setColumnStretch(1, 1);
    grilleRangement->setColumnStretch(4, 1);

    // Must run before the layout adds CadreColonnes and before the connections below use
    // colonne(), texte() and the separator and encoding combos.
    construitColonnes();

    TableContenus =
        nomme(new QTableView(this), "TableContenus", QStringLiteral("Contenus proposés"));
    TableContenus->setModel(m_modele);
    TableContenus->setSelectionBehavior(QAbstractItemView::SelectRows);
    // No edit triggers, so names cannot be edited in this table.
    TableContenus->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TableContenus->verticalHeader()->setVisible(false);
    TableContenus->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows get a fixed height of the font's height plus 6 pixels.
    TableContenus->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    TableContenus->horizontalHeader()->setStretchLastSection(true);
    TableContenus->setColumnWidth(ModeleCatalogue::ColonneNom, 170);
    TableContenus->setColumnWidth(ModeleCatalogue::ColonneCd, 100);
    TableContenus->setColumnWidth(ModeleCatalogue::ColonneCategorie, 110);
    TableContenus->setColumnWidth(ModeleCatalogue::ColonneChemin, 210);
    TableContenus->setColumnWidth(ModeleCatalogue::ColonneCommentaire, 200);
    TableContenus->setColumnWidth(ModeleCatalogue::ColonneRubrique, 100);
    TableContenus->setColumnWidth(ModeleCatalogue::ColonneOuvrirAvec, 100);

    BarreProgression = nomme(new QProgressBar(this), "BarreProgression",
                             QStringLiteral("Progression de la lecture"));
    BoutonAnnulerLecture = bouton("BoutonAnnulerLecture", QStringLiteral("&Annuler la lecture"),
                                  QStringLiteral("Annuler la lecture du catalogue"));
    EtatLecture = nomme(new QLabel(this), "EtatLecture", QStringLiteral("État de la lecture"));
    EtatLecture->setWordWrap(true);
    BoutonTranslitterer =
        bouton("BoutonTranslitterer", QStringLiteral("Translittérer la &ligne"),
               QStringLiteral("Écrire la ligne choisie en lettres que l'archive accepte"));
    BoutonTranslittererTout =
        bouton("BoutonTranslittererTout", QStringLiteral("Translittérer &tout"),
               QStringLiteral("Écrire toutes les lignes en lettres que l'archive accepte"));
    EtatCoches = nomme(new QLabel(this), "EtatCoches", QStringLiteral("Nombre de contenus cochés"));
    BoutonImporter = bouton("BoutonImporter", QStringLiteral("&Importer"),
                            QStringLiteral("Importer les contenus cochés"));
    BoutonFermer =
        bouton("BoutonFermer", QStringLiteral("Fermer"), QStringLiteral("Fermer sans importer"));

    auto* grille = new QGridLayout;
    grille->addWidget(etiquette(QStringLiteral("Pr&ogramme"), ComboFormat, this), 0, 0);
    grille->addWidget(ComboFormat, 0, 1, 1, 2);
    grille->addWidget(etiquette(QStringLiteral("&Catalogue"), CheminFichier, this), 1, 0);
    grille->addWidget(CheminFichier, 1, 1);
    grille->addWidget(BoutonParcourir, 1, 2);

    auto* progression = new QHBoxLayout;
    progression->addWidget(BarreProgression, 1);
    progression->addWidget(BoutonAnnulerLecture);

    auto* bas = new QHBoxLayout;
    bas->addWidget(BoutonTranslitterer);
    bas->addWidget(BoutonTranslittererTout);
    bas->addWidget(EtatCoches, 1);
    bas->addWidget(BoutonImporter);
    bas->addWidget(BoutonFermer);

    auto* disposition = new QVBoxLayout(this);
    disposition->addLayout(grille);
    disposition->addWidget(rangement);
    disposition->addWidget(CadreColonnes);
    disposition->addWidget(TableContenus, 1);
    disposition->addLayout(progression);
    disposition->addWidget(EtatLecture);
    disposition->addLayout(bas);

    Plateforme::relie(BoutonParcourir, [this] { BoutonParcourir_Click(); });
    Plateforme::relie(BoutonAnnulerLecture, [this] { BoutonAnnulerLecture_Click(); });
    Plateforme::relie(BoutonTranslitterer, [this] { BoutonTranslitterer_Click(); });
    Plateforme::relie(BoutonTranslittererTout, [this] { BoutonTranslittererTout_Click(); });
    Plateforme::relie(BoutonImporter, [this] { BoutonImporter_Click(); });
    // Closing goes through reject so that any reading under way is stopped first.
    connect(BoutonFermer, &QPushButton::clicked, this, &FeuilleImportCatalogue::reject);
    connect(CheminFichier, &QLineEdit::returnPressed, this,
            [this] { Plateforme::protege([this] { lit(CheminFichier->text()); }); });
    // Skipped while a reading is under way, because lectureTerminee builds the proposal itself
    // once the result arrives.
    const auto propose = [this] {
        if (!lectureEnCours())
            Plateforme::protege([this] { proposeContenus(); });
    };
    connect(ChoixFichiers, &QRadioButton::toggled, this, propose);
    connect(NomRubrique, &QLineEdit::editingFinished, this, propose);
    connect(NomCategorie, &QLineEdit::editingFinished, this, propose);
    // The fixed name is editable only for the Fixe choice; either way the proposal is rebuilt.
    connect(ComboCategorie, &QComboBox::currentIndexChanged, this, [this, propose] {
        NomCategorie->setEnabled(ComboCategorie->currentData().toInt() ==
                                 int(Correspondance::Categorie::Fixe));
        propose();
    });
    // The per-line transliteration button depends on the current row, so moving it refreshes the
    // buttons.
    connect(TableContenus->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &FeuilleImportCatalogue::majBoutons);
    connect(ComboFormat, &QComboBox::currentIndexChanged, this,
            [this] { Plateforme::protege([this] { changeFormat(); }); });
    // For each CSV field, the "text for all" entry (data -1) enables that field's text box, where
    // one exists; any change rebuilds the proposal.
    for (int c = 0; c < ColonnesCsv::NombreChamps; ++c) {
        const auto champ = ColonnesCsv::Champ(c);
        connect(colonne(champ), &QComboBox::currentIndexChanged, this, [this, champ, propose] {
            if (QLineEdit* t = texte(champ))
                t->setEnabled(colonne(champ)->currentData().toInt() < 0);
            propose();
        });
        if (QLineEdit* t = texte(champ))
            connect(t, &QLineEdit::editingFinished, this, propose);
    }
    // The separator and encoding change how the file is parsed, so it is read again, but only once
    // a path has been entered.
    const auto relit = [this] {
        if (!CheminFichier->text().trimmed().isEmpty())
            Plateforme::protege([this] { lit(CheminFichier->text()); });
    };
    connect(ComboSeparateur, &QComboBox::currentIndexChanged, this, relit);
    connect(ComboEncodage, &QComboBox::currentIndexChanged, this, relit);
    // Applies the starting format: sets which frame is shown and empties the model, combos and
    // status.
    changeFormat();
}

void FeuilleImportCatalogue::construitColonnes() {
    CadreColonnes = nomme(new QGroupBox(QStringLiteral("Colonnes du fichier"), this),
                          "CadreColonnes", QStringLiteral("D'où vient chaque champ"));
    const auto liste = [this](const char* nom, const QString& accessible) {
        auto* combo = nomme(new QComboBox(CadreColonnes), nom, accessible);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(14);
        return combo;
    };
    const auto boite = [this](const char* nom, const QString& accessible) {
        auto* ligne = nomme(new QLineEdit(CadreColonnes), nom, accessible);
        FiltreChamp::installe(ligne);
        return ligne;
    };
    ColonneContenu = liste("ColonneContenu", QStringLiteral("Colonne du nom des contenus"));
    ColonneCd = liste("ColonneCd", QStringLiteral("Colonne du nom du CD"));
    TexteCd = boite("TexteCd", QStringLiteral("Nom du CD de tous les contenus"));
    ColonneRubrique = liste("ColonneRubrique", QStringLiteral("Colonne de la rubrique"));
    TexteRubrique = boite("TexteRubrique", QStringLiteral("Rubrique de tous les contenus"));
    ColonneCategorie = liste("ColonneCategorie", QStringLiteral("Colonne de la catégorie"));
    TexteCategorie = boite("TexteCategorie", QStringLiteral("Catégorie de tous les contenus"));
    ColonneChemin = liste("ColonneChemin", QStringLiteral("Colonne du chemin sur le CD"));
    ColonneOuvrirAvec =
        liste("ColonneOuvrirAvec", QStringLiteral("Colonne du programme qui ouvre le contenu"));
    ColonneCommentaire = liste("ColonneCommentaire", QStringLiteral("Colonne du commentaire"));
    ComboSeparateur = liste("ComboSeparateur", QStringLiteral("Séparateur des champs"));
    // Data 0 asks the reader to detect the separator; the other items carry the character's code.
    ComboSeparateur->addItem(QStringLiteral("trouvé seul"), 0);
    ComboSeparateur->addItem(QStringLiteral("virgule"), int(u','));
    ComboSeparateur->addItem(QStringLiteral("point-virgule"), int(u';'));
    ComboSeparateur->addItem(QStringLiteral("tabulation"), int(u'\t'));
    ComboEncodage = liste("ComboEncodage", QStringLiteral("Encodage du fichier"));
    // Each encoding's data is its TexteSepare::Codage value as an int.
    for (const auto codage : {TexteSepare::Codage::Automatique, TexteSepare::Codage::Utf8,
                              TexteSepare::Codage::Windows1252, TexteSepare::Codage::Latin1})
        ComboEncodage->addItem(TexteSepare::nom(codage), int(codage));

    auto* grille = new QGridLayout(CadreColonnes);
    // Places label, combo and an optional third widget at grid columns c, c+1 and c+2, so the
    // fields stand in two groups starting at columns 0 and 3.
    const auto place = [&](int ligne, int colonneGrille, const QString& libelle, QComboBox* combo,
                           QWidget* apres) {
        grille->addWidget(etiquette(libelle, combo, CadreColonnes), ligne, colonneGrille);
        grille->addWidget(combo, ligne, colonneGrille + 1);
        if (apres)
            grille->addWidget(apres, ligne, colonneGrille + 2);
    };
    place(0, 0, QStringLiteral("Conte&nu"), ColonneContenu, nullptr);
    place(0, 3, QStringLiteral("Nom du C&D"), ColonneCd, TexteCd);
    place(1, 0, QStringLiteral("&Rubrique"), ColonneRubrique, TexteRubrique);
    place(1, 3, QStringLiteral("Caté&gorie"), ColonneCategorie, TexteCategorie);
    place(2, 0, QStringLiteral("C&hemin sur le CD"), ColonneChemin, nullptr);
    place(2, 3, QStringLiteral("Ouvrir a&vec"), ColonneOuvrirAvec, nullptr);
    place(3, 0, QStringLiteral("Co&mmentaire"), ColonneCommentaire, nullptr);
    auto* lecture = new QHBoxLayout;
    lecture->addWidget(etiquette(QStringLiteral("&Séparateur"), ComboSeparateur, CadreColonnes));
    lecture->addWidget(ComboSeparateur, 1);
    lecture->addWidget(etiquette(QStringLiteral("&Encodage"), ComboEncodage, CadreColonnes));
    lecture->addWidget(ComboEncodage, 1);
    // The separator and encoding pair fills columns 3 to 5 of row 3, beside Commentaire.
    grille->addLayout(lecture, 3, 3, 1, 3);
    grille->setColumnStretch(1, 1);
    grille->setColumnStretch(2, 1);
    grille->setColumnStretch(4, 1);
    grille->setColumnStretch(5, 1);
}

// The array follows the order of ColonnesCsv::Champ as indexed here: Rubrique, Categorie, Contenu,
// OuvrirAvec, Chemin, Commentaire, NomCd; at() throws std::out_of_range for any other value.
QComboBox* FeuilleImportCatalogue::colonne(ColonnesCsv::Champ champ) const {
    const std::array<QComboBox*, ColonnesCsv::NombreChamps> combos{
        ColonneRubrique, ColonneCategorie,   ColonneContenu, ColonneOuvrirAvec,
        ColonneChemin,   ColonneCommentaire, ColonneCd};
    return combos.at(champ);
}

// Only the rubrique, catégorie and CD name fields can take one text for all; every other field
// gives nullptr, so callers test the result.
QLineEdit* FeuilleImportCatalogue::texte(ColonnesCsv::Champ champ) const {
    switch (champ) {
    case ColonnesCsv::Rubrique:
        return TexteRubrique;
    case ColonnesCsv::Categorie:
        return TexteCategorie;
    case ColonnesCsv::NomCd:
        return TexteCd;
    default:
        return nullptr;
    }
}

bool FeuilleImportCatalogue::formatCsv() const {
    return ComboFormat->currentData().toInt() == SourceCatalogue::Csv;
}

// Stops any reading, shows the frame matching the format, hides the Rubrique and Ouvrir avec table
// columns outside CSV, and forgets the previous result because it came from another format.
void FeuilleImportCatalogue::changeFormat() {
    arreteLecture();
    const bool csv = formatCsv();
    CadreRangement->setVisible(!csv);
    CadreColonnes->setVisible(csv);
    TableContenus->setColumnHidden(ModeleCatalogue::ColonneRubrique, !csv);
    TableContenus->setColumnHidden(ModeleCatalogue::ColonneOuvrirAvec, !csv);
    oublieLecture();
    EtatLecture->clear();
    montreProgression(false);
    majBoutons();
}

// Rebuilds each field's combo from the headers of m_table, with only the first item when no table
// is kept. Item 0 carries -1 and header i is item i+1, so a guessed column of -1 selects item 0.
// Headers "Nom", "Nom", "" become "Nom (colonne 1)", "Nom (colonne 2)" and "(colonne 3)".
void FeuilleImportCatalogue::remplitColonnes() {
    const QStringList entetes = m_table ? m_table->colonnes : QStringList();
    const ColonnesCsv devinees = ColonnesCsv::devine(
        entetes, m_table ? QFileInfo(m_table->fichier).completeBaseName() : QString());
    for (int c = 0; c < ColonnesCsv::NombreChamps; ++c) {
        const auto champ = ColonnesCsv::Champ(c);
        QComboBox* combo = colonne(champ);
        QLineEdit* boite = texte(champ);
        // Blocked so that refilling does not fire the handler for each change; that is why the
        // text box is enabled by hand below.
        const QSignalBlocker bloque(combo);
        combo->clear();
        combo->addItem(boite ? QStringLiteral("un texte pour tout :") : QStringLiteral("aucune"),
                       -1);
        for (int i = 0; i < entetes.size(); ++i) {
            QString nom = entetes.at(i).trimmed();
            if (nom.isEmpty())
                nom = QStringLiteral("(colonne %1)").arg(i + 1);
            else if (entetes.count(entetes.at(i)) > 1)
                nom += QStringLiteral(" (colonne %1)").arg(i + 1);
            combo->addItem(nom, i);
        }
        combo->setCurrentIndex(devinees[champ].colonne + 1);
        if (boite) {
            boite->setText(devinees[champ].texte);
            boite->setEnabled(devinees[champ].colonne < 0);
        }
    }
}

// Each field takes its column from the combo's data; the text is read only when the field has a
// box and no column is chosen.
ColonnesCsv FeuilleImportCatalogue::colonnesChoisies() const {
    ColonnesCsv colonnes;
    for (int c = 0; c < ColonnesCsv::NombreChamps; ++c) {
        const auto champ = ColonnesCsv::Champ(c);
        colonnes[champ].colonne = colonne(champ)->currentData().toInt();
        if (QLineEdit* boite = texte(champ); boite && colonnes[champ].colonne < 0)
            colonnes[champ].texte = boite->text();
    }
    return colonnes;
}

// When refuseEcriture returns true nothing opens; otherwise the dialog lives on the stack until
// the modal call returns.
void FeuilleImportCatalogue::ouvre(CommandesPrincipales& principale) {
    if (principale.refuseEcriture())
        return;
    FeuilleImportCatalogue fenetre(principale);
    Plateforme::dialogues().modal(fenetre);
}

bool FeuilleImportCatalogue::lectureEnCours() const {
    return m_fil != nullptr;
}

// A blank path is ignored; otherwise the path is made absolute and written back into the field
// before the thread starts.
void FeuilleImportCatalogue::lit(const QString& fichier) {
    if (fichier.trimmed().isEmpty())
        return;
    arreteLecture();
    // The columns of the file read before are no choice for this one.
    oublieLecture();
    const QString absolu = QFileInfo(fichier).absoluteFilePath();
    CheminFichier->setText(absolu);
    const auto format = SourceCatalogue::Format(ComboFormat->currentData().toInt());
    // A relative archive path names a file of the application folder.
    DossierApplication::rendDossierApplicationCourant();
    // Resolved only after the application folder has become current.
    const QString archive = QFileInfo(m_principale.cheminArchive()).absoluteFilePath();
    // A fresh tracker for each reading; the worker holds a raw pointer to it, and it is replaced
    // only after arreteLecture has joined the previous worker.
    m_suivi = std::make_unique<SuiviLecture>();
    m_lue = Lecture();
    SuiviLecture* suivi = m_suivi.get();
    LecteurCsv::Options options;
    options.separateur = char16_t(ComboSeparateur->currentData().toInt());
    options.codage = TexteSepare::Codage(ComboEncodage->currentData().toInt());
    // The lambda copies the format, paths and options but writes m_existant and m_lue straight
    // into the window; the main thread reads m_lue only in lectureTerminee, after waiting on the
    // thread.
    m_fil = QThread::create([this, suivi, format, absolu, archive, options] {
        Lecture lue;
        try {
            if (format == SourceCatalogue::Csv)
                lue.table = std::make_shared<TableCsv>(LecteurCsv::lit(absolu, options, suivi));
            else
                lue.catalogue =
                    std::make_shared<CatalogueImporte>(SourceCatalogue::lit(format, absolu, suivi));
            // The archive's existing contents are read after the catalogue; an error in either
            // drops the whole result.
            m_existant = ExistantArchive::lit(archive);
        } catch (const ErreurRangix& erreur) {
            // A failure discards any partial result; an Annulation error marks the reading as
            // cancelled, which later suppresses the message box.
            lue = Lecture();
            lue.erreur = erreur.description();
            lue.annulee = erreur.numero() == ErreurRangix::Annulation;
        } catch (const std::bad_alloc&) {
            lue = Lecture();
            lue.erreur =
                QStringLiteral("La mémoire manque pour lire « ") + absolu + QStringLiteral(" ».");
        }
        m_lue = std::move(lue);
    });
    m_fil->setObjectName(QStringLiteral("LectureCatalogue"));
    // A finished signal from an older thread carries an older number and is ignored: with readings
    // 1 then 2 started, a late signal from 1 sees 1 ≠ 2.
    const int generation = ++m_generation;
    connect(m_fil, &QThread::finished, this, [this, generation] {
        if (generation == m_generation)
            Plateforme::protege([this] { lectureTerminee(); });
    });
    // A range of 0 to 0 shows a busy bar until the tracker knows the total size.
    BarreProgression->setRange(0, 0);
    montreProgression(true);
    EtatLecture->setText(QStringLiteral("Lecture de ") + absolu + QStringLiteral("…"));
    majBoutons();
    m_fil->start();
    m_minuterie.start();
}

void FeuilleImportCatalogue::suitLecture() {
    if (!m_suivi)
        return;
    const qint64 total = m_suivi->octetsTotal;
    if (total > 0) {
        // In thousandths: the bar's range is an int.
        BarreProgression->setRange(0, 1000);
        // Example: 3 000 000 000 bytes read of 6 000 000 000 gives 500; the product is taken in
        // qint64 before the division.
        BarreProgression->setValue(static_cast<int>(m_suivi->octetsLus * 1000 / total));
    }
    EtatLecture->setText(QStringLiteral("Lecture… ") +
                         (formatCsv() ? compte(m_suivi->elements, "ligne lue", "lignes lues")
                                      : compte(m_suivi->elements, "fichier ou dossier lu",
                                               "fichiers et dossiers lus")));
}

// Without a thread this does nothing; otherwise it raises the cancel flag, cuts the thread's
// signals, joins it and deletes it.
void FeuilleImportCatalogue::arreteLecture() {
    if (!m_fil)
        return;
    m_suivi->annule = true;
    // The worker writes into this window: it must be done before anything goes.
    m_fil->disconnect(this);
    m_fil->wait();
    // Deleted at once, since the thread has been joined and disconnected.
    delete m_fil;
    m_fil = nullptr;
    m_minuterie.stop();
}

// A reading already stopped by arreteLecture has cleared m_fil, so a late call does nothing.
void FeuilleImportCatalogue::lectureTerminee() {
    if (!m_fil)
        return;
    m_fil->wait();
    // deleteLater, because this runs from a handler of the thread object's own finished signal.
    m_fil->deleteLater();
    m_fil = nullptr;
    m_minuterie.stop();
    montreProgression(false);
    // Takes the result and leaves m_lue empty for the next reading.
    const Lecture lue = std::exchange(m_lue, Lecture());
    // For CSV the table is kept, its summary is stored in m_resume for proposeContenus to reuse,
    // and the combos are refilled with guessed columns before the proposal is built.
    if (lue.table) {
        m_table = lue.table;
        m_resume = compte(m_table->nombreLignes(), "ligne", "lignes") + QStringLiteral(" de ") +
                   compte(m_table->nombreColonnes(), "colonne", "colonnes") +
                   QStringLiteral(" lues dans ") + CheminFichier->text() +
                   QStringLiteral(" (séparateur : ") +
                   LecteurCsv::nomSeparateur(m_table->separateur) + QStringLiteral(", ") +
                   TexteSepare::nom(m_table->codage) + QStringLiteral(").");
        remplitColonnes();
    } else if (lue.catalogue) {
        m_catalogue = lue.catalogue;
        qsizetype fichiers = 0;
        for (const CatalogueImporte::Element& element : m_catalogue->elements)
            fichiers += element.dossier ? 0 : 1;
        EtatLecture->setText(compte(m_catalogue->disques.size(), "disque", "disques") +
                             QStringLiteral(", ") + compte(fichiers, "fichier", "fichiers") +
                             QStringLiteral(" lus dans ") + CheminFichier->text() +
                             QLatin1Char('.'));
    } else {
        // With no result the model stays empty, as oublieLecture left it in lit; a cancellation
        // only changes the status text, while an error also shows a message box.
        if (lue.annulee) {
            EtatLecture->setText(QStringLiteral("Lecture annulée : aucun contenu n'est proposé."));
        } else {
            EtatLecture->setText(QStringLiteral("Rien n'est proposé : le catalogue n'a pas pu "
                                                "être lu."));
            Plateforme::MsgBox(lue.erreur, Dialogues::StyleArret, Titre);
        }
        majBoutons();
        return;
    }
    proposeContenus();
}

void FeuilleImportCatalogue::montreProgression(bool visible) {
    BarreProgression->setVisible(visible);
    BoutonAnnulerLecture->setVisible(visible);
}

// Drops the previous table or catalogue, empties the model and resets the column combos to their
// single entry.
void FeuilleImportCatalogue::oublieLecture() {
    m_catalogue.reset();
    m_table.reset();
    m_resume.clear();
    m_modele->remplit(LignesImport());
    remplitColonnes();
}

// For CSV, a text returned by manque() is appended to the summary and the model is left empty;
// otherwise the lines are built from the kept table and the chosen columns.
void FeuilleImportCatalogue::proposeContenus() {
    if (m_table) {
        const ColonnesCsv colonnes = colonnesChoisies();
        const QString manque = colonnes.manque();
        EtatLecture->setText(manque.isEmpty() ? m_resume : m_resume + QLatin1Char(' ') + manque);
        m_modele->remplit(manque.isEmpty() ? LignesImport(m_table, colonnes, m_existant)
                                           : LignesImport());
        return;
    }
    if (!m_catalogue)
        return;
    // For the other formats the correspondence comes from the Rangement frame.
    Correspondance correspondance;
    correspondance.rubrique = NomRubrique->text();
    correspondance.categorie = Correspondance::Categorie(ComboCategorie->currentData().toInt());
    correspondance.categorieFixe = NomCategorie->text();
    correspondance.parFichier = ChoixFichiers->isChecked();
    m_modele->remplit(LignesImport(m_catalogue, correspondance, m_existant));
}

// Example of the count: 3 ticked out of 10 gives "3 contenus cochés sur 10". Every action is off
// while reading, and per-line transliteration also needs a current row within range that
// translitterable accepts.
void FeuilleImportCatalogue::majBoutons() {
    const LignesImport& lignes = m_modele->lignes();
    const qsizetype coches = lignes.nombreCoches();
    EtatCoches->setText(compte(coches, "contenu coché sur ", "contenus cochés sur ") +
                        nombre(lignes.nombre()));
    BoutonImporter->setEnabled(!lectureEnCours() && coches > 0);
    const int courante = TableContenus->currentIndex().row();
    BoutonTranslitterer->setEnabled(!lectureEnCours() && courante >= 0 &&
                                    courante < lignes.nombre() && lignes.translitterable(courante));
    BoutonTranslittererTout->setEnabled(!lectureEnCours() && lignes.nombre() > 0);
}

void FeuilleImportCatalogue::BoutonParcourir_Click() {
    const auto format = SourceCatalogue::Format(ComboFormat->currentData().toInt());
    const auto choisi = Plateforme::dialogues().dialogueFichier(
        Dialogues::ModeFichier::Ouvrir, SourceCatalogue::filtre(format), CheminFichier->text());
    // Called whether or not a file was chosen.
    DossierApplication::revientAuDossierApplication();
    if (choisi)
        lit(*choisi);
}

// Only raises the flag; the result still arrives through the finished signal and lectureTerminee.
void FeuilleImportCatalogue::BoutonAnnulerLecture_Click() {
    if (m_fil && m_suivi)
        m_suivi->annule = true;
}

void FeuilleImportCatalogue::BoutonTranslitterer_Click() {
    const int ligne = TableContenus->currentIndex().row();
    if (ligne < 0 || lectureEnCours())
        return;
    m_modele->translittere(ligne);
    majBoutons();
}

void FeuilleImportCatalogue::BoutonTranslittererTout_Click() {
    if (lectureEnCours())
        return;
    // The number returned is reported as the lines that can now be imported.
    const qsizetype devenues = m_modele->translittereTout();
    EtatLecture->setText(compte(devenues, "ligne translittérée peut être importée.",
                                "lignes translittérées peuvent être importées."));
    majBoutons();
}

// Ticked rows are gathered in order. Records are produced by index: the new lists first, then the
// ticked contents. Example: 2 lists and rows 4, 7, 9 ticked give 5 records, i = 0 and 1 for the
// lists, i = 2 for row 4 and i = 4 for row 9.
void FeuilleImportCatalogue::BoutonImporter_Click() {
    if (lectureEnCours())
        return;
    const LignesImport& lignes = m_modele->lignes();
    QList<qsizetype> cochees;
    cochees.reserve(lignes.nombreCoches());
    for (qsizetype i = 0; i < lignes.nombre(); ++i)
        if (lignes.coche(i))
            cochees.append(i);
    if (cochees.isEmpty())
        return;
    // A million records are made one at a time as they are written, not kept.
    const QList<Enregistrement> listes = lignes.nouvellesListes();
    const QStringList nouvelles = lignes.nouvellesRubriques();
    try {
        // Makes the application folder current so a relative archive path resolves against it.
        DossierApplication::rendDossierApplicationCourant();
        ModuleArchive::AjouteEnregistrements(
            listes.size() + cochees.size(),
            [&](qsizetype i) {
                return i < listes.size() ? listes.at(i)
                                         : lignes.enregistrement(cochees.at(i - listes.size()));
            },
            m_principale.cheminArchive());
    } catch (const ErreurRangix& erreur) {
        // When nothing was written, the message says so and the dialog stays open; when some
        // writing was done, the error is shown and the main window is still updated and the dialog
        // closed.
        if (!erreur.ecritureFaite()) {
            Plateforme::MsgBox(
                QStringLiteral("L'import a échoué, aucun contenu n'a été écrit :\r\n") +
                    erreur.description(),
                Dialogues::StyleArret, Titre);
            return;
        }
        Plateforme::MsgBox(erreur.description(), Dialogues::StyleArret, Titre);
    }
    // New rubriques are added to the main window's lists.
    if (!nouvelles.isEmpty())
        m_principale.ajoute(ListesCatalogue::Rubriques, nouvelles);
    // The main window shows the catégorie of the last content written.
    const Enregistrement dernier = lignes.enregistrement(cochees.constLast());
    ModuleArchive::SelectionneElement(m_principale, dernier.Rubrique, dernier.Categorie, QString());
    m_principale.fixeDernierCd(dernier.NomCd);
    accept();
}

// Stops and joins any reading before the dialog is dismissed.
void FeuilleImportCatalogue::reject() {
    arreteLecture();
    QDialog::reject();
}
