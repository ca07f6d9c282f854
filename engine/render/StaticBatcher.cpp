/*
 * Each update hashes the renderers into a signature and rebuilds everything when it differs from
 * the stored one. A rebuild groups the renderers by layer, region and material, merges each group
 * into a batch, then merges the same parts again into coarser occluders. Matrices are read only
 * during a rebuild and are not part of the signature; clear() forces a fresh one.
 */
#include "engine/render/StaticBatcher.hpp"

#include <cmath>

#include "engine/render/MeshRenderer.hpp"
#include "engine/scene/GameObject.hpp"

namespace engine {

namespace {

// The result depends on order, so the same renderers listed in another order also cause a rebuild.
uint64_t mix(uint64_t h, uint64_t v) { return h ^ (v + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2)); }

struct Region {
    int x, y, z;
    bool operator==(const Region&) const = default;
};

// Floor keeps regions equal in size across zero: with size 8, x = -1 falls in region -1 and x = 1
// in region 0, where truncation would put both in 0.
Region regionOf(Vector3 p, float size) {
    return {static_cast<int>(std::floor(p.x / size)), static_cast<int>(std::floor(p.y / size)),
            static_cast<int>(std::floor(p.z / size))};
}

} // namespace

void StaticBatcher::clear() {
    batches_.clear();
    occluders_.clear();
    built_ = false;
    signature_ = 0;
}

const std::vector<StaticBatcher::Batch>& StaticBatcher::update(const std::vector<const MeshRenderer*>& statics) {
    uint64_t sig = mix(0, statics.size());
    for (const MeshRenderer* r : statics) {
        MeshPtr mesh = r->meshData();
        sig = mix(sig, r->instanceId());
        // A missing mesh hashes as 0, so one that turns up later changes the signature.
        sig = mix(sig, mesh ? mesh->id() * 31 + mesh->version() : 0);
        sig = mix(sig, static_cast<uint64_t>(r->gameObject().layer()));
        sig = mix(sig, materialHash(r->material));
    }
    // built_ makes the first call rebuild even if the signature happens to equal its initial 0.
    if (!built_ || sig != signature_) {
        rebuild(statics);
        signature_ = sig;
        built_ = true;
    }
    return batches_;
}

void StaticBatcher::rebuild(const std::vector<const MeshRenderer*>& statics) {
    ++rebuilds_;
    struct Group {
        Material material;
        int layer;
        Region region;
        std::vector<std::pair<const Mesh*, Matrix4>> parts;
        // Holds a MeshPtr for each raw pointer in parts, so the meshes stay alive until they are
        // merged.
        std::vector<MeshPtr> keep;
    };
    std::vector<Group> groups;
    for (const MeshRenderer* r : statics) {
        MeshPtr mesh = r->meshData();
        if (!mesh) continue;
        int layer = r->gameObject().layer();
        Region region = regionOf(r->worldBounds().center(), regionSize);
        // Looked up afresh for each renderer, since emplace_back may move the groups and
        // invalidate earlier pointers.
        Group* g = nullptr;
        for (Group& candidate : groups)
            if (candidate.layer == layer && candidate.region == region && candidate.material == r->material) {
                g = &candidate;
                break;
            }
        if (!g) g = &groups.emplace_back(Group{r->material, layer, region, {}, {}});
        g->parts.emplace_back(mesh.get(), r->localToWorld());
        g->keep.push_back(mesh);
    }
    batches_.clear();
    for (Group& g : groups) {
        std::shared_ptr<Mesh> merged = Meshes::merge(g.parts);
        batches_.push_back({merged, g.material, g.layer, merged->bounds(), static_cast<int>(g.parts.size())});
    }
    // Occluders merge the groups again by layer, region and sidedness alone. The same parts under the same
    // matrices give the same vertices, so the depth they lay down is exactly what the batches shade at.
    std::vector<Group> occluding;
    // Two materials of the same sidedness in one region and layer make two batches but a single
    // occluder.
    for (const Group& g : groups) {
        Group* o = nullptr;
        for (Group& candidate : occluding)
            if (candidate.layer == g.layer && candidate.region == g.region &&
                candidate.material.doubleSided == g.material.doubleSided) {
                o = &candidate;
                break;
            }
        if (!o) {
            Material sided;
            sided.doubleSided = g.material.doubleSided;
            o = &occluding.emplace_back(Group{sided, g.layer, g.region, {}, {}});
        }
        o->parts.insert(o->parts.end(), g.parts.begin(), g.parts.end());
        o->keep.insert(o->keep.end(), g.keep.begin(), g.keep.end());
    }
    occluders_.clear();
    for (Group& o : occluding) {
        std::shared_ptr<Mesh> merged = Meshes::merge(o.parts);
        occluders_.push_back({merged, o.material, o.layer, merged->bounds(), static_cast<int>(o.parts.size())});
    }
}

} // namespace engine
