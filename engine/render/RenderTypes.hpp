#pragma once
namespace engine {
// Registers the render module's component and record types (MeshRenderer, Light, RenderEnvironment,
// CameraTarget, PlanarMirror, ColorEffect, FilmGrain, RippleEffect, ScreenFade, Crosshair, Material). Idempotent.
void registerRenderTypes();
} // namespace engine
