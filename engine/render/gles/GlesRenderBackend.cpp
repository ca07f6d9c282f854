/*
 * Turns a FrameDrawList into GL calls: draw runs the view passes in list order, lays the interface
 * over them and sweeps idle GPU copies from time to time. Within a pass, drawPass picks a
 * framebuffer, drawDepth lays down depth, drawItems shades the opaque and then the transparent
 * items, and composite copies a scaled or rippled view to the screen. Shader variants are chosen
 * by integer keys of feature bits, built on first need and cached. Each pass fills shared members
 * (lights_, view_, shadedEffects_, passSerial_) that the key and uniform helpers read, so those
 * helpers work only inside a pass. The GL context must be current throughout, destruction
 * included.
 */
#include "engine/render/gles/GlesRenderBackend.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.hpp"
#include "engine/render/FontAtlas.hpp"
#include "engine/render/Texture.hpp"
#include "engine/render/gles/Shaders.hpp"

namespace engine {

namespace {

void setMatrix(GLint location, const Matrix4& m) { glUniformMatrix4fv(location, 1, GL_FALSE, m.m); }

// Normals need the inverse transpose of the model matrix to stay perpendicular under uneven scale:
// a model stretched by 2 along x scales the normal's x by 0.5. The indices 0-2, 4-6 and 8-10 skip
// every fourth float, leaving the upper 3x3 in the column order that GL_FALSE promises.
void setNormalMatrix(GLint location, const Matrix4& model) {
    Matrix4 n = model.inverse().transposed();
    const float m3[9] = {n.m[0], n.m[1], n.m[2], n.m[4], n.m[5], n.m[6], n.m[8], n.m[9], n.m[10]};
    glUniformMatrix3fv(location, 1, GL_FALSE, m3);
}

// The shaders work on the square of display values (and take the square root at the end).
float linear(float c) { return std::max(c, 0.0f) * std::max(c, 0.0f); }

// Surface colours go to the shader linear, so it does not convert them for every pixel.
void setLinear3(GLint location, Color c) { glUniform3f(location, linear(c.r), linear(c.g), linear(c.b)); }
// Unlike setLinear3 this sends display values unchanged. The effect tint and fade colours go this
// way, since effected also mixes them with display values.
void setColor3(GLint location, Color c) { glUniform3f(location, c.r, c.g, c.b); }

// The screen effects that are on, as the bits of their defines in screenEffects.
int effectKey(const PostSettings& ps) { return (ps.colorEffect ? 1 : 0) | (ps.grain ? 2 : 0) | (ps.fade > 0 ? 4 : 0); }

// What screenEffects does to a pixel of the given display colour, leaving out grain and vignette (no
// pixel place): a view whose surfaces take the effects as they are shaded clears to this.
Color effected(Color c, const PostSettings& ps) {
    // All of e is worked out from the untouched colour before any channel is replaced, so the
    // channels do not feed into one another. The order is colour effect, then fade, then clamp,
    // and a change here must be matched in screenEffects or the background will differ from the
    // surfaces in front of it.
    if (ps.colorEffect) {
        Color e;
        if (ps.colorKind == 0) {
            float y = c.r * 0.299f + c.g * 0.587f + c.b * 0.114f;
            e = Color(y, y, y);
        } else if (ps.colorKind == 1) {
            // Sepia weights add up to more than one: white gives 1.351, 1.203 and 0.937. Nothing
            // is cut off here, so strength, contrast and fade still see the full value, and the
            // clamp at the end brings it into range.
            e = Color(c.r * 0.393f + c.g * 0.769f + c.b * 0.189f, c.r * 0.349f + c.g * 0.686f + c.b * 0.168f,
                      c.r * 0.272f + c.g * 0.534f + c.b * 0.131f);
        } else {
            e = Color(1 - c.r, 1 - c.g, 1 - c.b);
        }
        // Blends towards the tinted effect by strength, then stretches about mid-grey and shifts.
        // With v 0.2, ev 0.8, tint 1, strength 1, contrast 0.5 and brightness 0, v becomes 0.8 and
        // the result is 0.3 * 1.5 + 0.5 = 0.95.
        auto channel = [&](float v, float ev, float tint) {
            v += (ev * tint - v) * ps.strength;
            return (v - 0.5f) * (1 + ps.contrast) + 0.5f + ps.brightness;
        };
        c = Color(channel(c.r, e.r, ps.colorTint.r), channel(c.g, e.g, ps.colorTint.g),
                  channel(c.b, e.b, ps.colorTint.b), c.a);
    }
    // A fade of 0 leaves the colour alone and 1 replaces it by the fade colour; at 0.25 towards
    // black, 0.8 becomes 0.6.
    if (ps.fade > 0) {
        c = Color(c.r + (ps.fadeColor.r - c.r) * ps.fade, c.g + (ps.fadeColor.g - c.g) * ps.fade,
                  c.b + (ps.fadeColor.b - c.b) * ps.fade, c.a);
    }
    return Color(Mathf::clamp01(c.r), Mathf::clamp01(c.g), Mathf::clamp01(c.b), c.a);
}

} // namespace

// When init fails, returning null destroys the half-built backend, so the destructor has to cope
// with names that were not generated yet.
std::unique_ptr<GlesRenderBackend> GlesRenderBackend::create(std::string* error) {
    std::unique_ptr<GlesRenderBackend> backend(new GlesRenderBackend());
    if (!backend->init(error)) return nullptr;
    return backend;
}

bool GlesRenderBackend::init(std::string* error) {
    // The plainest program of each kind, so a context that cannot build them fails here, not mid-game.
    if (!surfaceProgram(0, error) || !depthProgram(0, error) || !postProgram(0, error)) return false;
    if (!ui_.build("interface", gl::shaders::uiVertex, gl::shaders::uiFragment, error)) return false;
    // A vertex array with no attributes enabled, for draws whose vertex shader places its own
    // three corners. It must exist before bakePatterns, which draws with it.
    glGenVertexArrays(1, &emptyVao_);
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    // One white texel stands in wherever a draw has no texture of its own to show. It has no
    // mipmaps, so the filters below must be set: GL's default minifying filter wants a full chain
    // and would leave the texture incomplete.
    const uint8_t texel[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    return bakePatterns(error);
}

// Every surface pattern drawn once into a layer of a mipmapped array, so a surface samples its pattern
// instead of computing layers of noise for every pixel.
bool GlesRenderBackend::bakePatterns(std::string* error) {
    gl::Program bake;
    if (!bake.build("pattern bake", gl::shaders::postVertex, gl::shaders::patternBakeFragment, error)) return false;
    // The enum value of Checker is used as the number of layers, with layer n holding the pattern
    // whose value is n + 1. Value 0 (None) gets no layer. A pattern added after Checker would not
    // be baked unless this count follows it.
    const int layers = static_cast<int>(SurfacePattern::Checker);
    glGenTextures(1, &patterns_);
    glBindTexture(GL_TEXTURE_2D_ARRAY, patterns_);
    // Counts the mip levels down to one texel: a size of 256 gives 9, as 256 >> 8 is 1 and 256 >>
    // 9 is 0. glTexStorage3D fixes the number of levels for good, so it has to be right before
    // anything is drawn.
    int levels = 1;
    while ((PatternSize >> levels) > 0) ++levels;
    glTexStorage3D(GL_TEXTURE_2D_ARRAY, levels, GL_RG8, PatternSize, PatternSize, layers);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, PatternSize, PatternSize);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    bake.use();
    // setPassUniforms sends the same PatternTile to the surface programs, so baking and sampling
    // agree on how much of the pattern one layer spans.
    glUniform1f(bake.uniform("uTile"), PatternTile);
    glBindVertexArray(emptyVao_);
    bool complete = true;
    for (int layer = 0; layer < layers; ++layer) {
        glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, patterns_, 0, layer);
        // One incomplete layer makes the whole bake fail, but the loop runs on so that the cleanup
        // below is reached in either case.
        complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glUniform1i(bake.uniform("uKind"), layer + 1);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebuffer_);
    glDeleteFramebuffers(1, &framebuffer);
    // Has to come after the loop, because the smaller levels are averaged from the level 0 just
    // drawn.
    glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
    if (!complete && error) *error = "the surface patterns cannot be drawn into a texture";
    return complete;
}

GlesRenderBackend::~GlesRenderBackend() {
    for (auto& [id, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        if (m.skin) glDeleteBuffers(1, &m.skin);
    }
    if (jointsUbo_) glDeleteBuffers(1, &jointsUbo_);
    for (auto& [name, t] : targets_) release(t);
    for (auto& [atlas, f] : fonts_) glDeleteTextures(1, &f.texture);
    // A name that could not be loaded is stored with the shared white_ texture. Skipping those
    // entries leaves white_ to be deleted once, further down.
    for (auto& [name, texture] : pictures_)
        if (texture != white_) glDeleteTextures(1, &texture);
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
    if (uiVao_) glDeleteVertexArrays(1, &uiVao_);
    if (uiVbo_) glDeleteBuffers(1, &uiVbo_);
    if (white_) glDeleteTextures(1, &white_);
    if (patterns_) glDeleteTextures(1, &patterns_);
}

// Returns the GPU copy of a mesh, found by id and refilled when its version has moved on. A new
// map entry has no vao, which is what sends it through buffer creation; later versions reuse the
// same buffer names. Code that changes a mesh's vertices or indices must also change its version,
// or the old data keeps being drawn.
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
    // The element buffer binding belongs to the bound vertex array, so this must happen while
    // g.vao is bound. The array is unbound at the end so that later buffer bindings cannot alter
    // it.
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
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, uv2)));
    if (mesh.skinWeights.size() == mesh.vertices.size()) {
        // Joints and weights in a buffer of their own, so unskinned meshes carry none.
        if (!g.skin) glGenBuffers(1, &g.skin);
        // Attributes 0 to 3 keep pointing at g.vbo: each glVertexAttribPointer call records the
        // array buffer bound at that moment, so binding another one now affects only 4 and 5.
        glBindBuffer(GL_ARRAY_BUFFER, g.skin);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.skinWeights.size() * sizeof(SkinWeights)),
                     mesh.skinWeights.data(), GL_STATIC_DRAW);
        const auto skinStride = static_cast<GLsizei>(sizeof(SkinWeights));
        glEnableVertexAttribArray(4);
        // Not normalised, so joint 7 reaches the shader as 7.0 and can serve as an index, not as
        // 7/255.
        glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_FALSE, skinStride,
                              reinterpret_cast<const void*>(offsetof(SkinWeights, joints)));
        glEnableVertexAttribArray(5);
        glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, skinStride, reinterpret_cast<const void*>(offsetof(SkinWeights, weights)));
    }
    glBindVertexArray(0);
    g.count = static_cast<GLsizei>(mesh.indices.size());
    g.version = mesh.version();
    return g;
}

// Deletes what the target holds and puts every field back to its default, lastUsed and the size
// included, so target() fills those in again after calling it.
void GlesRenderBackend::release(Target& t) {
    if (t.framebuffer) glDeleteFramebuffers(1, &t.framebuffer);
    if (t.color) glDeleteTextures(1, &t.color);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t = Target{};
}

// Finds or makes the named colour and depth target and marks it used in this frame. A change of
// size throws the old one away, contents and all, so a caller has to draw it afresh. Making one
// leaves its framebuffer and texture bound while finding one binds nothing, so callers bind the
// framebuffer themselves.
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
    screenView_[0] = screenView_[1] = 0;
    width_ = frame.width;
    height_ = frame.height;
    glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebuffer_);
    glViewport(0, 0, frame.width, frame.height);
    glDisable(GL_SCISSOR_TEST);
    // A view that clears the whole screen makes clearing it first a wasted full-screen fill.
    bool covered = std::any_of(frame.passes.begin(), frame.passes.end(), [&](const ViewPass& p) {
        return p.target.empty() && p.clear && p.viewport[0] <= 0 && p.viewport[1] <= 0 &&
               p.viewport[0] + p.viewport[2] >= frame.width && p.viewport[1] + p.viewport[3] >= frame.height;
    });
    // A single view has to cover the frame by itself. In an 800x600 frame a viewport of 0, 0, 800,
    // 600 does, while two halves of 400x600 side by side do not, and the clear is done.
    if (!covered) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Passes run in list order, so a view that fills a texture must stand before the view that
    // shows it for this frame's picture to appear. The interface comes last and lies on top.
    for (const ViewPass& pass : frame.passes) drawPass(pass, frame.time);
    drawUi(frame.ui, frame.width, frame.height);
    glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebuffer_);
    if (frame_ % 60 == 0) evictUnused();
}

namespace {

// GLSL ES wants the version line first in the source, so the defines go in after it and the bodies
// passed here must not carry one of their own.
std::string versioned(const std::string& defines, const char* body) {
    return "#version 300 es\n" + defines + body;
}

// Built programs, one per combination of features; a combination that failed to build stays null and is
// reported once.
template <typename P>
P* cachedProgram(std::unordered_map<int, std::unique_ptr<P>>& cache, int key, const char* name,
                 const std::string& vertex, const std::string& fragment, std::string* error) {
    // Finding a null entry means the build failed earlier: null comes back at once, without
    // another attempt and without setting *error again.
    auto it = cache.find(key);
    if (it != cache.end()) return it->second.get();
    auto program = std::make_unique<P>();
    std::string why;
    if (!program->program.build(name, vertex.c_str(), fragment.c_str(), &why)) {
        Log::errorf("render: ", why);
        if (error) *error = why;
        program.reset();
    }
    // The map holds pointers, so a program stays at its address when later insertions move the
    // table, and drawItems can keep one across calls.
    return cache.emplace(key, std::move(program)).first->second.get();
}

} // namespace

namespace {

// The names follow the bit order of effectKey, lowest first: 5 gives COLOR and FADE.
std::string effectDefines(int effects) {
    std::string d;
    const char* flags[] = {"COLOR", "GRAIN", "FADE"};
    for (int bit = 0; bit < 3; ++bit)
        if (effects & (1 << bit)) d += std::string("#define ") + flags[bit] + "\n";
    return d;
}

} // namespace

// Turns a key from surfaceKey into defines. Bits 0-1 are the texture mode, 2-7 the first list of
// flags, 8-10 the light count, 11-13 the screen effects, from 14 up one spot bit per light slot,
// and 18-21 the second list. More than four lights per draw would push the spot bits into bit 18.
// A smooth, lit material with a directional light and two lights, the second a spot, gives 16 + 32
// + 512 + 32768 = 33328.
GlesRenderBackend::SurfaceProgram* GlesRenderBackend::surfaceProgram(int key, std::string* error) {
    std::string d = "#define TEXTURE_MODE " + std::to_string(key & 3) + "\n#define LIGHTS " +
                    std::to_string((key >> 8) & 7) + "\n#define HIGHLIGHT_LIGHTS " + std::to_string(HighlightLights) + "\n";
    const char* flags[] = {"PATTERN", "UNLIT", "SPECULAR", "DIRECTIONAL", "FOG", "CLIP"};
    for (int bit = 0; bit < 6; ++bit)
        if (key & (4 << bit)) d += std::string("#define ") + flags[bit] + "\n";
    const char* maps[] = {"BASE_MAP", "LIGHT_MAP", "PROBES", "ALPHA_TEST"};
    for (int bit = 0; bit < 4; ++bit)
        if (key & (1 << (18 + bit))) d += std::string("#define ") + maps[bit] + "\n";
    if (key & SkinnedKey) d += "#define SKINNED\n";
    // Unlike the flags above, each SPOT name is defined either way, as 1 or 0, so the shader can
    // test its value for every slot.
    for (int i = 0; i < MaxLightsPerDraw; ++i)
        d += "#define SPOT" + std::to_string(i) + (key & (1 << (14 + i)) ? " 1\n" : " 0\n");
    if (int effects = (key >> 11) & 7) d += "#define EFFECTS\n" + effectDefines(effects);
    return cachedProgram(surfacePrograms_, key, "surface", versioned(d, gl::shaders::surfaceVertex),
                         versioned(d, (std::string(gl::shaders::screenEffects) + gl::shaders::surfaceFragment).c_str()),
                         error);
}

// Uses the same vertex source as the surfaces, so both passes reckon a vertex's depth by the same
// code. The GL_LEQUAL test in drawPass depends on that: a surface that came out farther than its
// own laid-down depth would vanish.
GlesRenderBackend::SurfaceProgram* GlesRenderBackend::depthProgram(int clip, std::string* error) {
    return cachedProgram(depthPrograms_, clip, "depth", versioned("", gl::shaders::surfaceVertex),
                         versioned(clip ? "#define CLIP\n" : "", gl::shaders::depthFragment), error);
}

// key: bit 0 the ripple, the bits above it the screen effects (effectKey).
GlesRenderBackend::SurfaceProgram* GlesRenderBackend::postProgram(int key, std::string* error) {
    std::string d = (key & 1 ? "#define RIPPLE\n" : "") + effectDefines(key >> 1);
    return cachedProgram(postPrograms_, key, "post", gl::shaders::postVertex,
                         versioned(d, (std::string(gl::shaders::screenEffects) + gl::shaders::postFragment).c_str()),
                         error);
}

void GlesRenderBackend::drawPass(const ViewPass& pass, double time) {
    const int* vp = pass.viewport;
    bool toScreen = pass.target.empty();
    float scale = toScreen ? std::clamp(pass.renderScale, 0.05f, 1.0f) : 1.0f;
    // The view goes through the post pass when it is drawn smaller than the screen or rippled (the ripple
    // moves where the picture is read); otherwise straight to the screen, with no intermediate picture at
    // all, its surfaces taking the screen effects as they are shaded.
    bool post = toScreen && (pass.post.ripple > 0 || scale < 1.0f);
    shadedEffects_ = toScreen && !post ? effectKey(pass.post) : 0;
    std::string currentTarget = pass.target;
    Target* sceneTarget = nullptr;
    int view[4] = {vp[0], vp[1], vp[2], vp[3]};
    if (!toScreen) {
        Target& t = target(pass.target, pass.targetWidth, pass.targetHeight);
        // A texture view with nothing in sight (a camera whose mask shows nothing) only clears: once its
        // target holds that colour, drawing it again would cost a framebuffer switch for the same pixels.
        bool empty = pass.clear && pass.opaque.empty() && pass.transparent.empty() && vp[0] <= 0 && vp[1] <= 0 &&
                     vp[0] + vp[2] >= t.width && vp[1] + vp[3] >= t.height;
        // Nothing has been bound yet, so leaving here needs no cleanup. target() has already
        // marked the texture as used, which keeps a skipped view from being evicted.
        if (empty && t.onlyCleared && t.clearedTo == pass.clearColor) return;
        t.onlyCleared = empty;
        t.clearedTo = pass.clearColor;
        glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    } else if (post) {
        // The camera's address makes the name, so each camera keeps its own intermediate picture
        // from frame to frame. The view is moved to the picture's corner and scaled: 1280x720 at
        // 0.5 becomes 640x360, and never less than one pixel a side.
        currentTarget = "post:" + std::to_string(reinterpret_cast<uintptr_t>(pass.camera));
        view[0] = view[1] = 0;
        view[2] = std::max(1, static_cast<int>(std::lround(static_cast<float>(vp[2]) * scale)));
        view[3] = std::max(1, static_cast<int>(std::lround(static_cast<float>(vp[3]) * scale)));
        sceneTarget = &target(currentTarget, view[2], view[3]);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget->framebuffer);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebuffer_);
    }
    glViewport(view[0], view[1], view[2], view[3]);
    // Keeps the size of the frame's largest view on the screen by pixel count, measured as it is
    // shaded, after scaling.
    if (toScreen && view[2] * view[3] > screenView_[0] * screenView_[1]) {
        screenView_[0] = view[2];
        screenView_[1] = view[3];
    }
    // A scissored view (a mirror's texture) clears and draws only its scissor; any other clears its viewport.
    const bool scissored = pass.hasScissor && !toScreen;
    const int* cut = scissored ? pass.scissor : view;
    // glClear ignores the viewport but obeys the scissor, so without this the clear would wipe the
    // other views in the same framebuffer.
    glEnable(GL_SCISSOR_TEST);
    glScissor(cut[0], cut[1], cut[2], cut[3]);
    if (pass.clear) {
        // Cleared pixels never pass through a surface shader, so when the surfaces take the
        // effects themselves the background colour has to be given them here.
        Color c = shadedEffects_ ? effected(pass.clearColor, pass.post) : pass.clearColor;
        glClearColor(c.r, c.g, c.b, 1.0f);
        // The depth mask applies to clears as well; with it off, the old depth would stay.
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (!scissored) glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes wind outward faces clockwise as the viewer sees them; a reflection turns that round.
    glFrontFace(pass.flipWinding ? GL_CCW : GL_CW);
    glDisable(GL_BLEND);
    drawDepth(pass);
    // Opaque surfaces shade only where they are the nearest: the depth is already laid down (draws too small
    // to be in the depth list write their own as they shade).
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    // A new serial tells drawItems that whatever the programs hold from earlier passes is out of
    // date.
    ++passSerial_;
    for (const LightData& d : pass.lighting.lights) {
        // Lights are added in the pass's own order with none left out, because the items refer to
        // them by index. Those past the limit are dropped from the end, and the users of lights_
        // skip indices beyond its size.
        if (lights_.size() >= static_cast<std::size_t>(MaxPointLights)) break;
        Vector3 n = d.direction.normalized();
        // The shader takes 1 / range² for the falloff's window, and the colour at four times its strength.
        float range = std::max(d.range, 1e-3f);
        lights_.push_back({{d.position.x, d.position.y, d.position.z, 1.0f / (range * range)},
                           {linear(d.color.r) * 4, linear(d.color.g) * 4, linear(d.color.b) * 4, static_cast<float>(d.type)},
                           {n.x, n.y, n.z, d.cosOuter},
                           d.cosInner});
    }
    std::copy(std::begin(view), std::end(view), view_);
    // Patterns stay on unit 1 for the whole pass. Unit 0 is made active again because drawItems
    // binds its textures on whichever unit is active.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D_ARRAY, patterns_);
    glActiveTexture(GL_TEXTURE0);
    drawItems(pass.opaque, pass, currentTarget);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    drawItems(pass.transparent, pass, currentTarget);
    // The next pass appends to lights_ from the start, so the list must be empty by then. The
    // depth mask goes back on below because the clear in draw does not set it itself.
    lights_.clear();
    shadedEffects_ = 0;
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    if (sceneTarget) composite(pass, *sceneTarget, time);
}

// Lays down depth alone, with colour writes off, so that hidden surfaces fail the depth test
// before the costlier shading. Face culling and the colour mask are put back at the end, as the
// shading that follows needs both.
void GlesRenderBackend::drawDepth(const ViewPass& pass) {
    SurfaceProgram* depth = depthProgram(pass.hasClipPlane ? 1 : 0, nullptr);
    if (!depth) return;
    gl::Program& p = depth->program;
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    p.use();
    setMatrix(p.uniform("uViewProjection"), pass.viewProjection);
    glUniform4f(p.uniform("uClipPlane"), pass.clipPlane.x, pass.clipPlane.y, pass.clipPlane.z, pass.clipPlane.w);
    GLint model = p.uniform("uModel");
    bool culling = true;
    for (const DrawItem& item : pass.depth) {
        if (!item.mesh || item.mesh->indices.empty()) continue;
        // Equal values mean the current state is the wrong one for this material. The flag starts
        // true because drawPass has just switched culling on.
        if (item.material->doubleSided == culling) {
            culling = !item.material->doubleSided;
            if (culling) glEnable(GL_CULL_FACE);
            else glDisable(GL_CULL_FACE);
        }
        setMatrix(model, item.model);
        GpuMesh& g = upload(*item.mesh);
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
        ++drawCalls_;
    }
    glEnable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// Sets a bit only where it can change the picture, so draws that differ in unused settings share a
// program. An item showing a view's texture counts as unlit, a pattern rules out the base map, and
// a light map takes precedence over probes. lights_ and shadedEffects_ must already be set for the
// pass.
int GlesRenderBackend::surfaceKey(const DrawItem& item, const ViewPass& pass, int textureMode) const {
    const Material& m = *item.material;
    const Lighting& l = pass.lighting;
    bool lit = textureMode == 0 && !m.unlit;
    int key = textureMode;
    if (textureMode == 0 && m.pattern != SurfacePattern::None) key |= 4;
    if (textureMode == 0 && m.unlit) key |= 8;
    if (lit && m.smoothness > 0) key |= 16;
    if (lit && l.hasDirectional) key |= 32;
    if (l.fog && textureMode != 2) key |= 64;
    if (pass.hasClipPlane) key |= 128;
    if (textureMode == 0 && m.pattern == SurfacePattern::None && !m.baseMap.empty()) key |= 1 << 18;
    if (lit && !m.lightMap.empty()) key |= 1 << 19;
    else if (lit && item.probeLit) key |= 1 << 20;
    if (textureMode == 0 && m.alphaCutoff > 0) key |= 1 << 21;
    if (item.joints) key |= SkinnedKey;
    if (lit) {
        // The lights as setDrawLights sends them: their number, and which of them are spots.
        int count = 0;
        for (int i = 0; i < item.lightCount && i < MaxLightsPerDraw; ++i) {
            // Skipped indices take no slot, just as in setDrawLights, so spot bit and light slot
            // match. With six lights in the pass and an item naming 2, 9 and 4, the 9 is dropped,
            // the count is 2, and a spot at 4 sets bit 15.
            if (item.lights[i] >= lights_.size()) continue;
            if (lights_[item.lights[i]].colorType[3] > 1.5f) key |= 1 << (14 + count);
            ++count;
        }
        key |= count << 8;
    }
    return key | shadedEffects_ << 11;
}

// Sent once per program and pass, with the program already in use. One function serves all
// variants, since GL ignores a value sent to location -1, the one it reports for a uniform the
// program lacks.
void GlesRenderBackend::setPassUniforms(gl::Program& p, const ViewPass& pass) {
    setMatrix(p.uniform("uViewProjection"), pass.viewProjection);
    glUniform3f(p.uniform("uEye"), pass.eye.x, pass.eye.y, pass.eye.z);
    const Lighting& l = pass.lighting;
    setLinear3(p.uniform("uAmbient"), l.ambient);
    Vector3 dir = l.directional.direction.normalized();
    glUniform3f(p.uniform("uDirectionalDirection"), dir.x, dir.y, dir.z);
    setLinear3(p.uniform("uDirectionalColor"), l.directional.color);
    setLinear3(p.uniform("uFogColor"), l.fogColor);
    glUniform1f(p.uniform("uFogDensity"), l.fogDensity);
    glUniform4f(p.uniform("uClipPlane"), pass.clipPlane.x, pass.clipPlane.y, pass.clipPlane.z, pass.clipPlane.w);
    // Samplers all start at unit 0, and GL refuses a draw when a 2D and an array sampler share a
    // unit, so each gets a unit of its own. The numbers must match those used for binding in
    // drawPass and drawItems.
    glUniform1i(p.uniform("uTexture"), 0);
    glUniform1i(p.uniform("uPatterns"), 1);
    glUniform1i(p.uniform("uBaseMap"), 2);
    glUniform1i(p.uniform("uLightMap"), 3);
    glUniform1f(p.uniform("uPatternTile"), PatternTile);
    glUniform4f(p.uniform("uViewport"), static_cast<float>(view_[0]), static_cast<float>(view_[1]),
                static_cast<float>(view_[2]), static_cast<float>(view_[3]));
    if (shadedEffects_) setEffectUniforms(p, pass.post, view_[2], view_[3]);
}

// Shared by surfaces that take the effects while shading, which pass the size of their view, and
// by composite, which passes the full viewport and not the smaller picture it reads.
void GlesRenderBackend::setEffectUniforms(gl::Program& p, const PostSettings& ps, int width, int height) {
    glUniform2f(p.uniform("uResolution"), static_cast<float>(width), static_cast<float>(height));
    glUniform1i(p.uniform("uColorKind"), ps.colorKind);
    glUniform1f(p.uniform("uStrength"), ps.strength);
    glUniform1f(p.uniform("uContrast"), ps.contrast);
    glUniform1f(p.uniform("uBrightness"), ps.brightness);
    setColor3(p.uniform("uColorTint"), ps.colorTint);
    glUniform1f(p.uniform("uGrain"), ps.grainStrength);
    glUniform1f(p.uniform("uVignette"), ps.vignetteStrength);
    glUniform2f(p.uniform("uGrainOffset"), ps.frameOffset.x, ps.frameOffset.y);
    glUniform1f(p.uniform("uFade"), ps.fade);
    setColor3(p.uniform("uFadeColor"), ps.fadeColor);
}

void GlesRenderBackend::setMaterialUniforms(gl::Program& p, const Material& m) {
    // Alpha is a blend weight and not a colour, so it is sent without being squared.
    glUniform4f(p.uniform("uColor"), linear(m.color.r), linear(m.color.g), linear(m.color.b), m.color.a);
    setLinear3(p.uniform("uEmission"), m.emission);
    setLinear3(p.uniform("uPatternColor"), m.patternColor);
    glUniform1i(p.uniform("uPattern"), static_cast<int>(m.pattern));
    glUniform1f(p.uniform("uPatternScale"), m.patternScale);
    glUniform1f(p.uniform("uSmoothness"), Mathf::clamp01(m.smoothness));
    glUniform1f(p.uniform("uLightMapScale"), m.lightMapScale);
    glUniform1f(p.uniform("uAlphaCutoff"), m.alphaCutoff);
}

// The draw's own lights, sent only when they differ from what the program already holds.
void GlesRenderBackend::setDrawLights(SurfaceProgram& sp, const DrawItem& item) {
    // Packs the count and the indices into one number, a byte per index: lights 3 and 7 give (2 *
    // 256 + 3) * 256 + 7 = 131847. Indices must stay below 256 to remain distinct. The -1 that
    // drawItems stores for a new pass matches no real key, so the first draw sends its lights even
    // if the indices are the same as in the last pass.
    int64_t key = item.lightCount;
    for (int i = 0; i < item.lightCount && i < MaxLightsPerDraw; ++i) key = key * 256 + item.lights[i];
    if (key == sp.lights) return;
    sp.lights = key;
    // Unused slots are sent as zeros, so nothing from an earlier draw lingers in them.
    float posRange[MaxLightsPerDraw * 4] = {}, colorType[MaxLightsPerDraw * 4] = {},
          dirOuter[MaxLightsPerDraw * 4] = {}, inner[MaxLightsPerDraw] = {};
    int count = 0;
    for (int i = 0; i < item.lightCount && i < MaxLightsPerDraw; ++i) {
        if (item.lights[i] >= lights_.size()) continue;
        const GpuLight& g = lights_[item.lights[i]];
        std::copy(std::begin(g.positionFalloff), std::end(g.positionFalloff), posRange + count * 4);
        std::copy(std::begin(g.colorType), std::end(g.colorType), colorType + count * 4);
        std::copy(std::begin(g.directionOuter), std::end(g.directionOuter), dirOuter + count * 4);
        inner[count++] = g.inner;
    }
    gl::Program& p = sp.program;
    glUniform4fv(p.uniform("uLightPositionFalloff"), MaxLightsPerDraw, posRange);
    glUniform4fv(p.uniform("uLightColorType"), MaxLightsPerDraw, colorType);
    glUniform4fv(p.uniform("uLightDirectionOuter"), MaxLightsPerDraw, dirOuter);
    glUniform1fv(p.uniform("uLightInner"), MaxLightsPerDraw, inner);
}

// Loads the item's joint matrices into one uniform buffer shared by every skinned draw, so it has
// to be called right before each of them. Joints past the 64th are cut off. A program without a
// Joints block is left as it is.
void GlesRenderBackend::setJoints(gl::Program& p, const std::vector<Matrix4>& joints) {
    constexpr std::size_t MaxJoints = 64;
    if (!jointsUbo_) {
        glGenBuffers(1, &jointsUbo_);
        glBindBuffer(GL_UNIFORM_BUFFER, jointsUbo_);
        glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(MaxJoints * sizeof(Matrix4)), nullptr, GL_DYNAMIC_DRAW);
    }
    GLuint block = glGetUniformBlockIndex(p.id(), "Joints");
    if (block == GL_INVALID_INDEX) return;
    glUniformBlockBinding(p.id(), block, 0);
    glBindBuffer(GL_UNIFORM_BUFFER, jointsUbo_);
    const std::size_t count = std::min(joints.size(), MaxJoints);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(count * sizeof(Matrix4)), joints.data());
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, jointsUbo_);
}

void GlesRenderBackend::drawItems(const std::vector<DrawItem>& items, const ViewPass& pass,
                                  const std::string& currentTarget) {
    // GL state is changed only when an item differs from the one before, so these locals must
    // mirror what is really set. Culling starts at -1 and the bindings at 0 to force the first
    // change; writingDepth starts false because drawPass has switched depth writes off.
    SurfaceProgram* current = nullptr;
    int culling = -1;
    GLuint bound = 0;
    // The material pictures on units 2 (base) and 3 (light map), bound as draws need them.
    GLuint boundPictures[2] = {0, 0};
    bool writingDepth = false;
    for (const DrawItem& item : items) {
        if (!item.mesh || item.mesh->indices.empty()) continue;
        if (item.writesDepthWhenShaded != writingDepth) {
            writingDepth = item.writesDepthWhenShaded;
            glDepthMask(writingDepth ? GL_TRUE : GL_FALSE);
        }
        GLuint texture = white_;
        int mode = 0;
        // An item may not sample the target being drawn into. It then falls back to mode 0, its
        // plain material on the blank texture, as does an item naming a target that has not been
        // drawn yet.
        if (!item.texture.empty() && item.texture != currentTarget) {
            auto it = targets_.find(item.texture);
            if (it != targets_.end() && it->second.color) {
                texture = it->second.color;
                mode = item.screenSpaceTexture ? 2 : 1;
            }
        }
        SurfaceProgram* sp = surfaceProgram(surfaceKey(item, pass, mode), nullptr);
        if (!sp) continue;
        gl::Program& p = sp->program;
        if (sp != current) {
            p.use();
            current = sp;
            // The program has not been used in this pass, so it needs the pass uniforms, and its
            // remembered material and lights are dropped. The material is compared by address
            // alone, so this reset is what lets an edited material show up in a later pass.
            if (sp->passSerial != passSerial_) {
                setPassUniforms(p, pass);
                sp->passSerial = passSerial_;
                sp->material = nullptr;
                sp->lights = -1;
            }
        }
        const Material& m = *item.material;
        if (sp->material != &m) {
            setMaterialUniforms(p, m);
            sp->material = &m;
        }
        if (culling != (m.doubleSided ? 0 : 1)) {
            culling = m.doubleSided ? 0 : 1;
            if (culling) glEnable(GL_CULL_FACE);
            else glDisable(GL_CULL_FACE);
        }
        setDrawLights(*sp, item);
        const std::string* pictureNames[2] = {&m.baseMap, &m.lightMap};
        for (int unit = 0; unit < 2; ++unit) {
            // A name that is empty leaves the last picture on the unit, which does no harm because
            // surfaceKey then chooses a variant without that map.
            if (pictureNames[unit]->empty()) continue;
            GLuint t = picture(*pictureNames[unit]);
            if (t == boundPictures[unit]) continue;
            glActiveTexture(static_cast<GLenum>(GL_TEXTURE2 + unit));
            glBindTexture(GL_TEXTURE_2D, t);
            glActiveTexture(GL_TEXTURE0);
            boundPictures[unit] = t;
        }
        // Reads 27 floats in a row from the first x, so the nine probe entries must lie packed,
        // three floats each.
        if (item.probeLit) glUniform3fv(p.uniform("uProbe"), 9, &item.probe[0].x);
        // WebGL refuses a draw while a sampled unit holds the texture being drawn into, even one the
        // shader would not read: the blank texture stays there unless the draw shows a picture.
        if (texture != bound) {
            glBindTexture(GL_TEXTURE_2D, texture);
            bound = texture;
        }
        if (mode) glUniform4f(p.uniform("uTint"), linear(item.tint.r), linear(item.tint.g), linear(item.tint.b), item.tint.a);
        setMatrix(p.uniform("uModel"), item.model);
        setNormalMatrix(p.uniform("uNormalMatrix"), item.model);
        if (item.joints) setJoints(p, *item.joints);
        // upload may end with no vertex array bound, so the bind has to follow it.
        GpuMesh& g = upload(*item.mesh);
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
        ++drawCalls_;
    }
    if (writingDepth) glDepthMask(GL_FALSE);
}

// Draws the intermediate picture over the view's real viewport with one triangle; the texture's
// linear filter does the scaling up. Depth testing is off because the triangle has to cover every
// pixel whatever depth the screen holds. Culling stays off afterwards, and the next drawPass turns
// it on again.
void GlesRenderBackend::composite(const ViewPass& pass, const Target& scene, double time) {
    const int* vp = pass.viewport;
    const PostSettings& ps = pass.post;
    // Bit 0 is the ripple and the effects move up by one: ripple with grain is 1 | 2 << 1 = 5.
    int key = (ps.ripple > 0 ? 1 : 0) | effectKey(ps) << 1;
    SurfaceProgram* program = postProgram(key, nullptr);
    if (!program) return;
    gl::Program& p = program->program;
    glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebuffer_);
    glViewport(vp[0], vp[1], vp[2], vp[3]);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    p.use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene.color);
    glUniform1i(p.uniform("uScene"), 0);
    setEffectUniforms(p, ps, vp[2], vp[3]);
    glUniform1f(p.uniform("uTime"), static_cast<float>(time));
    glUniform1f(p.uniform("uRipple"), ps.ripple);
    glUniform2f(p.uniform("uRippleCenter"), ps.rippleCenter.x, ps.rippleCenter.y);
    glUniform1f(p.uniform("uRippleFrequency"), ps.rippleFrequency);
    glUniform1f(p.uniform("uRippleSpeed"), ps.rippleSpeed);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
    glEnable(GL_DEPTH_TEST);
}

// Loads a picture by name on first use and keeps it for the backend's lifetime. A failure is
// stored as white_, so it is logged once and not tried again, even if a picture of that name turns
// up later.
GLuint GlesRenderBackend::picture(const std::string& name) {
    auto it = pictures_.find(name);
    if (it != pictures_.end()) return it->second;
    GLuint texture = white_;
    Picture decoded;
    std::string why = "no picture of that name";
    std::shared_ptr<const std::string> png = TextureSources::find(name);
    if (png && decodePng(*png, decoded, &why)) {
        MipChain mips = buildMips(std::move(decoded));
        // Uploaded on a unit no draw samples, so the bindings drawItems keeps track of stay as they are.
        glActiveTexture(GL_TEXTURE4);
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Rows go up top row first, so a model's uv (v down from the picture's top) reads them as made.
        for (std::size_t level = 0; level < mips.levels.size(); ++level) {
            const Picture& l = mips.levels[level];
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA8, l.width, l.height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, l.rgba.data());
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        // Tells GL where the chain ends; if it stopped short of one texel, the texture would
        // otherwise count as incomplete under the mipmap filter.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(mips.levels.size() - 1));
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);
    } else {
        Log::errorf("render: picture \"", name, "\": ", why);
    }
    pictures_[name] = texture;
    return texture;
}

// Keeps one texture per atlas, known by its address, and fills it again when the atlas's version
// changes. It may leave that texture bound on the active unit, so drawUi binds the texture of a
// run just before drawing it.
GLuint GlesRenderBackend::fontTexture(const FontAtlas& atlas) {
    FontTexture& f = fonts_[&atlas];
    if (f.texture && f.version == atlas.version()) return f.texture;
    if (!f.texture) glGenTextures(1, &f.texture);
    glBindTexture(GL_TEXTURE_2D, f.texture);
    // Rows are one byte per texel and tightly packed. With the usual alignment of 4, an atlas 510
    // wide would be read as if each row took 512 bytes, and the glyphs would come out slanted.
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

// Frees meshes and view textures left unused for more than 120 frames. Since draw calls this every
// 60 frames, they go 121 to 180 frames after their last use. A mesh that returns is simply
// uploaded again. For a texture, being drawn into counts as use and being sampled does not.
// Pictures and fonts are kept.
void GlesRenderBackend::evictUnused() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (frame_ - it->second.lastUsed > 120) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            if (it->second.skin) glDeleteBuffers(1, &it->second.skin);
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

// Reads back the default framebuffer at the size given to the last draw, and returns false when
// that size is empty.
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
    // GL keeps an error until it is asked for, so a false here can also come from an earlier call
    // and not from the reading itself.
    return glGetError() == GL_NO_ERROR;
}

} // namespace engine
