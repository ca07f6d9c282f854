#pragma once
// GLSL ES 3.00 sources: lit surfaces (and their depth pass), the one post pass, the interface, and the
// baking of the surface patterns at start.
namespace engine::gl::shaders {
extern const char* const surfaceVertex;
extern const char* const screenEffects;
extern const char* const surfaceFragment;
extern const char* const depthFragment;
extern const char* const patternBakeFragment;
extern const char* const postVertex;
extern const char* const postFragment;
extern const char* const uiVertex;
extern const char* const uiFragment;
} // namespace engine::gl::shaders
