#pragma once

namespace engine {

// Adds the pointer, key and control commands to the scenario runner (see docs/ui.md):
// tap, tap-object, drag, hold, back-key, key, joystick, look. Idempotent.
void registerUiScenarioCommands();

} // namespace engine
