#pragma once

#include "plateforme/VolumesMontes.h"

#include <QList>

// Mounted volumes made up by a test, in place of the system's, while it lives.
class VolumesFactices {
public:
    explicit VolumesFactices(QList<VolumesMontes::Volume> volumes = {});
    ~VolumesFactices();
    VolumesFactices(const VolumesFactices&) = delete;
    VolumesFactices& operator=(const VolumesFactices&) = delete;

private:
    QList<VolumesMontes::Volume> m_volumes;
};
