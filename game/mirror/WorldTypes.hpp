#pragma once
// Registers the gameplay controller, the player controller, the doors and drawers and the world crossing. Idempotent.
void registerWorldTypes();
