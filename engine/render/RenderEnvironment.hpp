#pragma once
// The scene's ambient light and fog. The first active one in the World is used; without one the view gets
// a dim ambient term and no fog.
#include <memory>
#include <string>

#include "engine/core/Color.hpp"
#include "engine/scene/Component.hpp"

namespace engine {

template <typename T> class TypeBuilder;
class LightProbeGrid;
class ReadContext;

class RenderEnvironment : public Component {
public:
    static void reflect(TypeBuilder<RenderEnvironment>& t);

    Color ambientColor{0.08f, 0.08f, 0.1f, 1.0f};
    bool fog = false;
    Color fogColor{0.02f, 0.02f, 0.03f, 1.0f};
    // Exponential-squared fog: visibility is exp(-(density * distance)^2).
    float fogDensity = 0.08f;
    // The world's baked probe grid ("art/house_real_probes.json"), read with the scene: what is not
    // light-mapped takes its ambient light from it instead of ambientColor. Empty for none.
    std::string lightProbes;

    // Null without a grid.
    const LightProbeGrid* probeGrid() const { return grid_.get(); }
    // Sets lightProbes and reads its grid (a LoadError when it is missing or broken).
    void setLightProbes(const std::string& path);

private:
    void afterRead(ReadContext& ctx);
    std::shared_ptr<const LightProbeGrid> grid_;
};

} // namespace engine
