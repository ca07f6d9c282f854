/*
 * Copies a block of film-grain and vignette values into a shader through parameters addressed by
 * name. Apply pushes the block through the ShaderParameters interface, and FilmGrainShader maps
 * each name to a field of the renderer's grain settings. The strings in Apply and in the setters
 * must agree, because an unknown name is only logged and its value dropped.
 */
#include "game/effects/ConstantBufferVariable.hpp"

#include "engine/core/Log.hpp"
#include "engine/render/PostEffects.hpp"

void ConstantBufferVariable::reflect(engine::TypeBuilder<ConstantBufferVariable>& t) {
    t.field("FrameIndex", &ConstantBufferVariable::FrameIndex);
    t.field("FrameOffset", &ConstantBufferVariable::FrameOffset);
    t.field("GrainStrange", &ConstantBufferVariable::GrainStrange);
    t.field("VignetteStrange", &ConstantBufferVariable::VignetteStrange);
}

void ConstantBufferVariable::Apply(ShaderParameters& shader, const ConstantBufferVariable& buffer) {
    shader.SetInt("FrameIndex", buffer.FrameIndex);
    shader.SetVector("FrameOffset", {buffer.FrameOffset.x, buffer.FrameOffset.y, 0.0f, 0.0f});
    shader.SetFloat("GrainStrange", buffer.GrainStrange);
    shader.SetFloat("VignetteStrange", buffer.VignetteStrange);
}

void FilmGrainShader::SetInt(const std::string& name, int32_t value) {
    if (name != "FrameIndex") {
        engine::Log::warningf("FilmGrainShader: no integer parameter \"", name, "\"");
        return;
    }
    grain_.frameIndex = value;
    grain_.animate = false;
}

void FilmGrainShader::SetVector(const std::string& name, engine::Vector4 value) {
    if (name != "FrameOffset") {
        engine::Log::warningf("FilmGrainShader: no vector parameter \"", name, "\"");
        return;
    }
    // Takes x and y alone; the two zeros that Apply adds are dropped.
    grain_.frameOffset = {value.x, value.y};
    grain_.animate = false;
}

void FilmGrainShader::SetFloat(const std::string& name, float value) {
    // The strengths leave `animate` as it was, unlike the frame index and offset, which switch it
    // off.
    if (name == "GrainStrange") grain_.grainStrength = value;
    else if (name == "VignetteStrange") grain_.vignetteStrength = value;
    else engine::Log::warningf("FilmGrainShader: no float parameter \"", name, "\"");
}
