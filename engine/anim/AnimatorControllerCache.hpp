#pragma once
// Controllers by content path ("animations/door.json"), read once and shared by every animator that
// names them. Process-wide and safe to use from a loading thread. It forgets everything when the
// content root changes, and Statics::resetAll() empties it.
#include <string>

#include "engine/anim/AnimatorController.hpp"

namespace engine {

class AnimatorControllerCache {
public:
    // A controller added under this path, or the file under the content root, read and kept.
    // Throws LoadError when the file is missing or wrong; a failed file is tried again next time.
    static AnimatorControllerPtr load(const std::string& path);
    // Makes a controller known under a path (tests, generated content), replacing any there.
    static void add(const std::string& path, AnimatorControllerPtr controller);
    static void clear();
};

} // namespace engine
