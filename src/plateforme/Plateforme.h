#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class Dialogues;
class QAbstractButton;
class QAction;

// The process-wide services: the dialogs in use, program launching, the
// application folder and the current folder.
class Plateforme {
public:
    static Dialogues& dialogues();
    // Tests put their scripted dialogs here; nullptr goes back to the real ones.
    static void installeDialogues(Dialogues* dialogues);

    static int MsgBox(const QString& prompt, int style, const QString& titre);
    static QString InputBox(const QString& prompt, const QString& titre,
                            const QString& defaut = QString());
    // Launches a content and does not wait for it, with no shell in between:
    // the program of ouvrirAvec (with the arguments written after it) gets the
    // file as one more argument; with no program, the desktop opens the file
    // with its own choice. A file on a Windows drive ("D:\jeux\setup.exe") is
    // looked for on the mounted disc named nomCd.
    static void Shell(const QString& ouvrirAvec, const QString& nomFichier, const QString& nomCd,
                      int style);
    static QStringList decoupeLigneDeCommande(const QString& ligneDeCommande);

    // The folder of the executable, unless a test has named another one. An
    // installed program, or one whose folder the user cannot write to, keeps
    // its archive in the user's data folder instead.
    static QString dossierApplication();
    static QString choisitDossierApplication(const QString& dossierProgramme);
    // Where the files installed with the program lie, seen from its folder.
    static QString dossierDonneesInstallees(const QString& dossierProgramme);
    // The help file in the current folder, or else where it was installed.
    static QString cheminAide(const QString& fichierAide, const QString& dossierProgramme);
    static void fixeDossierApplication(const QString& dossier);
    static void rendDossierApplicationCourant();
    static QString dossierCourant();
    // After a file dialog: the application folder is current again, if it can be.
    static void revientAuDossierApplication() noexcept;

    // Runs an event's action and shows any error that nobody caught, so that
    // the program goes on.
    static void protege(const std::function<void()>& action);
    // A click, or a menu entry, runs the action under protege.
    static void relie(QAbstractButton* bouton, const std::function<void()>& action);
    static void relie(QAction* entree, const std::function<void()>& action);
};
