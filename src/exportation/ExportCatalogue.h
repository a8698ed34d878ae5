#pragma once

#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

class QIODevice;

// The whole catalogue written for other programs: a spreadsheet, a script, a browser.
class ExportCatalogue {
public:
    enum class Format { Csv, Json, Html };

    // "csv", "json" or "html", as the command line and the file dialog name them.
    static std::optional<Format> format(QStringView nom);

    // Called now and then with the archive's bytes read so far and its size; returning false
    // abandons the export.
    using Progres = std::function<bool(qint64 fait, qint64 total)>;

    // Streams every record of the archive into `sortie`, in the archive's order. On failure,
    // returns false with a French sentence naming the file and the cause in `erreur`.
    static bool exporte(const QString& archive, Format format, QIODevice& sortie, QString* erreur,
                        const Progres& progres = {});
};
