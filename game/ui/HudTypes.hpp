#pragma once
// Registers the heads-up display and the in-game and level result popups. Idempotent.
void registerHudTypes();
