#include "engine/render/gles/GlesRenderBackend.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.hpp"
#include "engine/render/FontAtlas.hpp"
#include "engine/render/gles/Shaders.hpp"

namespace engine {

namespace {

void setMatrix(GLint location, const Matrix4& m) { glUniformMatrix4fv(location, 1, GL_FALSE, m.m); }

void setNormalMatrix(GLint location, const Matrix4& model) {
    Matrix4 n = model.inverse().transposed();
    const float m3[9] = {n.m[0], n.m[1], n.m[2], n.m[4], n.m[5], n.m[6], n.m[8], n.m[9], n.m[10]};
    glUniformMatrix3fv(location, 1, GL_FALSE, m3);
}

float linear(float c) { return std::pow(std::max(c, 0.0f), 2.2f); }

// Surface colours go to the shader linear, so it does not convert them for every pixel.
void setLinear3(GLint location, Color c) { glUniform3f(location, linear(c.r), linear(c.g), linear(c.b)); }
void setColor3(GLint location, Color c) { glUniform3f(location, c.r, c.g, c.b); }

} // namespace

std::unique_ptr<GlesRenderBackend> GlesRenderBackend::create(std::string* error) {
    std::unique_ptr<GlesRenderBackend> backend(new GlesRenderBackend());
    if (!backend->init(error)) return nullptr;
    return backend;
}

bool GlesRenderBackend::init(std::string* error) {
    if (!surface_.build("surface", gl::shaders::surfaceVertex, gl::shaders::surfaceFragment, error)) return false;
    if (!post_.build("post", gl::shaders::postVertex, gl::shaders::postFragment, error)) return false;
    if (!ui_.build("interface", gl::shaders::uiVertex, gl::shaders::uiFragment, error)) return false;
    glGenVertexArrays(1, &emptyVao_);
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    const uint8_t texel[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    return true;
}

GlesRenderBackend::~GlesRenderBackend() {
    for (auto& [id, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [name, t] : targets_) release(t);
    for (auto& [atlas, f] : fonts_) glDeleteTextures(1, &f.texture);
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
    if (uiVao_) glDeleteVertexArrays(1, &uiVao_);
    if (uiVbo_) glDeleteBuffers(1, &uiVbo_);
    if (white_) glDeleteTextures(1, &white_);
}

GlesRenderBackend::GpuMesh& GlesRenderBackend::upload(const Mesh& mesh) {
    GpuMesh& g = meshes_[mesh.id()];
    g.lastUsed = frame_;
    if (g.vao && g.version == mesh.version()) return g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)), mesh.vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    glBindVertexArray(0);
    g.count = static_cast<GLsizei>(mesh.indices.size());
    g.version = mesh.version();
    return g;
}

void GlesRenderBackend::release(Target& t) {
    if (t.framebuffer) glDeleteFramebuffers(1, &t.framebuffer);
    if (t.color) glDeleteTextures(1, &t.color);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t = Target{};
}

GlesRenderBackend::Target& GlesRenderBackend::target(const std::string& name, int width, int height) {
    Target& t = targets_[name];
    t.lastUsed = frame_;
    if (t.framebuffer && t.width == width && t.height == height) return t;
    release(t);
    t.lastUsed = frame_;
    t.width = width;
    t.height = height;
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &t.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::errorf("render: texture \"", name, "\" (", width, "x", height, ") is not a complete framebuffer");
    return t;
}

void GlesRenderBackend::draw(const FrameDrawList& frame) {
    ++frame_;
    drawCalls_ = 0;
    width_ = frame.width;
    height_ = frame.height;
    glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebuffer_);
    glViewport(0, 0, frame.width, frame.height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const ViewPass& pass : frame.passes) drawPass(pass, frame.time);
    drawUi(frame.ui, frame.width, frame.height);
    glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebuffer_);
    if (frame_ % 60 == 0) evictUnused();
}

void GlesRenderBackend::drawPass(const ViewPass& pass, double time) {
    const int* vp = pass.viewport;
    bool toScreen = pass.target.empty();
    bool post = toScreen && pass.post.any();
    std::string currentTarget = pass.target;
    Target* sceneTarget = nullptr;
    if (!toScreen) {
        Target& t = target(pass.target, pass.targetWidth, pass.targetHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
        glViewport(vp[0], vp[1], vp[2], vp[3]);
    } else if (post) {
        currentTarget = "post:" + std::to_string(reinterpret_cast<uintptr_t>(pass.camera));
        sceneTarget = &target(currentTarget, vp[2], vp[3]);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget->framebuffer);
        glViewport(0, 0, vp[2], vp[3]);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebuffer_);
        glViewport(vp[0], vp[1], vp[2], vp[3]);
    }
    if (pass.clear) {
        glEnable(GL_SCISSOR_TEST);
        if (sceneTarget) glScissor(0, 0, vp[2], vp[3]);
        else glScissor(vp[0], vp[1], vp[2], vp[3]);
        glClearColor(pass.clearColor.r, pass.clearColor.g, pass.clearColor.b, 1.0f);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes wind outward faces clockwise as the viewer sees them; a reflection turns that round.
    glFrontFace(pass.flipWinding ? GL_CCW : GL_CW);
    surface_.use();
    setPassUniforms(pass);
    glUniform4f(surface_.uniform("uViewport"), static_cast<float>(sceneTarget ? 0 : vp[0]),
                static_cast<float>(sceneTarget ? 0 : vp[1]), static_cast<float>(vp[2]), static_cast<float>(vp[3]));
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    drawItems(pass.opaque, pass, currentTarget);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawItems(pass.transparent, pass, currentTarget);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    if (sceneTarget) composite(pass, *sceneTarget, time);
}

void GlesRenderBackend::setPassUniforms(const ViewPass& pass) {
    setMatrix(surface_.uniform("uViewProjection"), pass.viewProjection);
    glUniform3f(surface_.uniform("uEye"), pass.eye.x, pass.eye.y, pass.eye.z);
    const Lighting& l = pass.lighting;
    setLinear3(surface_.uniform("uAmbient"), l.ambient);
    glUniform1i(surface_.uniform("uHasDirectional"), l.hasDirectional ? 1 : 0);
    Vector3 dir = l.directional.direction.normalized();
    glUniform3f(surface_.uniform("uDirectionalDirection"), dir.x, dir.y, dir.z);
    setLinear3(surface_.uniform("uDirectionalColor"), l.directional.color);
    float posRange[MaxPointLights * 4] = {}, colorType[MaxPointLights * 4] = {}, dirOuter[MaxPointLights * 4] = {},
          inner[MaxPointLights] = {};
    int count = std::min(static_cast<int>(l.lights.size()), MaxPointLights);
    for (int i = 0; i < count; ++i) {
        const LightData& d = l.lights[static_cast<std::size_t>(i)];
        float* p = posRange + i * 4;
        p[0] = d.position.x, p[1] = d.position.y, p[2] = d.position.z, p[3] = d.range;
        float* c = colorType + i * 4;
        c[0] = linear(d.color.r), c[1] = linear(d.color.g), c[2] = linear(d.color.b), c[3] = static_cast<float>(d.type);
        Vector3 n = d.direction.normalized();
        float* o = dirOuter + i * 4;
        o[0] = n.x, o[1] = n.y, o[2] = n.z, o[3] = d.cosOuter;
        inner[i] = d.cosInner;
    }
    glUniform1i(surface_.uniform("uLightCount"), count);
    glUniform4fv(surface_.uniform("uLightPositionRange"), MaxPointLights, posRange);
    glUniform4fv(surface_.uniform("uLightColorType"), MaxPointLights, colorType);
    glUniform4fv(surface_.uniform("uLightDirectionOuter"), MaxPointLights, dirOuter);
    glUniform1fv(surface_.uniform("uLightInner"), MaxPointLights, inner);
    glUniform1i(surface_.uniform("uFog"), l.fog ? 1 : 0);
    setLinear3(surface_.uniform("uFogColor"), l.fogColor);
    glUniform1f(surface_.uniform("uFogDensity"), l.fogDensity);
    glUniform1i(surface_.uniform("uClip"), pass.hasClipPlane ? 1 : 0);
    glUniform4f(surface_.uniform("uClipPlane"), pass.clipPlane.x, pass.clipPlane.y, pass.clipPlane.z, pass.clipPlane.w);
    glUniform1i(surface_.uniform("uTexture"), 0);
}

void GlesRenderBackend::drawItems(const std::vector<DrawItem>& items, const ViewPass& pass,
                                  const std::string& currentTarget) {
    const Material* last = nullptr;
    for (const DrawItem& item : items) {
        if (item.material != last) {
            const Material& m = *item.material;
            glUniform4f(surface_.uniform("uColor"), linear(m.color.r), linear(m.color.g), linear(m.color.b), m.color.a);
            setLinear3(surface_.uniform("uEmission"), m.emission);
            setLinear3(surface_.uniform("uPatternColor"), m.patternColor);
            glUniform1i(surface_.uniform("uPattern"), static_cast<int>(m.pattern));
            glUniform1f(surface_.uniform("uPatternScale"), m.patternScale);
            glUniform1f(surface_.uniform("uSmoothness"), Mathf::clamp01(m.smoothness));
            glUniform1i(surface_.uniform("uUnlit"), m.unlit ? 1 : 0);
            if (m.doubleSided) glDisable(GL_CULL_FACE);
            else glEnable(GL_CULL_FACE);
            last = item.material;
        }
        drawItem(item, pass, currentTarget);
    }
}

void GlesRenderBackend::drawItem(const DrawItem& item, const ViewPass&, const std::string& currentTarget) {
    if (!item.mesh || item.mesh->indices.empty()) return;
    int mode = 0;
    if (!item.texture.empty() && item.texture != currentTarget) {
        auto it = targets_.find(item.texture);
        if (it != targets_.end() && it->second.color) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, it->second.color);
            mode = item.screenSpaceTexture ? 2 : 1;
        }
    }
    if (mode == 0) {
        // WebGL refuses a draw while a sampled unit holds the texture being drawn into, even one the
        // shader would not read: keep the blank texture there.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, white_);
    }
    glUniform1i(surface_.uniform("uTextureMode"), mode);
    if (mode) glUniform4f(surface_.uniform("uTint"), linear(item.tint.r), linear(item.tint.g), linear(item.tint.b), item.tint.a);
    setMatrix(surface_.uniform("uModel"), item.model);
    setNormalMatrix(surface_.uniform("uNormalMatrix"), item.model);
    GpuMesh& g = upload(*item.mesh);
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
    ++drawCalls_;
}

void GlesRenderBackend::composite(const ViewPass& pass, const Target& scene, double time) {
    const int* vp = pass.viewport;
    const PostSettings& p = pass.post;
    glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebuffer_);
    glViewport(vp[0], vp[1], vp[2], vp[3]);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    post_.use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene.color);
    glUniform1i(post_.uniform("uScene"), 0);
    glUniform2f(post_.uniform("uResolution"), static_cast<float>(vp[2]), static_cast<float>(vp[3]));
    glUniform1f(post_.uniform("uTime"), static_cast<float>(time));
    glUniform1i(post_.uniform("uColorOn"), p.colorEffect ? 1 : 0);
    glUniform1i(post_.uniform("uColorKind"), p.colorKind);
    glUniform1f(post_.uniform("uStrength"), p.strength);
    glUniform1f(post_.uniform("uContrast"), p.contrast);
    glUniform1f(post_.uniform("uBrightness"), p.brightness);
    setColor3(post_.uniform("uColorTint"), p.colorTint);
    glUniform1i(post_.uniform("uGrainOn"), p.grain ? 1 : 0);
    glUniform1f(post_.uniform("uGrain"), p.grainStrength);
    glUniform1f(post_.uniform("uVignette"), p.vignetteStrength);
    glUniform2f(post_.uniform("uGrainOffset"), p.frameOffset.x, p.frameOffset.y);
    glUniform1f(post_.uniform("uRipple"), p.ripple);
    glUniform2f(post_.uniform("uRippleCenter"), p.rippleCenter.x, p.rippleCenter.y);
    glUniform1f(post_.uniform("uRippleFrequency"), p.rippleFrequency);
    glUniform1f(post_.uniform("uRippleSpeed"), p.rippleSpeed);
    glUniform1f(post_.uniform("uFade"), p.fade);
    setColor3(post_.uniform("uFadeColor"), p.fadeColor);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
    glEnable(GL_DEPTH_TEST);
}

GLuint GlesRenderBackend::fontTexture(const FontAtlas& atlas) {
    FontTexture& f = fonts_[&atlas];
    if (f.texture && f.version == atlas.version()) return f.texture;
    if (!f.texture) glGenTextures(1, &f.texture);
    glBindTexture(GL_TEXTURE_2D, f.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width(), atlas.height(), 0, GL_RED, GL_UNSIGNED_BYTE, atlas.pixels().data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Glyphs are drawn at the size they were rasterised for, texel for pixel.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    f.version = atlas.version();
    return f.texture;
}

void GlesRenderBackend::evictUnused() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (frame_ - it->second.lastUsed > 120) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = targets_.begin(); it != targets_.end();) {
        if (frame_ - it->second.lastUsed > 120) {
            release(it->second);
            it = targets_.erase(it);
        } else {
            ++it;
        }
    }
}

bool GlesRenderBackend::readPixels(Picture& out) {
    if (width_ <= 0 || height_ <= 0) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebuffer_);
    std::vector<uint8_t> rows(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    out.width = width_;
    out.height = height_;
    out.rgba.resize(rows.size());
    const std::size_t stride = static_cast<std::size_t>(width_) * 4;
    // GL's rows start at the bottom; pictures start at the top.
    for (int y = 0; y < height_; ++y)
        std::memcpy(&out.rgba[static_cast<std::size_t>(y) * stride],
                    &rows[static_cast<std::size_t>(height_ - 1 - y) * stride], stride);
    return glGetError() == GL_NO_ERROR;
}

} // namespace engine
