#include "archive/CopieTravail.h"

#include "archive/ModuleArchive.h"
#include "plateforme/ServicesFichiers.h"

void CopieTravail::fait(const QString& archive) {
    ServicesFichiers::copie(archive, ModuleArchive::NomCopieTravail(archive));
}

void CopieTravail::restaure(const QString& archive) {
    ServicesFichiers::copie(ModuleArchive::NomCopieTravail(archive), archive);
}

void CopieTravail::efface(const QString& archive) {
    ServicesFichiers::efface(ModuleArchive::NomCopieTravail(archive));
}
