/*
 * Takes the archive's working copy, or puts it back, with the archive's write lock held by a local
 * until the call returns; fait prepares the copy and puts it in place at once.
 */
#include "archive/CopieTravail.h"

#include "archive/ModuleArchive.h"
#include "archive/VerrouArchive.h"
#include "plateforme/ServicesFichiers.h"

void CopieTravail::fait(const QString& archive) {
    prepare(archive)->valide();
}

std::unique_ptr<RemplacementFichier> CopieTravail::prepare(const QString& archive) {
    const QString copie = ModuleArchive::NomCopieTravail(archive);
    const auto verrou = ModuleArchive::VerrouEcriture(archive);
    return ServicesFichiers::prepareCopie(archive, copie);
}

void CopieTravail::restaure(const QString& archive) {
    const QString copie = ModuleArchive::NomCopieTravail(archive);
    // Held while the copy is written back, so no one else writes the archive meanwhile.
    const auto verrou = ModuleArchive::VerrouEcriture(archive);
    ServicesFichiers::copie(copie, archive);
}

void CopieTravail::efface(const QString& archive) {
    ServicesFichiers::efface(ModuleArchive::NomCopieTravail(archive));
}
