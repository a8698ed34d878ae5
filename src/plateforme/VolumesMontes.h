#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

// The mounted volumes a disc can be read from. Tests put their own list in
// place of the system's.
class VolumesMontes {
public:
    struct Volume {
        QString racine;
        QString libelle;
        // An optical disc or a removable medium, rather than a fixed disk.
        bool amovible = false;
    };
    using Source = std::function<QList<Volume>()>;

    static QList<Volume> liste();
    // An empty source goes back to the system's volumes.
    static void installeSource(Source source);

    // The only removable volume mounted, if there is exactly one.
    static std::optional<Volume> volumeParDefaut();
    static std::optional<Volume> seulAmovible(const QList<Volume>& volumes);
    // The removable volume whose folder holds this one, the deepest if several.
    static std::optional<Volume> volumeDe(const QString& dossier);

    static bool estAmovible(const QString& peripherique, const QString& systemeFichiers,
                            const QString& racine);
};
