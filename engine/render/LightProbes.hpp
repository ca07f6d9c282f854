#pragma once
// Baked light for what moves: a grid of probes, each the incoming radiance around a point as L2 spherical
// harmonics (9 real coefficients per channel, in the standard basis order, not convolved), read from
// content/art/<world>_probes.json and sampled between probes at a draw's centre.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.hpp"
#include "engine/core/Vector.hpp"

namespace engine {

// R0..R8, G0..G8, B0..B8.
using ProbeCoefficients = std::array<float, 27>;

class LightProbeGrid {
public:
    Vector3 origin;
    Vector3 spacing{1, 1, 1};
    int counts[3] = {0, 0, 0};
    // x fastest, then y, then z.
    std::vector<ProbeCoefficients> probes;

    // Trilinear between the eight probes around p; outside the grid, the nearest face's.
    ProbeCoefficients sample(Vector3 p) const;

    // Reads a grid document. A LoadError names `file` and the part at fault.
    static LightProbeGrid parse(const std::string& text, const std::string& file);
    // The grid a content path names, read once and kept; a LoadError when missing or broken.
    static std::shared_ptr<const LightProbeGrid> load(const std::string& path);
};

// What the shader takes: per coefficient, the three channels times the basis constant and the cosine
// lobe's share over pi, so that the sum over the basis at a normal is the diffuse light (irradiance / pi).
std::array<Vector3, 9> irradianceTerms(const ProbeCoefficients& radiance);
// The diffuse light (irradiance / pi) that coefficients give a surface facing n (unit length), never
// below zero: the shader's sum, on the CPU.
Color probeIrradiance(const ProbeCoefficients& radiance, Vector3 n);

} // namespace engine
