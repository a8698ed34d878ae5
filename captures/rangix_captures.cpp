// Draws every window of Rangix, off screen, on a small sample catalogue and
// writes one PNG per window: the pictures of the README. With --sombre, under
// a dark desktop's palette, each name ending in "-sombre".

#include "archive/ModuleArchive.h"
#include "bureau/ApplicationRangix.h"
#include "bureau/Dessin.h"
#include "fenetres/apropos/FormQuiLoad.h"
#include "fenetres/contenu/FeuilleAffichage.h"
#include "fenetres/contenu/FeuilleSaisie.h"
#include "fenetres/import/FeuilleImport.h"
#include "fenetres/principale/FeuillePrincipale.h"
#include "fenetres/recherche/FeuilleRecherche.h"
#include "fenetres/recherche/RechercheComplette.h"
#include "plateforme/DossierApplication.h"
#include "plateforme/VolumesMontes.h"
#include "recherche/FiltreRapide.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

namespace {
// Handles events until the quick search hands over its latest result.
void attendRemise(FiltreRapide& filtre) {
    QEventLoop boucle;
    QObject::connect(&filtre, &FiltreRapide::termine, &boucle, &QEventLoop::quit);
    while (filtre.enCours())
        boucle.exec();
}

QTextStream sortie(stdout);
QString suffixe;

struct Contenu {
    const char* rubrique;
    const char* categorie;
    const char* contenu;
    const char* ouvrirAvec;
    const char* nomFichier;
    const char* commentaire;
    const char* nomCd;
};

const Contenu Catalogue[] = {
    {"Graphisme", "Dessin", "Croquis de voyage", "mspaint", "D:\\DESSINS\\VOYAGE.BMP",
     "Carnet de croquis de l'été 1996.\r\nQuarante planches numérisées.", "Images 1"},
    {"Graphisme", "Dessin", "Aquarelles", "mspaint", "D:\\DESSINS\\AQUA.BMP",
     "Paysages de Bretagne.", "Images 1"},
    {"Graphisme", "Dessin", "Plans de la maison", "Notepad", "D:\\PLANS\\LISEZMOI.TXT",
     "Cotes et métrés du rez-de-chaussée.", "Maison"},
    {"Graphisme", "Dessin", "Polices de titre", "Explorer", "E:\\POLICES", "", "Outils 2"},
    {"Graphisme", "Dessin", "Logo du club", "mspaint", "D:\\CLUB\\LOGO.BMP", "", "Club"},
    {"Graphisme", "Photos", "Vacances à Quiberon", "Explorer", "D:\\PHOTOS\\1997", "", "Photos 97"},
    {"Bureautique", "Traitement de texte", "Lettres de l'association", "Notepad",
     "D:\\ASSO\\LETTRES.TXT", "", "Archives 3"},
    {"Bureautique", "Tableurs", "Comptes 1998", "Start", "D:\\COMPTES\\1998.XLS", "", "Archives 3"},
    {"Jeux", "Aventure", "Le Manoir", "Start", "E:\\MANOIR\\MANOIR.EXE", "", "Jeux 1"},
    {"Musique", "Partitions", "Chorale de Noël", "Notepad", "D:\\CHORALE\\NOEL.TXT", "",
     "Musique 2"},
};

bool ecrit(QWidget& fenetre, const QDir& dossier, const QString& nom) {
    const QString chemin = dossier.filePath(nom + suffixe + QStringLiteral(".png"));
    const bool fait = fenetre.grab().save(chemin);
    sortie << (fait ? "écrit " : "échec ") << chemin << " (" << fenetre.width() << " x "
           << fenetre.height() << ")\n";
    return fait;
}
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ApplicationRangix application(argc, argv);
    QStringList arguments = application.arguments();
    if (arguments.removeAll(QStringLiteral("--sombre")) > 0) {
        QApplication::setPalette(Dessin::paletteSombre());
        suffixe = QStringLiteral("-sombre");
    }
    QDir dossier(arguments.size() > 1 ? arguments[1] : QStringLiteral("docs/captures"));
    if (!dossier.mkpath(QStringLiteral("."))) {
        sortie << "dossier impossible à créer : " << dossier.path() << "\n";
        return 1;
    }
    dossier.setPath(dossier.absolutePath());

    QTemporaryDir application_dossier;
    DossierApplication::fixeDossierApplication(application_dossier.path());
    const QString archive =
        QDir(application_dossier.path()).filePath(ModuleArchive::ArchiveParDefaut);
    for (const Contenu& c : Catalogue) {
        const QString rubrique = QString::fromUtf8(c.rubrique);
        const QString categorie = QString::fromUtf8(c.categorie);
        ModuleArchive::AjouteEnregistrement(rubrique, QString(), QString(), QString(), QString(),
                                            QString(), QString(), archive);
        ModuleArchive::AjouteEnregistrement(rubrique, categorie, QString(), QString(), QString(),
                                            QString(), QString(), archive);
        ModuleArchive::AjouteEnregistrement(
            rubrique, categorie, QString::fromUtf8(c.contenu), QString::fromUtf8(c.ouvrirAvec),
            QString::fromUtf8(c.nomFichier), QString::fromUtf8(c.commentaire),
            QString::fromUtf8(c.nomCd), archive);
    }

    bool reussi = true;
    FeuillePrincipale principale;
    principale.Load({});
    principale.show();
    ModuleArchive::SelectionneElement(principale, QStringLiteral("Graphisme"),
                                      QStringLiteral("Dessin"), QStringLiteral("Aquarelles"));
    QCoreApplication::processEvents();
    reussi &= ecrit(principale, dossier, QStringLiteral("principale"));

    principale.resize(720, 520);
    QCoreApplication::processEvents();
    reussi &= ecrit(principale, dossier, QStringLiteral("principale-agrandie"));
    principale.resize(Dessin::place(0, 0, 6555, 6210).size());
    QCoreApplication::processEvents();

    principale.BoutonContenuAjout->click();
    auto* saisie = qobject_cast<FeuilleSaisie*>(principale.feuilleSaisie());
    if (saisie) {
        saisie->SaisieContenu->setText(QStringLiteral("Esquisses au fusain"));
        saisie->SaisieNomFichier->setText(QStringLiteral("D:\\DESSINS\\FUSAIN.BMP"));
        saisie->ouvriravec->setEditText(QStringLiteral("mspaint"));
        saisie->Text1->setPlainText(QStringLiteral("Vingt esquisses numérisées."));
        saisie->nomcd->setText(QStringLiteral("Images 2"));
        QCoreApplication::processEvents();
        reussi &= ecrit(*saisie, dossier, QStringLiteral("saisie"));
        saisie->hide();
    } else {
        reussi = false;
    }

    FeuilleAffichage affichage(principale);
    affichage.Load();
    affichage.show();
    QCoreApplication::processEvents();
    reussi &= ecrit(affichage, dossier, QStringLiteral("affichage"));
    affichage.hide();

    FeuilleRecherche* rapide = principale.AfficheRecherche();
    rapide->NomRubriques->setText(QStringLiteral("g"));
    attendRemise(rapide->filtre());
    QCoreApplication::processEvents();
    reussi &= ecrit(*rapide, dossier, QStringLiteral("recherche"));
    rapide->close();

    RechercheComplette* approfondie = principale.AfficheRechercheComplette();
    approfondie->TexteARechercher->setText(QStringLiteral("archives"));
    approfondie->BouttonRecherCher->click();
    QCoreApplication::processEvents();
    reussi &= ecrit(*approfondie, dossier, QStringLiteral("recherche-approfondie"));
    approfondie->close();

    // A small disc to import: a few files in two folders.
    QTemporaryDir disque;
    const auto fichier = [&](const QString& relatif, int taille) {
        const QString chemin = QDir(disque.path()).filePath(QStringLiteral("IMAGES 3/") + relatif);
        QDir().mkpath(QFileInfo(chemin).absolutePath());
        QFile f(chemin);
        if (f.open(QIODevice::WriteOnly))
            f.write(QByteArray(taille, 'x'));
    };
    fichier(QStringLiteral("AQUARELLES/Marine.bmp"), 120000);
    fichier(QStringLiteral("AQUARELLES/Port de pêche.bmp"), 98000);
    fichier(QStringLiteral("CROQUIS/Carnet 1998.pdf"), 2400000);
    fichier(QStringLiteral("LISEZMOI.TXT"), 1200);
    // Mounted as a labelled disc, so that the paths start from its root.
    const QString racineDisque = QDir(disque.path()).filePath(QStringLiteral("IMAGES 3"));
    VolumesMontes::installeSource([racineDisque] {
        return QList<VolumesMontes::Volume>{{racineDisque, QStringLiteral("IMAGES 3"), true}};
    });
    FeuilleImport import(principale);
    import.lit(racineDisque);
    for (int i = 0; i < 500 && import.lectureEnCours(); ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    // The folder box shows where a desktop mounts such a disc, not the
    // temporary folder the sample lies in.
    import.CheminDossier->setText(QStringLiteral("/media/cdrom"));
    import.show();
    QCoreApplication::processEvents();
    reussi &= ecrit(import, dossier, QStringLiteral("import"));
    import.hide();
    VolumesMontes::installeSource({});

    FormQuiLoad* aPropos = principale.AfficheAPropos();
    QCoreApplication::processEvents();
    reussi &= ecrit(*aPropos, dossier, QStringLiteral("apropos"));
    aPropos->close();

    // Leaving without the closing question: the sample lives in a temporary folder.
    principale.hide();
    DossierApplication::fixeDossierApplication(QString());
    return reussi ? 0 : 1;
}
