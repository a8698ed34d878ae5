#include "bureau/DialogueCommun.h"

#include "bureau/Dialogues.h"
#include "bureau/Plateforme.h"
#include "plateforme/DossierApplication.h"
#include "plateforme/ErreurRangix.h"
#include "plateforme/ServicesFichiers.h"

#include <QCoreApplication>
#include <QDir>

namespace {
void montre(DialogueCommun& dialogue, Dialogues::ModeFichier mode) {
    const auto choix =
        Plateforme::dialogues().dialogueFichier(mode, dialogue.Filter, dialogue.FileName);
    if (choix) {
        dialogue.FileName = *choix;
        return;
    }
    if (dialogue.CancelError)
        throw ErreurRangix(ErreurRangix::Annulation,
                           QStringLiteral("Annulation de la boîte de dialogue"));
}
} // namespace

void DialogueCommun::ShowOpen() {
    montre(*this, Dialogues::ModeFichier::Ouvrir);
}

void DialogueCommun::ShowSave() {
    montre(*this, Dialogues::ModeFichier::Enregistrer);
}

std::optional<QString> DialogueCommun::ChoisitFichierAOuvrir() {
    std::optional<QString> choix;
    try {
        CancelError = true;
        ShowOpen();
        choix = FileName;
    } catch (const std::exception&) {
    }
    DossierApplication::revientAuDossierApplication();
    return choix;
}

void DialogueCommun::montreAideRangix() {
    HelpCommand = 3;
    HelpFile = QStringLiteral("Rangix.Hlp");
    ShowHelp();
}

void DialogueCommun::ShowHelp() {
    // An installed program finds its help where it was installed.
    const QString chemin = QDir::current().absoluteFilePath(
        HelpFile.isEmpty()
            ? HelpFile
            : DossierApplication::cheminAide(HelpFile, QCoreApplication::applicationDirPath()));
    if (HelpFile.isEmpty() || !ServicesFichiers::existe(chemin))
        throw ErreurRangix(ErreurRangix::FichierIntrouvable,
                           QStringLiteral("Fichier d'aide introuvable : %1").arg(chemin));
    Plateforme::dialogues().aide(chemin, HelpCommand);
}
