/*
 * Lists the mounted volumes that are valid and ready, marks those that look removable, and picks
 * among the removable ones. Once installed, a source that tests true replaces the system listing
 * entirely. volumeParDefaut gives a volume only when exactly one removable volume is listed;
 * volumeDe gives the removable volume whose root is the longest prefix of a folder.
 */
#include "fenetres/import/VolumesMontes.h"

#include <QDir>
#include <QStorageInfo>

namespace {
// A function-local static, built on first use and shared by every call.
VolumesMontes::Source& source() {
    static VolumesMontes::Source instance;
    return instance;
}

// A lone "/" is kept so the root is never reduced to an empty text.
QString sansBarreFinale(QString chemin) {
    while (chemin.size() > 1 && chemin.endsWith(QLatin1Char('/')))
        chemin.chop(1);
    return chemin;
}
} // namespace

QList<VolumesMontes::Volume> VolumesMontes::liste() {
    if (source())
        return source()();
    QList<Volume> volumes;
    for (const QStorageInfo& info : QStorageInfo::mountedVolumes()) {
        if (info.isValid() && info.isReady())
            volumes.append({info.rootPath(), info.name(), estAmovible(info)});
    }
    return volumes;
}

void VolumesMontes::installeSource(Source nouvelle) {
    source() = std::move(nouvelle);
}

// Removable means an ISO 9660 or UDF file system, a /dev/sr device, or a mount under /media/ or
// /run/media/.
bool VolumesMontes::estAmovible(const QStorageInfo& volume) {
    const QByteArray type = volume.fileSystemType().toLower();
    if (type == "iso9660" || type == "udf")
        return true;
    if (volume.device().startsWith("/dev/sr"))
        return true;
    // Where desktops mount the media they detect.
    const QString racine = volume.rootPath();
    return racine.startsWith(QStringLiteral("/media/")) ||
           racine.startsWith(QStringLiteral("/run/media/"));
}

// A second removable volume gives nullopt at once, as does having none.
std::optional<VolumesMontes::Volume> VolumesMontes::volumeParDefaut() {
    std::optional<Volume> trouve;
    for (const Volume& volume : liste()) {
        if (!volume.amovible)
            continue;
        if (trouve)
            return std::nullopt;
        trouve = volume;
    }
    return trouve;
}

// Example: "/media/u/CD/docs/" cleans to "/media/u/CD/docs"; root "/media/u/CD" matches through
// the added '/', "/media/u/CDX" does not, and a root of "/" holds any path. The longest matching
// root wins and is returned in its cleaned form.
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
