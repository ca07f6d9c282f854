#pragma once

namespace engine {

// Registers AudioSource and AudioListener for scene files. Idempotent.
void registerAudioTypes();

} // namespace engine
