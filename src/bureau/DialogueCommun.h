#pragma once

#include <QString>
#include <optional>

// The common file dialog control: its properties keep their values between
// calls on the same object, as the windows expect.
class DialogueCommun {
public:
    QString Filter;
    bool CancelError = false;
    QString FileName;
    QString HelpFile;
    int HelpCommand = 0;

    // After these, FileName holds the full path chosen. A cancel raises error
    // 32755 when CancelError is set and changes nothing otherwise.
    void ShowOpen();
    void ShowSave();
    // The browse buttons' use: the open dialog with CancelError set; the path
    // chosen, or nothing on a cancel or a failure. The application folder is
    // current again afterwards, whatever happened.
    std::optional<QString> ChoisitFichierAOuvrir();
    // Opens the help viewer on HelpFile, looked for from the current folder.
    void ShowHelp();
    // The program's help, as its menu "?" opens it.
    void montreAideRangix();
};
