#include "bureau/Dialogues.h"

Dialogues::~Dialogues() = default;
