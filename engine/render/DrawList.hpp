#pragma once
// What one frame draws, worked out by the RenderSystem and executed by a backend: the views (camera,
// mirror and render-texture passes) in order, each with its culled and sorted draws, lights and effects,
// then the interface on top.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.hpp"
#include "engine/render/Frustum.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/UiDrawList.hpp"

namespace engine {

class Component;
class Camera;

// The point and spot lights a pass considers, and the few of them that light any one draw: a pixel never
// evaluates more than MaxLightsPerDraw (a draw as big as a room may have that many pools of light on it).
inline constexpr int MaxPointLights = 8;
inline constexpr int MaxLightsPerDraw = 4;

struct DrawItem {
    MeshPtr mesh;
    Matrix4 model;
    const Material* material = nullptr;
    // The texture shown on the surface this pass (a mirror's reflection), else the material's.
    std::string texture;
    // Sample the texture at the fragment's place in the view instead of the mesh's uv (mirrors).
    bool screenSpaceTexture = false;
    Color tint = Color::white();
    int layer = 0;
    float viewDepth = 0; // distance along the view axis of the bounds' centre
    uint64_t materialKey = 0;
    // World-space bounds, for choosing the lights that reach the draw.
    Bounds bounds;
    // The pass's lights (indices into its Lighting::lights) that light this draw, strongest first.
    uint8_t lights[MaxLightsPerDraw] = {};
    int lightCount = 0;
    // The MeshRenderer drawn, or null for a merged static batch.
    const Component* source = nullptr;
    // An opaque draw too small to be worth laying down depth for first (or one with holes cut by its
    // alpha): it writes its depth as it is shaded.
    bool writesDepthWhenShaded = false;
    // Lit by the world's probe grid (not light-mapped): the grid at the draw's centre, as irradianceTerms
    // gives it to the shader.
    bool probeLit = false;
    Vector3 probe[9];
    // A skinned mesh's joint palette (SkinnedMesh::palette), valid for the frame; null when not skinned.
    const std::vector<Matrix4>* joints = nullptr;
};

struct LightData {
    int type = 1; // 0 directional, 1 point, 2 spot
    Vector3 position;
    Vector3 direction{0, 0, 1};
    Color color = Color::white(); // intensity and flicker folded in
    float range = 10;
    float cosOuter = -1; // spot cone, cosines of the half angles
    float cosInner = -1;
};


struct Lighting {
    Color ambient{0.08f, 0.08f, 0.1f, 1.0f};
    bool hasDirectional = false;
    LightData directional;
    std::vector<LightData> lights; // at most MaxPointLights, nearest first
    bool fog = false;
    Color fogColor;
    float fogDensity = 0;
};

struct PostSettings {
    bool colorEffect = false;
    int colorKind = 0; // 0 greyscale, 1 sepia, 2 negative
    float strength = 0, contrast = 0, brightness = 0;
    Color colorTint = Color::white();
    bool grain = false;
    float grainStrength = 0, vignetteStrength = 0;
    int frameIndex = 0;
    Vector2 frameOffset;
    float ripple = 0;
    Vector2 rippleCenter{0.5f, 0.5f};
    float rippleFrequency = 0, rippleSpeed = 0;
    float fade = 0;
    Color fadeColor = Color::black();

    bool any() const { return colorEffect || grain || ripple > 0 || fade > 0; }
};

enum class PassKind { Camera, Texture, Mirror };

struct ViewPass {
    PassKind kind = PassKind::Camera;
    const Camera* camera = nullptr;
    // Empty: the screen. Otherwise the render texture drawn into.
    std::string target;
    int targetWidth = 0, targetHeight = 0;
    // Pixels inside the target: x, y (from the bottom left), width, height.
    int viewport[4] = {0, 0, 0, 0};
    Matrix4 view, projection, viewProjection;
    Vector3 eye;
    bool clear = true;
    Color clearColor = Color::black();
    // Reflected views turn the winding of every triangle round.
    bool flipWinding = false;
    // Fragments with dot(plane.xyz, p) + plane.w < 0 are dropped (behind a mirror).
    bool hasClipPlane = false;
    Vector4 clipPlane;
    // Only these pixels of the viewport are drawn, when set (x, y from the bottom left, width, height):
    // the part of a mirror's texture the mirror covers on screen.
    bool hasScissor = false;
    int scissor[4] = {0, 0, 0, 0};
    // Screen views render at this share of their viewport's pixels, stretched onto the screen by the post
    // pass (1: full resolution). Texture and mirror passes draw at their own size.
    float renderScale = 1.0f;
    std::vector<DrawItem> opaque;      // by material, then front to back
    // What lays down the depth before the opaque draws are shaded, front to back: the static geometry in
    // view merged whatever its material, and every opaque draw not marked writesDepthWhenShaded.
    std::vector<DrawItem> depth;
    std::vector<DrawItem> transparent; // back to front
    Lighting lighting;
    PostSettings post;
    int culled = 0;
};

struct RenderStats {
    int passes = 0;
    int drawCalls = 0;
    int triangles = 0;
    int culled = 0;
    int staticBatches = 0;
    int uiDraws = 0;
};

struct FrameDrawList {
    int width = 0, height = 0;
    double time = 0;
    int frame = 0;
    std::vector<ViewPass> passes;
    UiDrawList ui;
    RenderStats stats;
};

} // namespace engine
