#pragma once

#include <QString>
#include <QStringList>

// Whether Qt can open a window at all, told before the program takes its
// archive: when none of its displays starts, Qt ends the program on an abort.
// Only what answers at once is looked at: the local X server or the Wayland
// compositor that the environment names. Any other display (another Qt
// platform, a remote X server) is left to Qt.
class AccesEcran {
public:
    // Why no display that Qt would use answers; empty when one does, or when
    // that cannot be told beforehand. arguments: the program's, Qt's own
    // options included.
    static QString empechement(const QStringList& arguments);
    // What the user reads on the error output, one line, for that reason.
    static QString ligne(const QString& raison);
};
