/*
 * Turns the World's cameras, renderers, lights and interface into one FrameDrawList and hands it
 * to the backend. buildFrame gathers the scene once, then fills a pass for each active camera with
 * a non-empty viewport, culling against the shared spatial index. The order of passes matters:
 * views into textures come first, and a mirror's pass goes in just ahead of the camera pass that
 * shows it. Interface, overlays and statistics follow once the passes are in. The passes meet in
 * frame_, and carriedColor_ hands a colour effect from one camera to the next.
 */
#include "engine/render/RenderSystem.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/CameraRenderData.hpp"
#include "engine/render/CameraTarget.hpp"
#include "engine/render/Crosshair.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/PlanarMirror.hpp"
#include "engine/render/PostEffects.hpp"
#include "engine/render/RenderEnvironment.hpp"
#include "engine/render/RenderTypes.hpp"
#include "engine/render/SpatialIndex.hpp"
#include "engine/render/UiPainter.hpp"
#include "engine/render/ViewPassBuilder.hpp"
#include "engine/scene/Camera.hpp"
#include "engine/ui/UiSystem.hpp"

namespace engine {

// What one buildFrame works from. It holds raw pointers to components and to the batcher's own
// lists, so it must not outlive that call.
struct RenderSystem::Scene {
    std::vector<const MeshRenderer*> renderers; // drawn one by one
    std::vector<const PlanarMirror*> mirrors;
    std::vector<const Light*> lights;
    const RenderEnvironment* environment = nullptr;
    const std::vector<StaticBatcher::Batch>* batches = nullptr;
    const std::vector<StaticBatcher::Batch>* occluders = nullptr;
    // Renderers (ids below renderers.size()) and batches (the rest), for every pass to cull against.
    SpatialIndex index;
};

// Starting with a null backend keeps backend_ set from the start, so render() and backend() need
// no check.
RenderSystem::RenderSystem(World& world) : WorldSystem(world), backend_(std::make_unique<NullRenderBackend>()) {
    registerRenderTypes();
}

// Defined here because the header only forward-declares UiPainter, and destroying the unique_ptr
// needs the complete type.
RenderSystem::~RenderSystem() = default;

// Passing null puts the null backend back rather than leaving none.
void RenderSystem::setBackend(std::unique_ptr<RenderBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<NullRenderBackend>();
}

void RenderSystem::setRenderScale(float scale) { renderScale_ = Mathf::clamp(scale, 0.25f, 1.0f); }

void RenderSystem::render() {
    buildFrame();
    backend_->draw(frame_);
}

void RenderSystem::objectsDestroyed(const std::vector<GameObject*>& objects) {
    // Batches hold only meshes and copies of materials, so nothing dangles; dropping them frees the
    // merged geometry of a scene that is going away.
    for (GameObject* go : objects)
        for (const auto* r : go->getComponents<MeshRenderer>())
            if (r->isStatic) {
                // One static renderer among the destroyed objects is enough to drop all batches,
                // so the search ends here.
                batcher_.clear();
                return;
            }
}

void RenderSystem::gather(Scene& scene) {
    std::vector<const MeshRenderer*> statics;
    for (const MeshRenderer* r : world_.findObjectsOfType<MeshRenderer>()) {
        if (!r->isActiveAndEnabled() || !r->meshData()) continue;
        const PlanarMirror* mirror = r->getComponent<PlanarMirror>();
        if (mirror && mirror->isActiveAndEnabled()) scene.mirrors.push_back(mirror);
        // A mirror must stay a draw of its own, since addMirrorPasses finds it through its item's
        // source and gives that item the reflection. Static renderers with a texture, transparency
        // or an alpha cutoff are drawn singly too.
        bool batchable = r->isStatic && !mirror && r->material.texture.empty() && !r->material.transparent() &&
                         r->material.alphaCutoff <= 0;
        (batchable ? statics : scene.renderers).push_back(r);
    }
    scene.batches = &batcher_.update(statics);
    scene.occluders = &batcher_.occluders();
    std::vector<SpatialIndex::Entry> entries;
    // An entry's id is its position in this list, renderers first. With 3 renderers and 2 batches,
    // ids 0 to 2 are renderers and id 4 is batch 4 - 3 = 1, which is how fillPass maps them back.
    entries.reserve(scene.renderers.size() + scene.batches->size());
    for (const MeshRenderer* r : scene.renderers)
        entries.push_back({r->worldBounds(), r->gameObject().layer(), static_cast<uint32_t>(entries.size())});
    for (const StaticBatcher::Batch& b : *scene.batches)
        entries.push_back({b.bounds, b.layer, static_cast<uint32_t>(entries.size())});
    scene.index.build(std::move(entries));
    for (const Light* l : world_.findObjectsOfType<Light>())
        if (l->isActiveAndEnabled()) scene.lights.push_back(l);
    for (const RenderEnvironment* e : world_.findObjectsOfType<RenderEnvironment>())
        if (e->isActiveAndEnabled()) {
            scene.environment = e;
            break;
        }
}

const FrameDrawList& RenderSystem::buildFrame() {
    // Starting from an empty frame matters for addStats, which adds to the counters instead of
    // setting them.
    frame_ = FrameDrawList{};
    frame_.width = world_.screenWidth();
    frame_.height = world_.screenHeight();
    frame_.time = world_.time().time;
    frame_.frame = world_.time().frameCount;

    Scene scene;
    gather(scene);

    std::vector<Camera*> cameras;
    for (Camera* c : world_.findObjectsOfType<Camera>())
        if (c->isActiveAndEnabled()) cameras.push_back(c);
    // Cameras drawing into textures go first, so every screen view can show their pictures.
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
        bool ta = a->getComponent<CameraTarget>() != nullptr, tb = b->getComponent<CameraTarget>() != nullptr;
        if (ta != tb) return ta;
        // Lower depth is drawn earlier. The stable sort keeps cameras of equal depth in the order
        // the World returned them, so their order does not flicker between frames.
        return a->depth < b->depth;
    });
    // Forgets last frame's effect, whose component may be gone by now. Effects therefore carry
    // only to cameras later in this frame's order.
    carriedColor_ = nullptr;
    for (const Camera* c : cameras) addCameraPasses(scene, *c);

    paintInterface();
    for (const Overlay& overlay : overlays_) overlay(frame_.ui, frame_.width, frame_.height);
    addStats();
    return frame_;
}

void RenderSystem::addCameraPasses(const Scene& scene, const Camera& camera) {
    ViewPass pass;
    pass.camera = &camera;
    const CameraTarget* target = camera.getComponent<CameraTarget>();
    if (target && target->isActiveAndEnabled()) {
        pass.kind = PassKind::Texture;
        pass.target = target->texture;
        // A width or height of zero or less becomes 1, so the matrices get a usable size.
        pass.targetWidth = std::max(target->width, 1);
        pass.targetHeight = std::max(target->height, 1);
    } else {
        pass.targetWidth = frame_.width;
        pass.targetHeight = frame_.height;
        pass.renderScale = renderScale_;
    }
    CameraMatrices m = cameraMatrices(camera, pass.targetWidth, pass.targetHeight);
    // A camera with an empty viewport adds no pass, and by leaving here it does not carry its
    // colour effect on either.
    if (m.viewport[2] <= 0 || m.viewport[3] <= 0) return;
    std::copy(std::begin(m.viewport), std::end(m.viewport), pass.viewport);
    pass.view = m.view;
    pass.projection = m.projection;
    pass.viewProjection = m.viewProjection;
    pass.eye = m.eye;
    pass.clearColor = camera.backgroundColor;
    if (pass.kind == PassKind::Camera) {
        pass.post = postSettingsOf(camera, frame_.frame);
        carryColorEffect(camera, pass.post);
    }
    // Filled before the mirrors are handled, because addMirrorPasses looks for them among the
    // pass's opaque items. Views into textures get no mirror passes.
    fillPass(scene, pass, camera.cullingMask, nullptr);
    if (pass.kind == PassKind::Camera) addMirrorPasses(scene, camera, pass);
    frame_.passes.push_back(std::move(pass));
}

// Works on the cameras in sorted order. If the first carries effect A, the second has its own
// switched off and the third has none, the second shows no effect and the third still shows A,
// since a switched-off effect does not clear carriedColor_.
void RenderSystem::carryColorEffect(const Camera& camera, PostSettings& post) {
    const auto* own = camera.getComponent<ColorEffect>();
    if (own) {
        // A camera with a colour effect of its own shows that one (or, switched off, none).
        if (own->active() && own->carryToViewsAbove) carriedColor_ = own;
        return;
    }
    if (carriedColor_) applyColorEffect(*carriedColor_, post);
}

// Only mirrors left in the camera's opaque list after culling cost a pass. Mirror passes are not
// searched for mirrors in turn, so reflections go one level deep.
void RenderSystem::addMirrorPasses(const Scene& scene, const Camera& camera, ViewPass& cameraPass) {
    for (DrawItem& item : cameraPass.opaque) {
        const auto* renderer = dynamic_cast<const MeshRenderer*>(item.source);
        const PlanarMirror* mirror = renderer ? renderer->getComponent<PlanarMirror>() : nullptr;
        if (!mirror || !mirror->isActiveAndEnabled()) continue;
        Plane plane = mirror->worldPlane();
        if (plane.distance(cameraPass.eye) <= 0) continue; // seen from behind
        ViewPass pass = mirrorPass(cameraPass, *mirror, plane, item.bounds);
        // A layer is reflected only if both masks hold it: 0b0111 and 0b0101 give 0b0101.
        LayerMask mask(camera.cullingMask.value & mirror->cullingMask.value);
        fillPass(scene, pass, mask, mirror);
        // The camera's item now shows the mirror pass's picture. The target is read before the
        // pass is moved into the frame.
        item.texture = pass.target;
        item.screenSpaceTexture = true;
        item.tint = mirror->tint;
        frame_.passes.push_back(std::move(pass));
    }
}

void RenderSystem::fillPass(const Scene& scene, ViewPass& pass, LayerMask mask, const PlanarMirror* skip) const {
    Frustum frustum = cullingFrustum(pass);
    ViewCollector collect(pass, frustum, mask);
    std::vector<uint32_t> seen;
    // The index tests whole nodes, not single entries, so the collector is given the frustum as
    // well.
    scene.index.query(frustum, mask.value, seen, &pass.culled);
    const std::size_t renderers = scene.renderers.size();
    for (uint32_t id : seen) {
        if (id < renderers) {
            const MeshRenderer* r = scene.renderers[id];
            // Leaves out the mirror whose view this is, which would otherwise stand in its own
            // reflection. Other mirrors are still drawn, as ordinary surfaces.
            if (skip && r->getComponent<PlanarMirror>() == skip) continue;
            collect.add(*r);
        } else {
            collect.add((*scene.batches)[id - renderers]);
        }
    }
    collect.finish();
    if (scene.environment && scene.environment->probeGrid()) lightByProbes(pass, *scene.environment->probeGrid());
    collectDepth(pass, frustum, mask, *scene.occluders);
    // Must be set before assignLights, which receives nothing but the pass.
    pass.lighting = gatherLighting(scene.lights, scene.environment, frustum, pass.eye, frame_.time);
    assignLights(pass);
}

void RenderSystem::paintInterface() {
    if (UiSystem* ui = world_.findSystem<UiSystem>()) {
        if (!painter_) painter_ = std::make_unique<UiPainter>();
        painter_->paint(ui->drawList(), frame_.ui);
    }
    // Painted after the interface, so it lies over it; the first active crosshair wins.
    for (const Crosshair* c : world_.findObjectsOfType<Crosshair>())
        if (c->isActiveAndEnabled()) {
            if (!painter_) painter_ = std::make_unique<UiPainter>();
            painter_->paintCrosshair(*c, frame_.width, frame_.height, frame_.ui);
            break;
        }
}

// Runs last, as it counts the finished passes and interface quads. Culled entries add up over
// passes: one missed by both a camera and a mirror counts twice. staticBatches is the number that
// exist, not the number drawn.
void RenderSystem::addStats() {
    RenderStats& s = frame_.stats;
    s.passes = static_cast<int>(frame_.passes.size());
    s.staticBatches = static_cast<int>(batcher_.batches().size());
    for (const ViewPass& p : frame_.passes) {
        s.culled += p.culled;
        for (const auto* list : {&p.opaque, &p.transparent})
            for (const DrawItem& d : *list) s.triangles += static_cast<int>(d.mesh->triangleCount());
    }
    s.uiDraws = static_cast<int>(frame_.ui.quads.size());
    s.drawCalls = countDrawCalls(frame_);
}

} // namespace engine
