#pragma once
// How a surface looks: a base colour, optionally overlaid with a procedural pattern the shader computes from
// world position (merged geometry keeps its pattern), or times a picture on the mesh's uv (models), and for
// static model surfaces their baked light.
#include <cstdint>
#include <string>

#include "engine/core/Color.hpp"
#include "engine/data/Codec.hpp"

namespace engine {

template <typename T> class TypeBuilder;

enum class SurfacePattern { None, Wood, Plaster, Wallpaper, Fabric, Metal, Tiles, Checker };

struct Material {
    static void reflect(TypeBuilder<Material>& t);

    Color color{0.8f, 0.8f, 0.8f, 1.0f};
    Color emission{0, 0, 0, 1};
    SurfacePattern pattern = SurfacePattern::None;
    // The pattern's second colour (grain, stripes, grout).
    Color patternColor{0.5f, 0.5f, 0.5f, 1.0f};
    // Pattern repeats per metre.
    float patternScale = 1.0f;
    // 0 dull, 1 polished: the strength and tightness of highlights.
    float smoothness = 0.2f;
    bool unlit = false;
    bool doubleSided = false;
    // A render texture (a camera's target) shown over the surface; empty for none.
    std::string texture;
    // A picture (TextureSources name) multiplying the colour, on the mesh's uv; empty for none.
    std::string baseMap;
    // The baked light of a static surface (TextureSources name), on the mesh's second uv, times
    // lightMapScale; it replaces the ambient and probe light. Empty: not light-mapped.
    std::string lightMap;
    float lightMapScale = 1.0f;
    // Above 0: pixels whose base alpha (colour times picture) is below it are not drawn.
    float alphaCutoff = 0.0f;

    bool transparent() const { return color.a < 0.999f; }
    bool operator==(const Material&) const = default;
};

// Equal for equal materials; draws are grouped by it so state changes stay few.
uint64_t materialHash(const Material& m);

} // namespace engine

VITRAK_ENUM_NAMES(engine::SurfacePattern, {{"None", 0}, {"Wood", 1}, {"Plaster", 2}, {"Wallpaper", 3},
                                           {"Fabric", 4}, {"Metal", 5}, {"Tiles", 6}, {"Checker", 7}});
