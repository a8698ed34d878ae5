#pragma once

#include <QString>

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
    // Opens the help viewer on HelpFile, looked for from the current folder.
    void ShowHelp();
};
