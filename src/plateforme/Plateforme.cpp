#include "plateforme/Plateforme.h"

#include "plateforme/Dialogues.h"
#include "plateforme/DialoguesQt.h"
#include "plateforme/ErreurPlateforme.h"
#include "plateforme/TraducteurChemin.h"
#include "plateforme/VersionRangix.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {
Dialogues* g_dialogues = nullptr;
QString g_dossierApplication;

Dialogues& dialoguesReels() {
    static DialoguesQt reels;
    return reels;
}

bool peutEcrireDans(const QString& dossier) {
    // Tried for real: permissions alone do not tell of a read-only file system.
    QTemporaryFile essai(QDir(dossier).filePath(QStringLiteral(".rangix-XXXXXX")));
    return essai.open();
}
} // namespace

Dialogues& Plateforme::dialogues() {
    return g_dialogues ? *g_dialogues : dialoguesReels();
}

void Plateforme::installeDialogues(Dialogues* dialogues) {
    g_dialogues = dialogues;
}

int Plateforme::MsgBox(const QString& prompt, int style, const QString& titre) {
    return dialogues().msgBox(prompt, style, titre);
}

QString Plateforme::InputBox(const QString& prompt, const QString& titre, const QString& defaut) {
    return dialogues().inputBox(prompt, titre, defaut);
}

QStringList Plateforme::decoupeLigneDeCommande(const QString& ligneDeCommande) {
    return QProcess::splitCommand(ligneDeCommande);
}

void Plateforme::Shell(const QString& ouvrirAvec, const QString& nomFichier, const QString& nomCd,
                       int style) {
    const QString programme = ouvrirAvec.trimmed();
    QString fichier = nomFichier.trimmed();
    if (TraducteurChemin::estCheminDeDisque(fichier))
        fichier = TraducteurChemin(VolumesMontes::liste()).traduit(fichier, nomCd);
    if (programme.isEmpty()) {
        if (fichier.isEmpty())
            throw ErreurPlateforme(ErreurPlateforme::AppelIncorrect,
                                   QStringLiteral("Aucun programme à lancer"));
        dialogues().lance(QString(), {QFileInfo(fichier).absoluteFilePath()}, style);
        return;
    }
    // A program whose path holds spaces is taken whole.
    QStringList morceaux =
        QFileInfo(programme).isFile() ? QStringList{programme} : decoupeLigneDeCommande(programme);
    if (morceaux.isEmpty())
        throw ErreurPlateforme(ErreurPlateforme::AppelIncorrect,
                               QStringLiteral("Aucun programme à lancer"));
    const QString executable = morceaux.takeFirst();
    if (!fichier.isEmpty())
        morceaux << fichier;
    dialogues().lance(executable, morceaux, style);
}

QString Plateforme::dossierApplication() {
    if (!g_dossierApplication.isEmpty())
        return g_dossierApplication;
    static const QString dossier =
        choisitDossierApplication(QCoreApplication::applicationDirPath());
    return dossier;
}

QString Plateforme::choisitDossierApplication(const QString& dossierProgramme) {
    const bool installe = QFileInfo::exists(
        QDir(dossierDonneesInstallees(dossierProgramme)).filePath(QStringLiteral("Rangix.Hlp")));
    if (!installe && peutEcrireDans(dossierProgramme))
        return dossierProgramme;
    const QString donnees = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(donnees);
    return donnees;
}

QString Plateforme::dossierDonneesInstallees(const QString& dossierProgramme) {
    return QDir::cleanPath(
        QDir(dossierProgramme).filePath(QStringLiteral(RANGIX_DONNEES_INSTALLEES)));
}

QString Plateforme::cheminAide(const QString& fichierAide, const QString& dossierProgramme) {
    if (QFileInfo::exists(fichierAide))
        return fichierAide;
    const QString installe = QDir(dossierDonneesInstallees(dossierProgramme)).filePath(fichierAide);
    return QFileInfo::exists(installe) ? installe : fichierAide;
}

void Plateforme::fixeDossierApplication(const QString& dossier) {
    g_dossierApplication = dossier;
}

void Plateforme::rendDossierApplicationCourant() {
    const QString dossier = dossierApplication();
    if (!QDir::setCurrent(dossier))
        throw ErreurPlateforme(ErreurPlateforme::CheminIntrouvable,
                               QStringLiteral("Chemin introuvable : %1").arg(dossier));
}

QString Plateforme::dossierCourant() {
    return QDir::currentPath();
}

void Plateforme::revientAuDossierApplication() noexcept {
    try {
        rendDossierApplicationCourant();
    } catch (const std::exception&) {
    }
}

void Plateforme::protege(const std::function<void()>& action) {
    try {
        action();
    } catch (const ErreurPlateforme& erreur) {
        MsgBox(erreur.description(), Dialogues::StyleArret, QStringLiteral("Erreur"));
    } catch (const std::exception& erreur) {
        MsgBox(QString::fromLocal8Bit(erreur.what()), Dialogues::StyleArret,
               QStringLiteral("Erreur"));
    }
}

void Plateforme::relie(QAbstractButton* bouton, const std::function<void()>& action) {
    QObject::connect(bouton, &QAbstractButton::clicked, bouton, [action] { protege(action); });
}

void Plateforme::relie(QAction* entree, const std::function<void()>& action) {
    QObject::connect(entree, &QAction::triggered, entree, [action] { protege(action); });
}
