#pragma once

namespace engine {

// Registers every engine module's component types, so scene files can name them. Idempotent.
void registerAllEngineTypes();

} // namespace engine
