#include "plateforme/TraducteurChemin.h"

#include "plateforme/ErreurPlateforme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>

namespace {
QString introuvable(const QString& nomFichier, const QString& nomCd) {
    return QStringLiteral("Le fichier « %1 » est introuvable sur le disque « %2 »")
        .arg(nomFichier, nomCd);
}

// The entry of the folder named nom, letter case aside; the exact name wins.
QString entreeDuDossier(const QString& dossier, const QString& nom) {
    if (QFileInfo::exists(QDir(dossier).filePath(nom)))
        return nom;
    const QStringList entrees = QDir(dossier).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entree : entrees)
        if (entree.compare(nom, Qt::CaseInsensitive) == 0)
            return entree;
    return QString();
}

bool drapeauAmovible(const QString& peripherique) {
    if (!peripherique.startsWith(QStringLiteral("/dev/")))
        return false;
    const QString bloc =
        QFileInfo(QStringLiteral("/sys/class/block/") + QFileInfo(peripherique).fileName())
            .canonicalFilePath();
    if (bloc.isEmpty())
        return false;
    // A partition carries no flag of its own: its disc does.
    for (const QString& chemin :
         {bloc + QStringLiteral("/removable"), bloc + QStringLiteral("/../removable")}) {
        QFile drapeau(chemin);
        if (drapeau.open(QIODevice::ReadOnly))
            return drapeau.readAll().trimmed() == "1";
    }
    return false;
}
} // namespace

TraducteurChemin::TraducteurChemin(QList<Volume> volumes) : m_volumes(std::move(volumes)) {}

bool TraducteurChemin::estCheminDeDisque(const QString& nomFichier) {
    static const QRegularExpression lecteur(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    return lecteur.match(nomFichier).hasMatch();
}

const TraducteurChemin::Volume* TraducteurChemin::disque(const QString& nomCd) const {
    if (!nomCd.trimmed().isEmpty())
        for (const Volume& v : m_volumes)
            if (v.etiquette.compare(nomCd, Qt::CaseInsensitive) == 0)
                return &v;
    const Volume* seul = nullptr;
    for (const Volume& v : m_volumes) {
        if (!v.amovible)
            continue;
        if (seul)
            return nullptr;
        seul = &v;
    }
    return seul;
}

QString TraducteurChemin::traduit(const QString& nomFichier, const QString& nomCd) const {
    const Volume* volume = disque(nomCd);
    if (!volume)
        throw ErreurPlateforme(ErreurPlateforme::DisqueNonPret,
                               QStringLiteral("Le disque « %1 » n'est pas monté").arg(nomCd));
    QString chemin = volume->racine;
    static const QRegularExpression separateurs(QStringLiteral("[\\\\/]"));
    const QStringList morceaux = nomFichier.mid(3).split(separateurs, Qt::SkipEmptyParts);
    for (const QString& morceau : morceaux) {
        if (morceau == QStringLiteral("."))
            continue;
        // The file stays on its disc.
        const QString entree =
            morceau == QStringLiteral("..") ? QString() : entreeDuDossier(chemin, morceau);
        if (entree.isEmpty())
            throw ErreurPlateforme(ErreurPlateforme::FichierIntrouvable,
                                   introuvable(nomFichier, nomCd));
        chemin = QDir(chemin).filePath(entree);
    }
    return chemin;
}

bool TraducteurChemin::estAmovible(const QString& peripherique, const QString& systemeFichiers,
                                   const QString& racine) {
    static const QStringList disquesOptiques{QStringLiteral("iso9660"), QStringLiteral("udf")};
    if (disquesOptiques.contains(systemeFichiers, Qt::CaseInsensitive) ||
        peripherique.startsWith(QStringLiteral("/dev/sr")) ||
        peripherique.startsWith(QStringLiteral("/dev/cdrom")))
        return true;
    // Where the desktop mounts the media a user plugs in.
    if (racine.startsWith(QStringLiteral("/media/")) ||
        racine.startsWith(QStringLiteral("/run/media/")))
        return true;
    return drapeauAmovible(peripherique);
}

QList<TraducteurChemin::Volume> TraducteurChemin::volumesMontes() {
    QList<Volume> volumes;
    for (const QStorageInfo& info : QStorageInfo::mountedVolumes()) {
        if (!info.isValid() || !info.isReady())
            continue;
        Volume v;
        v.racine = info.rootPath();
        v.etiquette = info.name();
        v.amovible = estAmovible(QString::fromLocal8Bit(info.device()),
                                 QString::fromLatin1(info.fileSystemType()), v.racine);
        // The desktop names the mount folder after the label it read.
        if (v.etiquette.isEmpty() && v.amovible)
            v.etiquette = QDir(v.racine).dirName();
        volumes << v;
    }
    return volumes;
}
