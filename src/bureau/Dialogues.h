#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QDialog;

// Everything the program asks of the user, and every program it starts, goes
// through this interface, so that tests can answer in the user's place.
class Dialogues {
public:
    // Message box styles: buttons plus icon.
    enum Style {
        StyleOk = 0,
        StyleOuiNonAnnuler = 3,
        StyleArret = 16,
        StyleOkAnnulerInformation = 65,
        StyleOuiNonInformation = 68,
    };
    // Message box answers.
    enum Reponse { ReponseOk = 1, ReponseAnnuler = 2, ReponseOui = 6, ReponseNon = 7 };

    // Dossier chooses an existing folder rather than a file.
    enum class ModeFichier { Ouvrir, Enregistrer, Dossier };

    virtual ~Dialogues();

    virtual int msgBox(const QString& prompt, int style, const QString& titre) = 0;
    // The text entered, or the empty text on Cancel.
    virtual QString inputBox(const QString& prompt, const QString& titre,
                             const QString& defaut) = 0;
    // The path chosen, or nothing when the user cancels. The filter is in the
    // "description|pattern|..." form.
    virtual std::optional<QString> dialogueFichier(ModeFichier mode, const QString& filtre,
                                                   const QString& nomInitial) = 0;
    // A file to write, where what to write follows from the name or, when the
    // name does not say, from the filter left chosen: filtreChoisi, an index
    // into the filter's pairs, comes in as the one to show first and goes
    // out as the user's choice. By default, the save dialog above, which
    // leaves filtreChoisi as it was.
    virtual std::optional<QString>
    dialogueEnregistrement(const QString& filtre, const QString& nomInitial, int& filtreChoisi);
    virtual void aide(const QString& fichierAide, int commande) = 0;
    // Starts a program without waiting for it; raises ErreurRangix when it
    // cannot be started. With no program, the one argument is a file that the
    // desktop opens with the program it chooses.
    virtual void lance(const QString& programme, const QStringList& arguments, int style) = 0;
    // Shows a window modally and returns its result once it has closed.
    virtual int modal(QDialog& fenetre) = 0;
    // Waits on another program without freezing: shows the message, with a
    // way to give up, and tries again and again until essai is true. False
    // when the user gave up.
    virtual bool attend(const QString& message, const QString& titre,
                        const std::function<bool()>& essai) = 0;
};
