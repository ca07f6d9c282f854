#pragma once

namespace engine {

// Registers the interface component types under the names scene files use. Idempotent.
void registerUiTypes();

} // namespace engine
