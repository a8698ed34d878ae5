#pragma once

#include "bureau/Dialogues.h"

// The dialogs a person sees: Qt's message box, input box, file dialogs, the
// help viewer, and detached processes.
class DialoguesQt : public Dialogues {
public:
    int msgBox(const QString& prompt, int style, const QString& titre) override;
    QString inputBox(const QString& prompt, const QString& titre, const QString& defaut) override;
    std::optional<QString> dialogueFichier(ModeFichier mode, const QString& filtre,
                                           const QString& nomInitial) override;
    std::optional<QString> dialogueEnregistrement(const QString& filtre, const QString& nomInitial,
                                                  int& filtreChoisi) override;
    void aide(const QString& fichierAide, int commande) override;
    void lance(const QString& programme, const QStringList& arguments, int style) override;
    int modal(QDialog& fenetre) override;
    bool attend(const QString& message, const QString& titre,
                const std::function<bool()>& essai) override;

    // Turns "description|pattern|..." into the filter list of a Qt file dialog.
    static QStringList filtresQt(const QString& filtre);
    // The first pattern's extension ("arv" for "*.arv"), empty for "*.*".
    static QString extensionParDefaut(const QString& filtre);
    // The width a box needs for the window manager to show its whole title:
    // the title in a title bar's font, with room for the icon and buttons.
    static int largeurPourTitre(const QString& titre);
};
