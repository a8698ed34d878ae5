#include "bureau/Plateforme.h"

#include "bureau/Dialogues.h"
#include "bureau/DialoguesQt.h"
#include "plateforme/DossierApplication.h"
#include "plateforme/ErreurRangix.h"
#include "plateforme/TraducteurChemin.h"

#include <QAbstractButton>
#include <QAction>
#include <QFileInfo>
#include <QProcess>

namespace {
Dialogues* g_dialogues = nullptr;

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

void Plateforme::Shell(const QString& ouvrirAvec, const QString& nomFichier, const QString& nomCd,
                       int style) {
    const QString programme = ouvrirAvec.trimmed();
    QString fichier = nomFichier.trimmed();
    if (TraducteurChemin::estCheminDeDisque(fichier))
        fichier = TraducteurChemin(VolumesMontes::liste()).traduit(fichier, nomCd);
    if (programme.isEmpty()) {
        if (fichier.isEmpty())
            throw ErreurRangix(ErreurRangix::AppelIncorrect,
                               QStringLiteral("Aucun programme à lancer"));
        dialogues().lance(QString(), {QFileInfo(fichier).absoluteFilePath()}, style);
        return;
    }
    // A program whose path holds spaces is taken whole.
    QStringList morceaux =
        QFileInfo(programme).isFile() ? QStringList{programme} : decoupeLigneDeCommande(programme);
    if (morceaux.isEmpty())
        throw ErreurRangix(ErreurRangix::AppelIncorrect,
                           QStringLiteral("Aucun programme à lancer"));
    const QString executable = morceaux.takeFirst();
    if (!fichier.isEmpty())
        morceaux << fichier;
    dialogues().lance(executable, morceaux, style);
}

void Plateforme::protege(const std::function<void()>& action) {
    try {
        action();
    } catch (const ErreurRangix& erreur) {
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
