#include "archive/VerrouArchive.h"

#include "plateforme/ErreurPlateforme.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace {
// Longer than any write of an archive takes; a dead holder is found sooner,
// by its process number.
constexpr int EcritureAbandonneeApresMs = 10 * 60 * 1000;
constexpr int AttenteEcritureMs = 20 * 1000;
} // namespace

VerrouArchive::VerrouArchive(std::unique_ptr<QLockFile> verrou) : m_verrou(std::move(verrou)) {}

VerrouArchive::~VerrouArchive() = default;

QString VerrouArchive::nomVerrou(const QString& fichier, const QString& suffixe) {
    const QFileInfo info(fichier);
    const QString canonique = info.canonicalFilePath();
    const QFileInfo reel(canonique.isEmpty() ? info.absoluteFilePath() : canonique);
    const QString dossier = QFileInfo(reel.absolutePath()).canonicalFilePath();
    return QDir(dossier.isEmpty() ? reel.absolutePath() : dossier)
        .filePath(QLatin1Char('.') + reel.fileName() + suffixe);
}

std::unique_ptr<VerrouArchive> VerrouArchive::pendantLaSeance(const QString& fichier) {
    auto verrou = std::make_unique<QLockFile>(nomVerrou(fichier, QStringLiteral(".verrou")));
    // Held for hours: only a dead holder makes it stale.
    verrou->setStaleLockTime(0);
    if (verrou->tryLock(0))
        return std::unique_ptr<VerrouArchive>(new VerrouArchive(std::move(verrou)));
    if (verrou->error() == QLockFile::LockFailedError)
        return nullptr;
    // No lock can live there; nothing can be written there either.
    return std::unique_ptr<VerrouArchive>(new VerrouArchive(nullptr));
}

std::unique_ptr<VerrouArchive> VerrouArchive::pendantLEcriture(const QString& fichier) {
    auto verrou = std::make_unique<QLockFile>(nomVerrou(fichier, QStringLiteral(".ecriture")));
    verrou->setStaleLockTime(EcritureAbandonneeApresMs);
    if (verrou->tryLock(AttenteEcritureMs))
        return std::unique_ptr<VerrouArchive>(new VerrouArchive(std::move(verrou)));
    if (verrou->error() == QLockFile::LockFailedError)
        throw ErreurPlateforme(ErreurPlateforme::AccesImpossible,
                               QStringLiteral("Un autre programme écrit dans %1 : réessayez.")
                                   .arg(QDir::toNativeSeparators(fichier)));
    // A folder where no lock can be made: the write itself tells what fails.
    return std::unique_ptr<VerrouArchive>(new VerrouArchive(nullptr));
}
