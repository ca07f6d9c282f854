#pragma once
// Rendering as a World service: in the frame's render phase it gathers cameras, renderers, lights and
// effects, culls and sorts them into a FrameDrawList, and hands that to the backend (null by default, so
// headless runs and tests keep the lists without a GPU).
#include <functional>
#include <memory>
#include <vector>

#include "engine/render/DrawList.hpp"
#include "engine/render/RenderBackend.hpp"
#include "engine/render/StaticBatcher.hpp"
#include "engine/scene/World.hpp"

namespace engine {

class Camera;
class ColorEffect;
class MeshRenderer;
class PlanarMirror;
class UiPainter;

class RenderSystem : public WorldSystem {
public:
    explicit RenderSystem(World& world);
    ~RenderSystem() override;

    void setBackend(std::unique_ptr<RenderBackend> backend);
    RenderBackend& backend() { return *backend_; }

    // Something drawn over the views each frame (the interface, a crosshair), in the order added.
    using Overlay = std::function<void(UiDrawList& list, int width, int height)>;
    void addOverlay(Overlay overlay) { overlays_.push_back(std::move(overlay)); }

    // The 3D views render at this fraction of the screen's pixels (0.25 to 1) and are stretched onto it;
    // the interface always draws at full resolution.
    void setRenderScale(float scale);
    float renderScale() const { return renderScale_; }

    void render() override;
    void objectsDestroyed(const std::vector<GameObject*>& objects) override;

    // The lists without drawing them (render() builds and then draws).
    const FrameDrawList& buildFrame();
    const FrameDrawList& lastFrame() const { return frame_; }
    const StaticBatcher& batcher() const { return batcher_; }

private:
    struct Scene;
    void gather(Scene& scene);
    void addCameraPasses(const Scene& scene, const Camera& camera);
    void addMirrorPasses(const Scene& scene, const Camera& camera, ViewPass& cameraPass);
    // A colour effect carried to the views above its camera goes on to this one unless it has its own.
    void carryColorEffect(const Camera& camera, PostSettings& post);
    void fillPass(const Scene& scene, ViewPass& pass, LayerMask mask, const PlanarMirror* skip) const;
    void paintInterface();
    void addStats();

    std::unique_ptr<RenderBackend> backend_;
    StaticBatcher batcher_;
    std::vector<Overlay> overlays_;
    // Made when the World first has an interface or a crosshair to draw (it loads the font).
    std::unique_ptr<UiPainter> painter_;
    FrameDrawList frame_;
    const ColorEffect* carriedColor_ = nullptr; // during buildFrame
    float renderScale_ = 1.0f;
};

} // namespace engine
