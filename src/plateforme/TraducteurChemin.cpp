#include "plateforme/TraducteurChemin.h"

#include "plateforme/ErreurRangix.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
// Names the disc searched, which is another than the one asked for when the
// only removable disc stood in for it.
QString introuvable(const QString& nomFichier, const QString& nomCd,
                    const VolumesMontes::Volume& cherche) {
    if (cherche.libelle.compare(nomCd, Qt::CaseInsensitive) == 0)
        return QStringLiteral("Le fichier « %1 » est introuvable sur le disque « %2 »")
            .arg(nomFichier, nomCd);
    const QString message =
        QStringLiteral("Le fichier « %1 » est introuvable sur le disque « %2 »")
            .arg(nomFichier, cherche.libelle.isEmpty() ? QDir::toNativeSeparators(cherche.racine)
                                                       : cherche.libelle);
    if (nomCd.trimmed().isEmpty())
        return message;
    return message + QStringLiteral(" ; le disque « %1 » n'est pas monté").arg(nomCd);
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

} // namespace

TraducteurChemin::TraducteurChemin(QList<VolumesMontes::Volume> volumes)
    : m_volumes(std::move(volumes)) {}

bool TraducteurChemin::estCheminDeDisque(const QString& nomFichier) {
    static const QRegularExpression lecteur(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    return lecteur.match(nomFichier).hasMatch();
}

std::optional<VolumesMontes::Volume> TraducteurChemin::disque(const QString& nomCd) const {
    if (!nomCd.trimmed().isEmpty())
        for (const VolumesMontes::Volume& v : m_volumes)
            if (v.libelle.compare(nomCd, Qt::CaseInsensitive) == 0)
                return v;
    return VolumesMontes::seulAmovible(m_volumes);
}

QString TraducteurChemin::traduit(const QString& nomFichier, const QString& nomCd) const {
    const auto volume = disque(nomCd);
    if (!volume)
        throw ErreurRangix(ErreurRangix::DisqueNonPret,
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
            throw ErreurRangix(ErreurRangix::FichierIntrouvable,
                               introuvable(nomFichier, nomCd, *volume));
        chemin = QDir(chemin).filePath(entree);
    }
    return chemin;
}
