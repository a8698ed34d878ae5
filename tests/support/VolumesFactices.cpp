#include "VolumesFactices.h"

VolumesFactices::VolumesFactices(QList<VolumesMontes::Volume> volumes)
    : m_volumes(std::move(volumes)) {
    VolumesMontes::installeSource([this] { return m_volumes; });
}

VolumesFactices::~VolumesFactices() {
    VolumesMontes::installeSource({});
}
