#pragma once
// Clips that come from model files (a glTF file's animations) rather than from a controller's own tracks.
// Models are read by the renderer, a layer above this one, so it installs the source at start-up; a
// controller that names a model's clip fails to read while none is installed.
#include <functional>
#include <string>

#include "engine/anim/AnimationClip.hpp"

namespace engine {

// The clip `animation` of the model file `model` (content-relative); throws LoadError when the file or
// the animation is missing or broken.
using ModelClipSource = std::function<AnimationClip(const std::string& model, const std::string& animation)>;

void setModelClipSource(ModelClipSource source);
AnimationClip modelClip(const std::string& model, const std::string& animation);

} // namespace engine
