#include "exportation/ExportCatalogue.h"

std::optional<ExportCatalogue::Format> ExportCatalogue::format(QStringView nom) {
    if (nom == u"csv")
        return Format::Csv;
    if (nom == u"json")
        return Format::Json;
    if (nom == u"html")
        return Format::Html;
    return std::nullopt;
}

bool ExportCatalogue::exporte(const QString& archive, Format, QIODevice&, QString* erreur,
                              const Progres&) {
    if (erreur)
        *erreur =
            QStringLiteral("Exportation impossible de « %1 » : pas encore écrite.").arg(archive);
    return false;
}
