#pragma once
// The parameter block of the film-grain and vignette pass, and the one operation that hands its four
// values to a shader's parameters by name: "FrameIndex", "FrameOffset" (x, y, 0, 0), "GrainStrange" and
// "VignetteStrange", in that order.
#include <cstdint>
#include <string>

#include "engine/core/Vector.hpp"
#include "engine/data/Reflection.hpp"

namespace engine {
class FilmGrain;
}

// Parameters of a shader set by name.
class ShaderParameters {
public:
    virtual ~ShaderParameters() = default;
    virtual void SetInt(const std::string& name, int32_t value) = 0;
    virtual void SetVector(const std::string& name, engine::Vector4 value) = 0;
    virtual void SetFloat(const std::string& name, float value) = 0;
};

// The renderer's film-grain and vignette pass of one camera as a shader with those four parameters.
// Values set here replace the ones the renderer would otherwise animate itself.
class FilmGrainShader : public ShaderParameters {
public:
    explicit FilmGrainShader(engine::FilmGrain& grain) : grain_(grain) {}
    void SetInt(const std::string& name, int32_t value) override;
    void SetVector(const std::string& name, engine::Vector4 value) override;
    void SetFloat(const std::string& name, float value) override;

private:
    engine::FilmGrain& grain_;
};

struct ConstantBufferVariable {
    int32_t FrameIndex = 0;
    engine::Vector2 FrameOffset;
    float GrainStrange = 0.0f;
    float VignetteStrange = 0.0f;

    static void Apply(ShaderParameters& shader, const ConstantBufferVariable& buffer);

    static void reflect(engine::TypeBuilder<ConstantBufferVariable>& t);
};
