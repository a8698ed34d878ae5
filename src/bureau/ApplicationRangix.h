#pragma once

#include <QApplication>

// The application object: an error that escapes an event handler is shown to
// the user instead of ending the program.
class ApplicationRangix : public QApplication {
    Q_OBJECT
public:
    ApplicationRangix(int& argc, char** argv);
    bool notify(QObject* destinataire, QEvent* evenement) override;
};
