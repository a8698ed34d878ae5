#include "VolumesFactices.h"

#include "plateforme/Plateforme.h"

VolumesFactices::VolumesFactices(QList<TraducteurChemin::Volume> volumes)
    : m_volumes(std::move(volumes)) {
    Plateforme::installeVolumes([this] { return m_volumes; });
}

VolumesFactices::~VolumesFactices() {
    Plateforme::installeVolumes({});
}

void VolumesFactices::fixe(QList<TraducteurChemin::Volume> volumes) {
    m_volumes = std::move(volumes);
}
