#include "bureau/ApplicationRangix.h"

#include "bureau/Dessin.h"
#include "bureau/Plateforme.h"
#include "plateforme/DossierApplication.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

ApplicationRangix::ApplicationRangix(int& argc, char** argv) : QApplication(argc, argv) {
    DossierApplication::nommeApplication();
    // The desktop matches the window to its launcher by this name (Wayland's
    // application id) and by the window class, the application name (X11).
    setDesktopFileName(QStringLiteral("fr.rangix.Rangix"));
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // Qt's own buttons (Oui, Non, Annuler) speak French.
    auto* traduction = new QTranslator(this);
    if (traduction->load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(traduction);
    Dessin::installePolices();
}

bool ApplicationRangix::notify(QObject* destinataire, QEvent* evenement) {
    bool traite = false;
    Plateforme::protege([&] { traite = QApplication::notify(destinataire, evenement); });
    return traite;
}
