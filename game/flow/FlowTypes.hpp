#pragma once
// Registers the scene-flow components (GameStateManager, Splash) with the type registry. Idempotent.
void registerFlowTypes();
