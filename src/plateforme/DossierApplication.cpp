#include "plateforme/DossierApplication.h"

#include "plateforme/ErreurRangix.h"
#include "plateforme/VersionRangix.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <exception>

namespace {
QString g_dossierApplication;

// The program's folder, found before the application object exists as Qt
// finds it on Linux: through the link the system keeps to the running
// program. Empty when it cannot be.
QString dossierProgramme() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    const QString programme = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return programme.isEmpty() ? QString() : QFileInfo(programme).path();
}

bool peutEcrireDans(const QString& dossier) {
    // Tried for real: permissions alone do not tell of a read-only file system.
    QTemporaryFile essai(QDir(dossier).filePath(QStringLiteral(".rangix-XXXXXX")));
    return essai.open();
}
} // namespace

QString DossierApplication::dossierApplication() {
    if (!g_dossierApplication.isEmpty())
        return g_dossierApplication;
    static const QString dossier = choisitDossierApplication(dossierProgramme());
    return dossier;
}

bool DossierApplication::dossierApplicationConnu() {
    return !g_dossierApplication.isEmpty() || QCoreApplication::instance() ||
           !dossierProgramme().isEmpty();
}

void DossierApplication::nommeApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("Rangix"));
}

QString DossierApplication::choisitDossierApplication(const QString& dossierProgramme) {
    const bool installe = QFileInfo::exists(
        QDir(dossierDonneesInstallees(dossierProgramme)).filePath(QStringLiteral("Rangix.Hlp")));
    if (!installe && peutEcrireDans(dossierProgramme))
        return dossierProgramme;
    const QString donnees = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(donnees);
    return donnees;
}

QString DossierApplication::dossierDonneesInstallees(const QString& dossierProgramme) {
    return QDir::cleanPath(
        QDir(dossierProgramme).filePath(QStringLiteral(RANGIX_DONNEES_INSTALLEES)));
}

QString DossierApplication::cheminAide(const QString& fichierAide,
                                       const QString& dossierProgramme) {
    if (QFileInfo::exists(fichierAide))
        return fichierAide;
    const QString installe = QDir(dossierDonneesInstallees(dossierProgramme)).filePath(fichierAide);
    return QFileInfo::exists(installe) ? installe : fichierAide;
}

void DossierApplication::fixeDossierApplication(const QString& dossier) {
    g_dossierApplication = dossier;
}

void DossierApplication::rendDossierApplicationCourant() {
    const QString dossier = dossierApplication();
    if (!QDir::setCurrent(dossier))
        throw ErreurRangix(ErreurRangix::CheminIntrouvable,
                           QStringLiteral("Chemin introuvable : %1").arg(dossier));
}

QString DossierApplication::dossierCourant() {
    return QDir::currentPath();
}

void DossierApplication::revientAuDossierApplication() noexcept {
    try {
        rendDossierApplicationCourant();
    } catch (const std::exception&) {
    }
}
