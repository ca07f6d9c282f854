#pragma once
// The OpenGL ES 3.0 backend, which Emscripten also builds for WebGL2. It needs a current context made by
// the front end (a GLFW window, an EGL offscreen context, a browser canvas).
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderBackend.hpp"
#include "engine/render/gles/GlApi.hpp"
#include "engine/render/gles/GlProgram.hpp"

namespace engine {

class FontAtlas;

class GlesRenderBackend : public RenderBackend {
public:
    // Null, with the reason in *error, when the context cannot build the shaders.
    static std::unique_ptr<GlesRenderBackend> create(std::string* error);
    ~GlesRenderBackend() override;

    const char* name() const override { return "gles3"; }
    void draw(const FrameDrawList& frame) override;
    bool readPixels(Picture& out) override;
    int lastDrawCalls() const override { return drawCalls_; }

    // The pixels of the largest view the last frame drew for the screen (smaller than its viewport when
    // drawn at a render scale below 1); 0 when it drew none.
    int lastScreenViewWidth() const { return screenView_[0]; }
    int lastScreenViewHeight() const { return screenView_[1]; }

    // Where screen passes go: 0 for the window, or a framebuffer object of the caller's.
    void setDefaultFramebuffer(GLuint framebuffer) { defaultFramebuffer_ = framebuffer; }

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLuint skin = 0; // joints and weights of a skinned mesh
        GLsizei count = 0;
        uint32_t version = 0;
        int lastUsed = 0;
    };
    struct Target {
        GLuint framebuffer = 0, color = 0, depth = 0;
        int width = 0, height = 0;
        int lastUsed = 0;
        // Set while the target holds nothing but this clear colour (a view that drew nothing into it).
        bool onlyCleared = false;
        Color clearedTo;
    };
    struct FontTexture {
        GLuint texture = 0;
        uint32_t version = 0;
    };

    // One light of the pass as the shader takes it.
    struct GpuLight {
        float positionFalloff[4]; // position, 1 / range²
        float colorType[4];
        float directionOuter[4];
        float inner;
    };
    // The side of a baked pattern tile in texels, and in units of pattern space.
    // How many of a draw's lights (the strongest) add highlights; the weaker ones light diffusely only.
    static constexpr int HighlightLights = 2;
    static constexpr int PatternSize = 1024;
    static constexpr float PatternTile = 10.0f;

    GlesRenderBackend() = default;
    bool init(std::string* error);
    bool bakePatterns(std::string* error);
    // A program built for one combination of features, and what it was last given (uniforms stay with
    // their program, so they are sent again only when they change).
    struct SurfaceProgram {
        gl::Program program;
        int passSerial = -1;
        const Material* material = nullptr;
        int64_t lights = -1; // the draw lights last sent (setDrawLights)
    };
    SurfaceProgram* surfaceProgram(int key, std::string* error);
    SurfaceProgram* depthProgram(int clip, std::string* error);
    SurfaceProgram* postProgram(int key, std::string* error);
    int surfaceKey(const DrawItem& item, const ViewPass& pass, int textureMode) const;
    void drawPass(const ViewPass& pass, double time);
    void drawDepth(const ViewPass& pass);
    void setPassUniforms(gl::Program& p, const ViewPass& pass);
    void setMaterialUniforms(gl::Program& p, const Material& m);
    void setEffectUniforms(gl::Program& p, const PostSettings& ps, int width, int height);
    void setDrawLights(SurfaceProgram& sp, const DrawItem& item);
    // A skinned draw's palette into the joints' uniform block.
    void setJoints(gl::Program& p, const std::vector<Matrix4>& joints);
    static constexpr int SkinnedKey = 1 << 22;
    void drawItems(const std::vector<DrawItem>& items, const ViewPass& pass, const std::string& currentTarget);
    void composite(const ViewPass& pass, const Target& scene, double time);
    void drawUi(const UiDrawList& ui, int width, int height);
    GpuMesh& upload(const Mesh& mesh);
    Target& target(const std::string& name, int width, int height);
    GLuint fontTexture(const FontAtlas& atlas);
    // A surface picture (TextureSources name) on the GPU with its mips, decoded on first use; the blank
    // texture when it has no source or does not decode (reported once).
    GLuint picture(const std::string& name);
    void evictUnused();
    void release(Target& t);

    gl::Program ui_;
    std::unordered_map<int, std::unique_ptr<SurfaceProgram>> surfacePrograms_, depthPrograms_, postPrograms_;
    GLuint emptyVao_ = 0, white_ = 0, patterns_ = 0;
    GLuint jointsUbo_ = 0;
    // The current pass's lights as the shader takes them, and the rectangle it draws into.
    std::vector<GpuLight> lights_;
    int view_[4] = {0, 0, 0, 0};
    // The screen effects (effectKey) the current pass's surfaces apply as they are shaded: the view goes
    // straight to the screen with effects on.
    int shadedEffects_ = 0;
    int passSerial_ = 0;
    GLuint uiVao_ = 0, uiVbo_ = 0;
    GLuint defaultFramebuffer_ = 0;
    std::unordered_map<uint64_t, GpuMesh> meshes_;
    std::unordered_map<std::string, Target> targets_;
    std::unordered_map<const FontAtlas*, FontTexture> fonts_;
    std::unordered_map<std::string, GLuint> pictures_;
    int frame_ = 0;
    int drawCalls_ = 0;
    int width_ = 0, height_ = 0;
    int screenView_[2] = {0, 0};
};

} // namespace engine
