#include "exportation/ExportCatalogue.h"

#include "archive/LecteurArchive.h"
#include "exportation/ExportCsv.h"
#include "exportation/ExportHtml.h"
#include "exportation/ExportJson.h"
#include "plateforme/ErreurRangix.h"

#include <QFileDevice>
#include <QFileInfo>

#include <memory>

namespace {
// Progress is told after this many bytes of the archive: often enough for a
// bar, rarely enough to cost nothing.
constexpr qint64 PasProgres = 1 << 20;

QString nomSortie(const QIODevice& sortie) {
    if (const auto* fichier = qobject_cast<const QFileDevice*>(&sortie);
        fichier && !fichier->fileName().isEmpty())
        return QStringLiteral("« %1 »").arg(fichier->fileName());
    return QStringLiteral("la sortie");
}

std::unique_ptr<EcritureExport> ecriture(ExportCatalogue::Format format, QIODevice& sortie,
                                         const QString& archive) {
    const QString nom = nomSortie(sortie);
    switch (format) {
    case ExportCatalogue::Format::Csv:
        return std::make_unique<ExportCsv>(sortie, nom);
    case ExportCatalogue::Format::Json:
        return std::make_unique<ExportJson>(sortie, nom);
    case ExportCatalogue::Format::Html:
        break;
    }
    return std::make_unique<ExportHtml>(
        sortie, nom, QStringLiteral("Catalogue %1").arg(QFileInfo(archive).completeBaseName()));
}
} // namespace

std::optional<ExportCatalogue::Format> ExportCatalogue::format(QStringView nom) {
    if (nom == u"csv")
        return Format::Csv;
    if (nom == u"json")
        return Format::Json;
    if (nom == u"html")
        return Format::Html;
    return std::nullopt;
}

bool ExportCatalogue::exporte(const QString& archive, Format format, QIODevice& sortie,
                              QString* erreur, const Progres& progres) {
    const auto echoue = [erreur](const QString& message) {
        if (erreur)
            *erreur = message;
        return false;
    };
    std::unique_ptr<LecteurArchive> lecteur;
    qint64 total = 0;
    try {
        lecteur = std::make_unique<LecteurArchive>(archive);
        total = QFileInfo(archive).size();
    } catch (const ErreurRangix& e) {
        return echoue(QStringLiteral("L'archive « %1 » ne peut pas être lue : %2")
                          .arg(archive, e.description()));
    }
    const std::unique_ptr<EcritureExport> ecrit = ecriture(format, sortie, archive);
    const auto annule = [&](qint64 fait) { return progres && !progres(fait, total); };
    // Whether the error came from the archive rather than from the output.
    bool enLecture = false;
    try {
        if (annule(0))
            return echoue(QStringLiteral("Exportation abandonnée."));
        ecrit->commence();
        qint64 prochain = PasProgres;
        for (;;) {
            enLecture = true;
            if (lecteur->finFichier())
                break;
            const LecteurArchive::ChampsBruts& champs = lecteur->litBrut();
            enLecture = false;
            ecrit->ecrit(champs);
            if (lecteur->position() >= prochain) {
                if (annule(lecteur->position()))
                    return echoue(QStringLiteral("Exportation abandonnée."));
                prochain = lecteur->position() + PasProgres;
            }
        }
        enLecture = false;
        ecrit->termine();
        if (progres)
            progres(total, total);
    } catch (const ErreurRangix& e) {
        if (!enLecture)
            return echoue(e.description());
        return echoue(QStringLiteral("L'archive « %1 » ne peut pas être lue jusqu'au bout "
                                     "(octet %2) : %3")
                          .arg(archive)
                          .arg(lecteur->debutEnregistrement())
                          .arg(e.description()));
    }
    return true;
}
