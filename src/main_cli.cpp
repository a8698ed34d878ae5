#include "archive/VerrouArchive.h"
#include "ligne/LigneCommandeCatalogue.h"
#include "plateforme/DossierApplication.h"

#include <QCoreApplication>
#include <QFile>

#include <unistd.h>

int main(int argc, char** argv) {
    // No event loop ever runs here: the plain dispatcher, lighter to set up
    // than GLib's, serves the main thread and every thread of the pool.
    qputenv("QT_NO_GLIB", "1");
    QCoreApplication application(argc, argv);
    // The same archive as the window's, found by the same name.
    DossierApplication::nommeApplication();
    // Its locks tell a window and the user that no window holds the archive.
    VerrouArchive::nommeProgramme(QStringLiteral("rangix-cli"));
    // Written as they come: the verbs buffer what they print themselves.
    QFile sortie;
    QFile erreurs;
    if (!sortie.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        !erreurs.open(STDERR_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return LigneCommandeCatalogue::Erreur;
    LigneCommandeCatalogue ligne(sortie, erreurs);
    return ligne.execute(QCoreApplication::arguments().mid(1));
}
