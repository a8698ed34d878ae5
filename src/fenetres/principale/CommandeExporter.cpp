/*
 * Exports the archive on the user's demand. The save dialog gives a name and a filter, and cible
 * turns them into a path and a format. An ExportFichier then writes on a std::thread while the
 * main thread waits in a dialog the user may close. The filter chosen is kept in filtreRetenu for
 * the next call. An ErreurRangix, whether thrown by the worker or on this thread, ends in a single
 * message box.
 */
#include "fenetres/principale/CommandeExporter.h"

#include "bureau/Dialogues.h"
#include "bureau/Plateforme.h"
#include "exportation/ExportFichier.h"
#include "plateforme/ErreurRangix.h"

#include <QFileInfo>

#include <array>
#include <atomic>
#include <optional>
#include <thread>

namespace {
struct Extension {
    const char16_t* nom;
    ExportCatalogue::Format format;
};
// The filter's order, then other spellings a name may end with.
constexpr std::array<Extension, 4> Extensions = {{
    {u"csv", ExportCatalogue::Format::Csv},
    {u"json", ExportCatalogue::Format::Json},
    {u"html", ExportCatalogue::Format::Html},
    {u"htm", ExportCatalogue::Format::Html},
}};

const QString Titre = QStringLiteral("Exporter");

// The filter chosen last, shown first the next time.
int filtreRetenu = 0;
} // namespace

const QString CommandeExporter::Filtre =
    QStringLiteral("CSV (*.csv)|*.csv|JSON (*.json)|*.json|Page HTML (*.html)|*.html");

CommandeExporter::Cible CommandeExporter::cible(const QString& nom, int filtre) {
    // This is the text after the last dot: "liste.tar.CSV" gives "CSV", which matches csv because
    // case is ignored, and the name is kept as typed.
    const QString suffixe = QFileInfo(nom).suffix();
    for (const Extension& e : Extensions) {
        if (suffixe.compare(QStringView(e.nom), Qt::CaseInsensitive) == 0)
            return {nom, e.format};
    }
    // Clamping to 0–2 keeps to the three filter entries, so htm is never appended: "catalogue"
    // with filter 2 becomes "catalogue.html", and "notes.txt" with filter 0 becomes
    // "notes.txt.csv".
    const Extension& e = Extensions[size_t(qBound(0, filtre, 2))];
    return {nom + QLatin1Char('.') + QStringView(e.nom).toString(), e.format};
}

void CommandeExporter::exporte(const QString& nomArchive) {
    // Taken before the dialog, which may change the current folder.
    const QString archive = QFileInfo(nomArchive).absoluteFilePath();
    Dialogues& dialogues = Plateforme::dialogues();
    int filtre = filtreRetenu;
    const auto nom =
        dialogues.dialogueEnregistrement(Filtre, QFileInfo(archive).completeBaseName(), filtre);
    // With no name or an empty one, nothing is written and the filter is not remembered.
    if (!nom || nom->isEmpty())
        return;
    filtreRetenu = filtre;
    const Cible choix = cible(*nom, filtre);

    try {
        ExportFichier fichier(archive, choix.chemin);
        // These are atomics because the worker and the waiting loop both touch them: fini ends the
        // wait, and abandon makes the progress callback return false.
        std::atomic<bool> fini = false;
        std::atomic<bool> abandon = false;
        std::optional<ErreurRangix> erreur;
        // The window stays drawn and the user may give up while the export
        // runs in a thread of its own.
        std::thread travail([&] {
            try {
                fichier.exporte(choix.format, [&](qint64, qint64) { return !abandon; });
            } catch (const ErreurRangix& e) {
                erreur = e;
            }
            fini = true;
        });
        // attend returning false is taken as giving up, and the worker is then stopped through its
        // progress callback.
        const bool attendu = dialogues.attend(
            QStringLiteral("Exportation du catalogue dans « %1 »…").arg(choix.chemin), Titre,
            [&] { return fini.load(); });
        if (!attendu)
            abandon = true;
        // The thread is joined before any return, because the worker refers to these locals and
        // destroying a joinable std::thread ends the program.
        travail.join();
        if (!attendu)
            return;
        // erreur is read only after the join, and it is thrown again here to reach the catch
        // below.
        if (erreur)
            throw *erreur;
        fichier.valide();
    } catch (const ErreurRangix& e) {
        Plateforme::MsgBox(e.description(), Dialogues::StyleArret, Titre);
        return;
    }
    Plateforme::MsgBox(QStringLiteral("Le catalogue est exporté dans « %1 ».").arg(choix.chemin),
                       Dialogues::StyleOk, Titre);
}
