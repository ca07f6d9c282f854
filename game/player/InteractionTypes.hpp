#pragma once
// Registers the interaction scanner, the carryable items, the placers and the scripted triggers. Idempotent.
void registerInteractionTypes();
