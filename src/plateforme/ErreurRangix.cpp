#include "plateforme/ErreurRangix.h"

#include <cerrno>
#include <cstring>

ErreurRangix::ErreurRangix(int numero, const QString& description)
    : m_numero(numero), m_description(description), m_what(description.toUtf8()) {}

ErreurRangix ErreurRangix::depuisErrno(int erreurSysteme, const QString& chemin) {
    switch (erreurSysteme) {
    case ENOENT:
        return {FichierIntrouvable, QStringLiteral("Fichier introuvable : %1").arg(chemin)};
    case ENOTDIR:
        return {CheminIntrouvable, QStringLiteral("Chemin introuvable : %1").arg(chemin)};
    case EACCES:
    case EPERM:
    case EROFS:
        return {PermissionRefusee, QStringLiteral("Permission refusée : %1").arg(chemin)};
    case ENOSPC:
    case EDQUOT:
        return {DisquePlein, QStringLiteral("Disque plein : %1").arg(chemin)};
    case EISDIR:
    case EBUSY:
    case ETXTBSY:
        return {AccesImpossible, QStringLiteral("Accès impossible au fichier : %1").arg(chemin)};
    default:
        return {ErreurEntreeSortie,
                QStringLiteral("Erreur d'entrée/sortie sur %1 (%2)")
                    .arg(chemin, QString::fromLocal8Bit(strerror(erreurSysteme)))};
    }
}

ErreurRangix ErreurRangix::nonDurable(int erreurSysteme, const QString& chemin) {
    ErreurRangix erreur(
        ErreurEntreeSortie,
        QStringLiteral("La modification est écrite dans %1, mais le disque n'a pas confirmé "
                       "qu'elle survivrait à une coupure de courant (%2).")
            .arg(chemin, QString::fromLocal8Bit(strerror(erreurSysteme))));
    erreur.m_ecritureFaite = true;
    return erreur;
}

ErreurRangix ErreurRangix::pasUnFichier(const QString& chemin) {
    return {AccesImpossible, QStringLiteral("%1 n'est pas un fichier ordinaire : Rangix ne peut "
                                            "pas s'en servir comme archive.")
                                 .arg(chemin)};
}
