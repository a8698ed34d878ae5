#pragma once

#include <QString>

// The application folder, where the archive and the help file are looked
// for, and the current folder, which the program keeps there between file
// dialogs.
class DossierApplication {
public:
    // The folder of the executable, unless a test has named another one. An
    // installed program, or one whose folder the user cannot write to, keeps
    // its archive in the user's data folder instead.
    static QString dossierApplication();
    // Whether dossierApplication() can be known already: before the
    // application object exists, only where the system names the running
    // program.
    static bool dossierApplicationConnu();
    // The name the user's data folder is found by: every program of Rangix
    // gives it before looking for its archive.
    static void nommeApplication();
    static QString choisitDossierApplication(const QString& dossierProgramme);
    // Where the files installed with the program lie, seen from its folder.
    static QString dossierDonneesInstallees(const QString& dossierProgramme);
    // The help file in the current folder, or else where it was installed.
    static QString cheminAide(const QString& fichierAide, const QString& dossierProgramme);
    static void fixeDossierApplication(const QString& dossier);
    static void rendDossierApplicationCourant();
    static QString dossierCourant();
    // After a file dialog: the application folder is current again, if it can be.
    static void revientAuDossierApplication() noexcept;
};
