#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class Dialogues;
class QAbstractButton;
class QAction;

// The desktop's process-wide services: the dialogs in use, program launching,
// and the errors nobody caught shown to the user.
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

    // Runs an event's action and shows any error that nobody caught, so that
    // the program goes on.
    static void protege(const std::function<void()>& action);
    // A click, or a menu entry, runs the action under protege.
    static void relie(QAbstractButton* bouton, const std::function<void()>& action);
    static void relie(QAction* entree, const std::function<void()>& action);
};
