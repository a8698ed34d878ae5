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
    // Starts the program at the head of the command line with the rest as its
    // arguments, with no shell in between, and does not wait for it.
    static void Shell(const QString& ligneDeCommande, int style);
    static QStringList decoupeLigneDeCommande(const QString& ligneDeCommande);

    // The folder of the executable, unless a test has named another one.
    static QString dossierApplication();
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
