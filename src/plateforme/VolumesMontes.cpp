#include "plateforme/VolumesMontes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace {
VolumesMontes::Source& source() {
    static VolumesMontes::Source instance;
    return instance;
}

QString sansBarreFinale(QString chemin) {
    while (chemin.size() > 1 && chemin.endsWith(QLatin1Char('/')))
        chemin.chop(1);
    return chemin;
}
bool drapeauAmovible(const QString& peripherique) {
    if (!peripherique.startsWith(QStringLiteral("/dev/")))
        return false;
    const QString bloc =
        QFileInfo(QStringLiteral("/sys/class/block/") + QFileInfo(peripherique).fileName())
            .canonicalFilePath();
    if (bloc.isEmpty())
        return false;
    // A partition carries no flag of its own: its disk does.
    for (const QString& chemin :
         {bloc + QStringLiteral("/removable"), bloc + QStringLiteral("/../removable")}) {
        QFile drapeau(chemin);
        if (drapeau.open(QIODevice::ReadOnly))
            return drapeau.readAll().trimmed() == "1";
    }
    return false;
}
} // namespace

QList<VolumesMontes::Volume> VolumesMontes::liste() {
    if (source())
        return source()();
    QList<Volume> volumes;
    for (const QStorageInfo& info : QStorageInfo::mountedVolumes()) {
        if (!info.isValid() || !info.isReady())
            continue;
        Volume volume{info.rootPath(), info.name(),
                      estAmovible(QString::fromLocal8Bit(info.device()),
                                  QString::fromLatin1(info.fileSystemType()), info.rootPath())};
        // The desktop names the mount folder after the label it read.
        if (volume.libelle.isEmpty() && volume.amovible)
            volume.libelle = QDir(volume.racine).dirName();
        volumes.append(volume);
    }
    return volumes;
}

void VolumesMontes::installeSource(Source nouvelle) {
    source() = std::move(nouvelle);
}

bool VolumesMontes::estAmovible(const QString& peripherique, const QString& systemeFichiers,
                                const QString& racine) {
    const QString type = systemeFichiers.toLower();
    if (type == QStringLiteral("iso9660") || type == QStringLiteral("udf") ||
        peripherique.startsWith(QStringLiteral("/dev/sr")) ||
        peripherique.startsWith(QStringLiteral("/dev/cdrom")))
        return true;
    // Where desktops mount the media they detect.
    if (racine.startsWith(QStringLiteral("/media/")) ||
        racine.startsWith(QStringLiteral("/run/media/")))
        return true;
    return drapeauAmovible(peripherique);
}

std::optional<VolumesMontes::Volume> VolumesMontes::volumeParDefaut() {
    return seulAmovible(liste());
}

std::optional<VolumesMontes::Volume> VolumesMontes::seulAmovible(const QList<Volume>& volumes) {
    std::optional<Volume> trouve;
    for (const Volume& volume : volumes) {
        if (!volume.amovible)
            continue;
        if (trouve)
            return std::nullopt;
        trouve = volume;
    }
    return trouve;
}

std::optional<VolumesMontes::Volume> VolumesMontes::volumeDe(const QString& dossier) {
    const QString chemin = sansBarreFinale(QDir::cleanPath(dossier));
    std::optional<Volume> trouve;
    for (const Volume& volume : liste()) {
        if (!volume.amovible)
            continue;
        const QString racine = sansBarreFinale(QDir::cleanPath(volume.racine));
        const bool dedans = chemin == racine || racine == QStringLiteral("/") ||
                            chemin.startsWith(racine + QLatin1Char('/'));
        if (dedans && (!trouve || racine.size() > trouve->racine.size())) {
            trouve = volume;
            trouve->racine = racine;
        }
    }
    return trouve;
}
