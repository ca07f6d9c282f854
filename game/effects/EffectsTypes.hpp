#pragma once

// Registers the screen-effect types (the colour-effect panel). Idempotent.
void registerEffectsTypes();
