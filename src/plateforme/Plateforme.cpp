#include "plateforme/Plateforme.h"

#include "plateforme/Dialogues.h"
#include "plateforme/DialoguesQt.h"
#include "plateforme/ErreurPlateforme.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QProcess>

namespace {
Dialogues* g_dialogues = nullptr;
QString g_dossierApplication;

Dialogues& dialoguesReels() {
    static DialoguesQt reels;
    return reels;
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

void Plateforme::Shell(const QString& ligneDeCommande, int style) {
    QStringList morceaux = decoupeLigneDeCommande(ligneDeCommande);
    if (morceaux.isEmpty())
        throw ErreurPlateforme(ErreurPlateforme::AppelIncorrect,
                               QStringLiteral("Aucun programme à lancer"));
    const QString programme = morceaux.takeFirst();
    dialogues().lance(programme, morceaux, style);
}

QString Plateforme::dossierApplication() {
    if (!g_dossierApplication.isEmpty())
        return g_dossierApplication;
    return QCoreApplication::applicationDirPath();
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
