#pragma once
// The steps of building one view: culling and sorting draws, choosing lights, reading a camera's effects,
// and setting up a mirror's reflected view.
#include <vector>

#include "engine/render/DrawList.hpp"
#include "engine/render/StaticBatcher.hpp"

namespace engine {

class LightProbeGrid;

class Camera;
class ColorEffect;
class Light;
class MeshRenderer;
class PlanarMirror;
class RenderEnvironment;

// Collects the draws of one pass that pass the layer mask and the frustum, then sorts them.
class ViewCollector {
public:
    ViewCollector(ViewPass& pass, const Frustum& frustum, LayerMask mask);
    void add(const MeshRenderer& renderer);
    void add(const StaticBatcher::Batch& batch);
    // Opaque draws grouped by material then front to back; transparent ones back to front.
    void finish();

private:
    void push(DrawItem item, const Bounds& bounds, bool transparent);
    ViewPass& pass_;
    const Frustum& frustum_;
    LayerMask mask_;
    Vector3 forward_;
};

// Fills the pass's depth list from its sorted opaque draws and the static occluders in view; opaque draws
// smaller than SmallDrawExtent (the largest half-extent of their bounds, metres) write their own depth instead.
inline constexpr float SmallDrawExtent = 0.3f;
void collectDepth(ViewPass& pass, const Frustum& frustum, LayerMask mask,
                  const std::vector<StaticBatcher::Batch>& occluders);

// The directional light, up to MaxPointLights point and spot lights that reach the frustum (nearest first),
// ambient and fog.
Lighting gatherLighting(const std::vector<const Light*>& lights, const RenderEnvironment* environment,
                        const Frustum& frustum, Vector3 eye, double time);

// Lights every draw of the pass that has no light map from the probe grid, sampled at its bounds' centre.
void lightByProbes(ViewPass& pass, const LightProbeGrid& grid);

// Gives every draw of the pass the (at most MaxLightsPerDraw) of the pass's lights that light its bounds
// most, strongest first; a light whose range does not reach the bounds is never one of them.
void assignLights(ViewPass& pass);

// The effects on a camera's object, as one post pass applies them.
PostSettings postSettingsOf(const Camera& camera, int frame);
// Puts a colour effect's settings into a pass's post settings.
void applyColorEffect(const ColorEffect& effect, PostSettings& post);

// The pass that renders what a camera sees in a mirror: the reflected eye, the same projection, into a
// texture of the camera's viewport size scaled by the mirror's resolution, clipped at the mirror plane
// and scissored to the pixels the glass (its world bounds) covers.
ViewPass mirrorPass(const ViewPass& cameraPass, const PlanarMirror& mirror, const Plane& plane, const Bounds& glass);

// What a pass culls against: its view-projection, narrowed to its scissor, starting at its clip plane.
Frustum cullingFrustum(const ViewPass& pass);

} // namespace engine
