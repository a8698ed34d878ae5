#include "bureau/Dialogues.h"

Dialogues::~Dialogues() = default;

std::optional<QString> Dialogues::dialogueEnregistrement(const QString& filtre,
                                                         const QString& nomInitial, int&) {
    return dialogueFichier(ModeFichier::Enregistrer, filtre, nomInitial);
}
