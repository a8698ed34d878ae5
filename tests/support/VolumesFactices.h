#pragma once

#include "plateforme/TraducteurChemin.h"

#include <QList>

// Mounted volumes made up by a test, in place of the system's, while it lives.
class VolumesFactices {
public:
    explicit VolumesFactices(QList<TraducteurChemin::Volume> volumes = {});
    ~VolumesFactices();
    VolumesFactices(const VolumesFactices&) = delete;
    VolumesFactices& operator=(const VolumesFactices&) = delete;

    void fixe(QList<TraducteurChemin::Volume> volumes);

private:
    QList<TraducteurChemin::Volume> m_volumes;
};
