#include "plateforme/Dialogues.h"

Dialogues::~Dialogues() = default;
