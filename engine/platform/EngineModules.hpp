#pragma once

namespace engine {

// Registers every engine module's component types, so scene files can name them, and joins the modules
// that meet at run time (touches on world colliders go through the physics ray cast). Idempotent; front
// ends call it once before the first scene loads (and again after Statics::resetAll).
void setUpEngineModules();

} // namespace engine
