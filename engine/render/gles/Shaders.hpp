#pragma once
// GLSL ES 3.00 sources: one program for lit surfaces, one for the post chain, one for the interface.
namespace engine::gl::shaders {
extern const char* const surfaceVertex;
extern const char* const surfaceFragment;
extern const char* const postVertex;
extern const char* const postFragment;
extern const char* const uiVertex;
extern const char* const uiFragment;
} // namespace engine::gl::shaders
