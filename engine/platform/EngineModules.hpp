#pragma once

namespace engine {

// Registers every engine module's component types, so scene files can name them, and joins the modules
// that meet at run time (touches on world colliders go through the physics ray cast). Idempotent; front
// ends call it once before the first scene loads (and again after Statics::resetAll).
void setUpEngineModules();

// Applies what the content's build settings configure for the modules (physics: gravity, layer matrix,
// thresholds) to every World created afterwards. Front ends call it once the content folder is known.
// A bad value is logged with the file and key, and the defaults stay.
void applyBuildSettings();

} // namespace engine
