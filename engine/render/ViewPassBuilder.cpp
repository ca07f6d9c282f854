/*
 * Fills in a ViewPass step by step, with the pass itself carrying the state from one step to the
 * next. ViewCollector culls draws into the opaque and transparent lists and sorts them;
 * collectDepth then derives the depth list from the opaque one. The two lighting steps write into
 * the collected draws, so they have to follow collection, and assignLights also needs
 * pass.lighting filled in. For a mirror, mirrorPass derives a reflected pass from the camera's,
 * and cullingFrustum turns its scissor and clip plane into the frustum to collect with.
 */
#include "engine/render/ViewPassBuilder.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/Light.hpp"
#include "engine/render/LightProbes.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/PlanarMirror.hpp"
#include "engine/render/PostEffects.hpp"
#include "engine/render/RenderEnvironment.hpp"
#include "engine/render/SkinnedMesh.hpp"
#include "engine/scene/Camera.hpp"
#include "engine/scene/GameObject.hpp"

namespace engine {

// The pass and the frustum are held by reference and must outlive the collector, so a temporary
// frustum must not be passed in.
ViewCollector::ViewCollector(ViewPass& pass, const Frustum& frustum, LayerMask mask)
    : pass_(pass), frustum_(frustum), mask_(mask) {}

void ViewCollector::push(DrawItem item, const Bounds& bounds, bool transparent) {
    // A draw on a masked layer vanishes without being counted; pass_.culled counts only those the
    // frustum rejects.
    if (!mask_.contains(item.layer)) return;
    if (!frustum_.intersects(bounds)) {
        ++pass_.culled;
        return;
    }
    item.viewDepth = pass_.view.multiplyPoint3x4(bounds.center()).z;
    item.bounds = bounds;
    // Hashed once per draw here, so the sort in finish() compares keys instead of whole materials.
    item.materialKey = materialHash(*item.material);
    (transparent ? pass_.transparent : pass_.opaque).push_back(std::move(item));
}

// The item points at the renderer, its material and the skin's palette without copying them, so
// the renderer must stay alive and in place while the pass's lists are in use.
void ViewCollector::add(const MeshRenderer& r) {
    DrawItem item;
    item.mesh = r.meshData();
    item.model = r.localToWorld();
    item.material = &r.material;
    item.texture = r.material.texture;
    item.layer = r.gameObject().layer();
    item.source = &r;
    if (item.mesh && !item.mesh->skinWeights.empty())
        if (const auto* skin = r.getComponent<SkinnedMesh>(); skin && skin->isActiveAndEnabled()) item.joints = &skin->palette();
    push(std::move(item), r.worldBounds(), r.material.transparent());
}

// The source stays unset, which is how collectDepth tells a batch from a renderer's draw. Batches
// always join the opaque list.
void ViewCollector::add(const StaticBatcher::Batch& b) {
    DrawItem item;
    item.mesh = b.mesh;
    item.material = &b.material;
    item.layer = b.layer;
    push(std::move(item), b.bounds, false);
}

void ViewCollector::finish() {
    std::sort(pass_.opaque.begin(), pass_.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.materialKey != b.materialKey) return a.materialKey < b.materialKey;
        return a.viewDepth < b.viewDepth;
    });
    // Stable, so transparent draws at the same depth keep the order they were added in and do not
    // swap over one another from frame to frame.
    std::stable_sort(pass_.transparent.begin(), pass_.transparent.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.viewDepth > b.viewDepth; });
}

void collectDepth(ViewPass& pass, const Frustum& frustum, LayerMask mask,
                  const std::vector<StaticBatcher::Batch>& occluders) {
    pass.depth.clear();
    for (const StaticBatcher::Batch& b : occluders) {
        // The occluders have not been through a ViewCollector, so the mask and the frustum are
        // applied here; the opaque draws below have already passed both.
        if (!mask.contains(b.layer) || !frustum.intersects(b.bounds)) continue;
        DrawItem item;
        item.mesh = b.mesh;
        item.material = &b.material;
        item.layer = b.layer;
        item.bounds = b.bounds;
        item.viewDepth = pass.view.multiplyPoint3x4(b.bounds.center()).z;
        pass.depth.push_back(std::move(item));
    }
    for (DrawItem& item : pass.opaque) {
        if (!item.source) continue; // a material batch: its occluder is in the list already
        // Flagging a draw and listing an occluder for it exclude each other, so its depth has one
        // origin. A box whose longest side is 0.5 m has an extent of 0.25, below SmallDrawExtent,
        // and is flagged.
        Vector3 e = item.bounds.extents();
        // A skinned draw bends its mesh as it is shaded: it lays its depth down then.
        if (std::max(e.x, std::max(e.y, e.z)) < SmallDrawExtent || item.material->alphaCutoff > 0 || item.joints) {
            item.writesDepthWhenShaded = true;
            continue;
        }
        DrawItem occluder;
        occluder.mesh = item.mesh;
        occluder.model = item.model;
        occluder.material = item.material;
        occluder.layer = item.layer;
        occluder.bounds = item.bounds;
        occluder.viewDepth = item.viewDepth;
        occluder.source = item.source;
        pass.depth.push_back(std::move(occluder));
    }
    // Nearest first, so that what lies behind can fail the depth test early.
    std::sort(pass.depth.begin(), pass.depth.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.viewDepth < b.viewDepth; });
}

namespace {

LightData lightData(const Light& l, double time) {
    LightData d;
    d.type = static_cast<int>(l.type);
    d.position = l.transform().position();
    d.direction = l.transform().forward();
    d.color = l.color * l.intensityAt(time);
    // The floor keeps the division by the squared range in strengthAt away from zero.
    d.range = std::max(l.range, 0.01f);
    // The clamp keeps the half angle below 90 degrees, so its cosine stays positive. A 60 degree
    // spot has a half angle of 30, giving cosOuter 0.866 and, at 24 degrees, cosInner 0.914. Other
    // types get -1, which no direction falls below.
    float half = Mathf::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f * Mathf::Deg2Rad;
    d.cosOuter = l.type == LightType::Spot ? std::cos(half) : -1.0f;
    // A soft edge over the outer fifth of the cone.
    d.cosInner = l.type == LightType::Spot ? std::cos(half * 0.8f) : -1.0f;
    return d;
}

bool reaches(const LightData& d, const Frustum& f) {
    // The box encloses the light's full range in all directions, so a spot light is kept even when
    // its cone points away from the view.
    Bounds b{d.position - Vector3(d.range, d.range, d.range), d.position + Vector3(d.range, d.range, d.range)};
    return f.intersects(b);
}

} // namespace

Lighting gatherLighting(const std::vector<const Light*>& lights, const RenderEnvironment* env, const Frustum& frustum,
                        Vector3 eye, double time) {
    Lighting out;
    if (env) {
        out.ambient = env->ambientColor;
        out.fog = env->fog && env->fogDensity > 0;
        out.fogColor = env->fogColor;
        out.fogDensity = env->fogDensity;
    }
    std::vector<std::pair<float, LightData>> local;
    // Below any black light's power of 0, so even a directional light that is dark at this moment
    // sets hasDirectional. On a tie the earlier light stays.
    float strongest = -1;
    for (const Light* l : lights) {
        LightData d = lightData(*l, time);
        if (l->type == LightType::Directional) {
            float power = d.color.r + d.color.g + d.color.b;
            if (power > strongest) {
                strongest = power;
                out.hasDirectional = true;
                out.directional = d;
            }
            continue;
        }
        if (!reaches(d, frustum)) continue;
        // The key is the distance from the eye to the edge of the light's range, negative inside
        // it. A light 10 m away with range 8 gives 2 and comes before one 5 m away with range 1,
        // which gives 4.
        local.emplace_back(Vector3::distance(eye, d.position) - d.range, d);
    }
    std::stable_sort(local.begin(), local.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Lights beyond the limit are dropped for the whole pass, so assignLights cannot pick them
    // even for a draw right beside them.
    for (std::size_t i = 0; i < local.size() && i < static_cast<std::size_t>(MaxPointLights); ++i)
        out.lights.push_back(local[i].second);
    return out;
}

void applyColorEffect(const ColorEffect& c, PostSettings& p) {
    p.colorEffect = true;
    p.colorKind = static_cast<int>(c.effect);
    p.strength = Mathf::clamp01(c.strength);
    p.contrast = c.contrast;
    p.brightness = c.brightness;
    p.colorTint = c.tint;
}

namespace {

// How strongly a light lights the nearest point of the bounds, with the shader's falloff; 0 out of range.
float strengthAt(const LightData& light, const Bounds& b) {
    // Clamping the light's position to the box gives the nearest point; a light inside the box is
    // its own nearest point, at distance 0.
    Vector3 nearest = Vector3::min(Vector3::max(light.position, b.min), b.max);
    float d2 = (nearest - light.position).sqrMagnitude();
    // Falls from 1 at the light to 0 at its range. For a white light of range 10 at 5 m, d2 is 25
    // and the window 0.75, so the result is 3 * 0.5625 / 26, about 0.065.
    float window = 1.0f - d2 / (light.range * light.range);
    if (window <= 0) return 0;
    return (light.color.r + light.color.g + light.color.b) * window * window / (1.0f + d2);
}

} // namespace

void lightByProbes(ViewPass& pass, const LightProbeGrid& grid) {
    for (std::vector<DrawItem>* list : {&pass.opaque, &pass.transparent})
        for (DrawItem& item : *list) {
            // Draws with a light map, an unlit material or a texture of their own are passed over
            // and keep their probe fields as they were.
            if (!item.material->lightMap.empty() || item.material->unlit || !item.texture.empty()) continue;
            // One sample serves the whole draw, so a large object is lit evenly by the probes even
            // where the grid varies across it.
            std::array<Vector3, 9> terms = irradianceTerms(grid.sample(item.bounds.center()));
            std::copy(terms.begin(), terms.end(), item.probe);
            item.probeLit = true;
        }
}

void assignLights(ViewPass& pass) {
    const std::vector<LightData>& lights = pass.lighting.lights;
    for (auto* list : {&pass.opaque, &pass.transparent})
        for (DrawItem& item : *list) {
            // Runs parallel to item.lights, in falling order, with lightCount entries in use.
            float best[MaxLightsPerDraw] = {};
            item.lightCount = 0;
            for (std::size_t i = 0; i < lights.size(); ++i) {
                float s = strengthAt(lights[i], item.bounds);
                if (s <= 0) continue;
                // Insert into the short list, strongest first.
                int at = item.lightCount;
                while (at > 0 && best[at - 1] < s) --at;
                // The list is full and this light is no stronger than its weakest entry.
                if (at >= MaxLightsPerDraw) continue;
                // The slot the shift may overwrite: the first free one, or the weakest entry when
                // the list is full. With room for two, strengths arriving as 2, 5, 3 give 2, then
                // 5 2, then 5 3.
                int last = std::min(item.lightCount, MaxLightsPerDraw - 1);
                for (int k = last; k > at; --k) {
                    best[k] = best[k - 1];
                    item.lights[k] = item.lights[k - 1];
                }
                best[at] = s;
                // An index into pass.lighting.lights, so that list must not be reordered or
                // shortened afterwards.
                item.lights[at] = static_cast<uint8_t>(i);
                item.lightCount = std::min(item.lightCount + 1, MaxLightsPerDraw);
            }
        }
}

PostSettings postSettingsOf(const Camera& camera, int frame) {
    PostSettings p;
    if (const auto* c = camera.getComponent<ColorEffect>(); c && c->active()) applyColorEffect(*c, p);
    if (const auto* g = camera.getComponent<FilmGrain>(); g && g->isActiveAndEnabled()) {
        // The vignette shares this switch, so it also works with a grain strength of zero.
        p.grain = g->grainStrength > 0 || g->vignetteStrength > 0;
        p.grainStrength = g->grainStrength;
        p.vignetteStrength = g->vignetteStrength;
        // Without animate, the component's own index and offset hold the pattern still.
        p.frameIndex = g->animate ? frame : g->frameIndex;
        // A new offset every frame so the grain crawls instead of sitting on the picture.
        p.frameOffset = g->animate ? Vector2(std::fmod(static_cast<float>(frame) * 0.6180339f, 1.0f),
                                             std::fmod(static_cast<float>(frame) * 0.7548776f, 1.0f))
                                   : g->frameOffset;
    }
    if (const auto* r = camera.getComponent<RippleEffect>(); r && r->isActiveAndEnabled() && r->amount > 0) {
        p.ripple = Mathf::clamp01(r->amount);
        p.rippleCenter = r->center;
        p.rippleFrequency = r->frequency;
        p.rippleSpeed = r->speed;
    }
    if (const auto* f = camera.getComponent<ScreenFade>(); f && f->isActiveAndEnabled() && f->amount > 0) {
        p.fade = Mathf::clamp01(f->amount);
        p.fadeColor = f->color;
    }
    return p;
}

namespace {

// The pixels of a target of the given size that a box covers, seen through viewProjection, with a margin
// for filtering at the edge; false when part of the box is at or behind the eye (then it may cover
// anything) or when it covers none of the view.
bool coveredPixels(const Bounds& b, const Matrix4& viewProjection, int width, int height, int out[4]) {
    float lo[2] = {1, 1}, hi[2] = {-1, -1};
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of the corner number choose min or max per axis: corner 5 is max x, min
        // y, max z.
        Vector4 c = viewProjection * Vector4(corner & 1 ? b.max.x : b.min.x, corner & 2 ? b.max.y : b.min.y,
                                             corner & 4 ? b.max.z : b.min.z, 1.0f);
        // Dividing by a w at or below zero would put the corner at a meaningless place on screen,
        // so no rectangle can be given.
        if (c.w <= 1e-4f) return false;
        const float ndc[2] = {c.x / c.w, c.y / c.w};
        for (int k = 0; k < 2; ++k) {
            lo[k] = std::min(lo[k], ndc[k]);
            hi[k] = std::max(hi[k], ndc[k]);
        }
    }
    const int size[2] = {width, height};
    for (int k = 0; k < 2; ++k) {
        // Maps -1..1 to pixels and widens by two on each side: on a width of 800, -0.5 to 0.5 is
        // 200 to 600, so the result starts at 198 and is 404 wide.
        int first = static_cast<int>(std::floor((std::max(lo[k], -1.0f) * 0.5f + 0.5f) * static_cast<float>(size[k]))) - 2;
        int last = static_cast<int>(std::ceil((std::min(hi[k], 1.0f) * 0.5f + 0.5f) * static_cast<float>(size[k]))) + 2;
        first = std::max(first, 0);
        last = std::min(last, size[k]);
        if (last <= first) return false;
        out[k] = first;
        out[k + 2] = last - first;
    }
    return true;
}

} // namespace

Frustum cullingFrustum(const ViewPass& pass) {
    Matrix4 viewProjection = pass.viewProjection;
    if (pass.hasScissor && pass.viewport[2] > 0 && pass.viewport[3] > 0) {
        // Narrow the frustum's sides to the scissor: the crop maps the scissor's part of the view to all of it.
        Matrix4 crop;
        const int* s = pass.scissor;
        const int* v = pass.viewport;
        for (int k = 0; k < 2; ++k) {
            float lo = static_cast<float>(s[k] - v[k]) / static_cast<float>(v[k + 2]) * 2 - 1;
            float hi = static_cast<float>(s[k] + s[k + 2] - v[k]) / static_cast<float>(v[k + 2]) * 2 - 1;
            // Stretches lo..hi to -1..1. A scissor over the right half of the viewport has lo 0
            // and hi 1, so the scale is 2 and the offset -1. The offset sits in the column
            // multiplied by w, so it survives the perspective division as a plain shift.
            crop.at(k, k) = 2 / std::max(hi - lo, 1e-6f);
            crop.at(k, 3) = -(hi + lo) / std::max(hi - lo, 1e-6f);
        }
        viewProjection = crop * viewProjection;
    }
    Frustum frustum = Frustum::fromMatrix(viewProjection);
    // Applied after the crop, so the near plane is the mirror's own and objects between the
    // reflected eye and the glass are culled.
    if (pass.hasClipPlane)
        frustum = frustum.withNearPlane(Plane{{pass.clipPlane.x, pass.clipPlane.y, pass.clipPlane.z}, pass.clipPlane.w});
    return frustum;
}

ViewPass mirrorPass(const ViewPass& cameraPass, const PlanarMirror& mirror, const Plane& plane, const Bounds& glass) {
    ViewPass pass;
    pass.kind = PassKind::Mirror;
    pass.camera = cameraPass.camera;
    // Both ids are in the name, so two cameras looking into one mirror render to separate
    // textures.
    pass.target = "mirror:" + std::to_string(mirror.instanceId()) + ":" +
                  std::to_string(cameraPass.camera ? cameraPass.camera->instanceId() : 0);
    // The mirror can only lower the resolution: a scale of 0.5 on a 1920 wide viewport at render
    // scale 1 gives 960. The limits below keep a tiny viewport at one pixel or more.
    float scale = Mathf::clamp(mirror.resolutionScale, 0.05f, 1.0f) * cameraPass.renderScale;
    pass.targetWidth = std::max(1, static_cast<int>(static_cast<float>(cameraPass.viewport[2]) * scale));
    pass.targetHeight = std::max(1, static_cast<int>(static_cast<float>(cameraPass.viewport[3]) * scale));
    pass.viewport[2] = pass.targetWidth;
    pass.viewport[3] = pass.targetHeight;
    Matrix4 reflection = Matrix4::reflection(plane.normal, -plane.d);
    // World points are reflected first and then seen by the unchanged camera, which is why the
    // projection can be reused as it is.
    pass.view = cameraPass.view * reflection;
    pass.projection = cameraPass.projection;
    pass.viewProjection = pass.projection * pass.view;
    pass.eye = reflection.multiplyPoint3x4(cameraPass.eye);
    pass.clearColor = cameraPass.clearColor;
    // A reflection turns every triangle's winding around, so front and back faces would be
    // confused without this.
    pass.flipWinding = true;
    pass.hasClipPlane = true;
    pass.clipPlane = {plane.normal.x, plane.normal.y, plane.normal.z, plane.d};
    // A point on the mirror's plane is where it was, so the glass covers the same part of the reflected
    // view as of the camera's: only that part of the texture is ever read.
    pass.hasScissor = coveredPixels(glass, cameraPass.viewProjection, pass.targetWidth, pass.targetHeight, pass.scissor);
    return pass;
}

} // namespace engine
