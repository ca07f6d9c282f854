// Field tables and small behaviour of the render module's components.
#include <cmath>
#include <cstdio>
#include <mutex>

#include "engine/data/Reflection.hpp"
#include "engine/render/CameraTarget.hpp"
#include "engine/render/Crosshair.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/LightProbes.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/anim/ModelClips.hpp"
#include "engine/render/Model.hpp"
#include "engine/render/PlanarMirror.hpp"
#include "engine/render/PostEffects.hpp"
#include "engine/render/RenderEnvironment.hpp"
#include "engine/render/RenderTypes.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Transform.hpp"

namespace engine {

// Resolves a mesh name to its data while the scene is being read, so a wrong name is reported
// there. The code relies on ctx.fail not returning: what follows each call uses the value that was
// just checked.
void FieldCodec<MeshHandle>::read(const nlohmann::json& v, MeshHandle& out, ReadContext& ctx) {
    if (!v.is_string()) ctx.fail("expected a mesh name");
    const std::string& name = v.get_ref<const std::string&>();
    // A model's mesh: "<file>#<mesh>.<primitive>", as Model names the meshes it builds.
    std::size_t hash = name.find('#');
    if (hash != std::string::npos) {
        unsigned meshIndex = 0, primitive = 0;
        char end = 0;
        // The trailing %c catches anything after the second number. "3.1" converts two items and
        // is accepted, "3.1x" converts three and "3" only one, so both are refused.
        if (std::sscanf(name.c_str() + hash + 1, "%u.%u%c", &meshIndex, &primitive, &end) != 2)
            ctx.fail("\"" + name + "\" is not \"<model file>#<mesh>.<primitive>\"");
        std::shared_ptr<const GltfModel> model;
        try {
            model = Model::load(name.substr(0, hash));
        } catch (const LoadError& e) {
            ctx.fail(e.what());
        }
        // The mesh index is tested first, since the second test uses it to reach the primitives.
        if (meshIndex >= model->meshes.size() || primitive >= model->meshes[meshIndex].primitives.size())
            ctx.fail("\"" + name + "\": the model has no such mesh");
        out = {name, model->meshes[meshIndex].primitives[primitive].mesh};
        return;
    }
    MeshPtr mesh = Meshes::byName(name);
    if (!mesh) {
        std::string known;
        for (const std::string& n : Meshes::names()) known += (known.empty() ? "" : ", ") + n;
        ctx.fail("unknown mesh \"" + name + "\" (built-in meshes: " + known + ")");
    }
    out = {name, mesh};
}

void MeshRenderer::reflect(TypeBuilder<MeshRenderer>& t) {
    t.base<Component>();
    t.field("mesh", &MeshRenderer::mesh);
    t.field("material", &MeshRenderer::material);
    t.field("isStatic", &MeshRenderer::isStatic);
}

// A handle may carry a name without data, as the default "Cube" does; the built-in is then looked
// up at each call. The result is null when the name is no built-in either, so callers have to
// check.
MeshPtr MeshRenderer::meshData() const {
    if (mesh.mesh) return mesh.mesh;
    return Meshes::byName(mesh.name);
}

// The name is emptied along with the change, so the previous mesh's name is neither saved nor
// looked up in its place. A null mesh therefore leaves the renderer with nothing to draw.
void MeshRenderer::setMesh(MeshPtr custom) { mesh = {"", std::move(custom)}; }
// An unknown name raises no error here, unlike in a scene file: the handle keeps the name with a
// null mesh.
void MeshRenderer::setMesh(const std::string& builtinName) { mesh = {builtinName, Meshes::byName(builtinName)}; }

Matrix4 MeshRenderer::localToWorld() const {
    // Composed down the hierarchy so non-uniform parent scales come out as the transform applies them.
    Matrix4 m;
    // Walks from this object up to the root, putting each ancestor's matrix on the left. For a
    // root A with child B and grandchild C the product is A * B * C, so a point goes through C's
    // transform first.
    for (const Transform* t = &transform(); t; t = t->parent())
        m = Matrix4::trs(t->localPosition(), t->localRotation(), t->localScale()) * m;
    return m;
}

Bounds MeshRenderer::worldBounds() const {
    MeshPtr m = meshData();
    // Without a mesh the box shrinks to a point at the object's position.
    if (!m) return {transform().position(), transform().position()};
    Bounds rest = m->bounds();
    // A skinned mesh leaves its bind pose's box as its joints move: it is culled by a box twice the size.
    if (!m->skinWeights.empty()) rest = Bounds{rest.center() - rest.extents() * 2.0f, rest.center() + rest.extents() * 2.0f};
    return rest.transformed(localToWorld());
}

void Light::reflect(TypeBuilder<Light>& t) {
    t.base<Component>();
    t.field("type", &Light::type);
    t.field("color", &Light::color);
    t.field("intensity", &Light::intensity);
    t.field("range", &Light::range);
    t.field("spotAngle", &Light::spotAngle);
    t.field("flicker", &Light::flicker);
    t.field("flickerAmount", &Light::flickerAmount);
    t.field("flickerSpeed", &Light::flickerSpeed);
}

namespace {
// Mixes the bits of n so that neighbouring inputs give unrelated results, the same for the same n.
// The low 24 bits are kept because a float holds them exactly; the result runs from 0 to 1, both
// included.
float hash01(uint64_t n) {
    n ^= n >> 33;
    n *= 0xff51afd7ed558ccdULL;
    n ^= n >> 33;
    n *= 0xc4ceb9fe1a85ec53ULL;
    n ^= n >> 33;
    return static_cast<float>(n & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}
} // namespace

// Depends only on the time and the light's id, with no state kept between calls, so asking twice
// for one moment gives the same answer.
float Light::intensityAt(double time) const {
    if (!flicker || flickerSpeed <= 0) return intensity;
    // Smoothed value noise: a new random level flickerSpeed times a second, eased between.
    double x = time * flickerSpeed;
    // The whole part picks the noise cell and the fraction is the place within it: at time 0.3125
    // and speed 8, x is 2.5, so cell 2 and f 0.5.
    double cell = std::floor(x);
    float f = static_cast<float>(x - cell);
    // The multiplier sets the lights' seeds far apart. With bare ids, two lights with neighbouring
    // ids would run through the same levels one cell apart.
    uint64_t seed = instanceId() * 0x9E3779B97F4A7C15ULL;
    // The level b of one cell is the level a of the next, so the curve has no jump where cells
    // meet.
    float a = hash01(seed + static_cast<uint64_t>(cell)), b = hash01(seed + static_cast<uint64_t>(cell) + 1);
    // Eases with zero slope at both ends, so the light does not change pace abruptly at a cell's
    // edge. An f of 0.25 gives 0.0625 * 2.5 = 0.156, and 0.5 gives 0.5.
    float s = f * f * (3 - 2 * f);
    float n = a + (b - a) * s;
    // Mostly steady with sudden dips: the noise is squared so low levels are rare.
    return intensity * (1.0f - Mathf::clamp01(flickerAmount) * n * n);
}

void RenderEnvironment::reflect(TypeBuilder<RenderEnvironment>& t) {
    t.base<Component>();
    t.field("ambientColor", &RenderEnvironment::ambientColor);
    t.field("fog", &RenderEnvironment::fog);
    t.field("fogColor", &RenderEnvironment::fogColor);
    t.field("fogDensity", &RenderEnvironment::fogDensity);
    t.field("lightProbes", &RenderEnvironment::lightProbes);
    t.afterRead(&RenderEnvironment::afterRead);
}

void RenderEnvironment::setLightProbes(const std::string& path) {
    // Loaded before the name is stored: if load throws, the grid and the name both stay as they
    // were. An empty path drops the grid.
    grid_ = path.empty() ? nullptr : LightProbeGrid::load(path);
    lightProbes = path;
}

// Reading the field only stores the path's text, so the grid itself is loaded here, and a failure
// becomes an error of the scene being read.
void RenderEnvironment::afterRead(ReadContext& ctx) {
    try {
        setLightProbes(lightProbes);
    } catch (const LoadError& e) {
        ctx.fail(e.what());
    }
}

void CameraTarget::reflect(TypeBuilder<CameraTarget>& t) {
    t.base<Component>();
    t.field("texture", &CameraTarget::texture);
    t.field("width", &CameraTarget::width);
    t.field("height", &CameraTarget::height);
}

void PlanarMirror::reflect(TypeBuilder<PlanarMirror>& t) {
    t.base<Component>();
    t.field("localNormal", &PlanarMirror::localNormal);
    t.field("cullingMask", &PlanarMirror::cullingMask);
    t.field("resolutionScale", &PlanarMirror::resolutionScale);
    t.field("tint", &PlanarMirror::tint);
}

// Only the rotation is applied, so the object's scale has no influence, and localNormal need not
// have unit length.
Vector3 PlanarMirror::worldNormal() const { return (transform().rotation() * localNormal).normalized(); }

// The plane passes through the object's position, so the mirror's surface has to contain its local
// origin, as the built-in quad does. At (0, 0, 5) with normal (0, 0, -1), d is 5: a point at z 5
// gives 0 and one in front at z 3 gives 2.
Plane PlanarMirror::worldPlane() const {
    Vector3 n = worldNormal();
    return {n, -Vector3::dot(n, transform().position())};
}

void ColorEffect::reflect(TypeBuilder<ColorEffect>& t) {
    t.base<Component>();
    t.field("on", &ColorEffect::on);
    t.field("effect", &ColorEffect::effect);
    t.field("strength", &ColorEffect::strength);
    t.field("contrast", &ColorEffect::contrast);
    t.field("brightness", &ColorEffect::brightness);
    t.field("tint", &ColorEffect::tint);
    t.field("carryToViewsAbove", &ColorEffect::carryToViewsAbove);
    // These names are the ones reflection knows the methods by; they differ from the C++ names in
    // their capital.
    t.method("EnableComponent", &ColorEffect::enableComponent);
    t.method("DisableComponent", &ColorEffect::disableComponent);
}

void FilmGrain::reflect(TypeBuilder<FilmGrain>& t) {
    t.base<Component>();
    t.field("frameIndex", &FilmGrain::frameIndex);
    t.field("frameOffset", &FilmGrain::frameOffset);
    t.field("grainStrength", &FilmGrain::grainStrength);
    t.field("vignetteStrength", &FilmGrain::vignetteStrength);
    t.field("animate", &FilmGrain::animate);
}

void RippleEffect::reflect(TypeBuilder<RippleEffect>& t) {
    t.base<Component>();
    t.field("amount", &RippleEffect::amount);
    t.field("center", &RippleEffect::center);
    t.field("frequency", &RippleEffect::frequency);
    t.field("speed", &RippleEffect::speed);
}

void ScreenFade::reflect(TypeBuilder<ScreenFade>& t) {
    t.base<Component>();
    t.field("color", &ScreenFade::color);
    t.field("amount", &ScreenFade::amount);
}

void Crosshair::reflect(TypeBuilder<Crosshair>& t) {
    t.base<Component>();
    t.field("size", &Crosshair::size);
    t.field("thickness", &Crosshair::thickness);
    t.field("dotSize", &Crosshair::dotSize);
    t.field("color", &Crosshair::color);
}

// May be called repeatedly and from several threads: the first call registers, and calls made
// meanwhile wait for it to finish. If registration throws, the next call runs it again.
void registerRenderTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        TypeRegistry::registerEngineTypes();
        TypeRegistry::add<Material>("Material");
        TypeRegistry::add<MeshRenderer>("MeshRenderer");
        TypeRegistry::add<Light>("Light");
        TypeRegistry::add<RenderEnvironment>("RenderEnvironment");
        TypeRegistry::add<CameraTarget>("CameraTarget");
        TypeRegistry::add<PlanarMirror>("PlanarMirror");
        TypeRegistry::add<ColorEffect>("ColorEffect");
        TypeRegistry::add<FilmGrain>("FilmGrain");
        TypeRegistry::add<RippleEffect>("RippleEffect");
        TypeRegistry::add<ScreenFade>("ScreenFade");
        TypeRegistry::add<Crosshair>("Crosshair");
        TypeRegistry::add<Model>("Model");
        // Lets the animation code fetch clips from model files by name without knowing how they
        // are loaded. The lambda returns a copy of the clip, which stays valid after the model it
        // was found in is released.
        setModelClipSource([](const std::string& file, const std::string& animation) {
            std::shared_ptr<const GltfModel> model = Model::load(file);
            const AnimationClip* clip = model->findAnimation(animation);
            if (!clip) throw LoadError(file, "/animations", "no animation \"" + animation + "\"");
            return *clip;
        });
    });
}

} // namespace engine
