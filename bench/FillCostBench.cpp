// What a house frame costs the GPU, in the one unit that holds across machines and loads: full-screen
// passes. In one process, at one resolution, it draws (a) one full-screen textured pass and (b) the house
// frame seen from each of a fixed set of viewpoints in both worlds, each many times, alternating the two so
// a change of load hits both alike, and prints b/a with the frame's passes, draw calls and triangles; and
// b against (c) the same full-screen pass with one square root, the least a shaded pixel costs (see
// shadedFullScreenFragment).
// The frame is the real one: the scene's lights, fog, mirrors, post effects and the interface on top.
// Before the viewpoints, each world's load and first frame is timed (the wait between the menu and play).
//
//   fill_cost_bench [--size WxH] [--rounds N] [--draws N] [--scale S]
//
// --scale renders the 3D view at that fraction of the resolution (the interface stays at full size).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Statics.hpp"
#include "engine/loader/SceneManager.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/EngineModules.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/gles/EglOffscreenContext.hpp"
#include "engine/render/gles/GlProgram.hpp"
#include "engine/render/gles/GlesRenderBackend.hpp"
#include "engine/scene/Camera.hpp"
#include "engine/scene/World.hpp"
#include "engine/storage/MemoryPrefsBackend.hpp"
#include "engine/storage/Prefs.hpp"
#include "game/GameTypes.hpp"
#include "game/flow/GameSettings.hpp"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    int width = 1280, height = 720;
    int rounds = 5;
    int draws = 8; // of each kind per round
    float scale = 1.0f;
};

struct Viewpoint {
    const char* name;
    engine::Vector3 eye;
    float yaw, pitch;
};

// Standing height, looking level or a little down, in every room and at the mirrors; in the real world's
// coordinates (flipped for the mirror world).
const Viewpoint viewpoints[] = {
    {"hall, start", {-2.0f, 1.6f, 2.0f}, 270.0f, 5.0f},
    {"hall, lengthwise", {-2.0f, 1.6f, 0.6f}, 0.0f, 5.0f},
    {"living room, to the mirror", {-5.0f, 1.6f, 5.3f}, 270.0f, 5.0f},
    {"living room, to the clock", {-9.0f, 1.6f, 2.0f}, 0.0f, 5.0f},
    {"living room, from the mirror", {-11.2f, 1.6f, 5.3f}, 80.0f, 10.0f},
    {"bedroom", {4.0f, 1.6f, 6.0f}, 20.0f, 10.0f},
    {"tv room", {4.0f, 1.6f, 4.0f}, 180.0f, 10.0f},
};

// The texture a full-screen pass samples: noise, so no cache trick makes it cheaper than a real picture.
const char* const fullScreenFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
uniform sampler2D uPicture;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uPicture, vUv).rgb, 1.0); }
)";

// The same pass with one square root on the way out. llvmpipe draws the plain copy above on a fixed-point
// fast path that no shader doing arithmetic can take (the square root alone makes the pass about twice
// as dear there), so this second unit says what a frame costs against the least a shaded pixel costs.
const char* const shadedFullScreenFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
uniform sampler2D uPicture;
out vec4 fragColor;
void main() { fragColor = vec4(sqrt(texture(uPicture, vUv).rgb), 1.0); }
)";

const char* const fullScreenVertex = R"(#version 300 es
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

class FullScreenPass {
public:
    bool init(int width, int height, const char* fragment, std::string* error) {
        if (!program_.build("full-screen pass", fullScreenVertex, fragment, error)) return false;
        glGenVertexArrays(1, &vao_);
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        std::vector<uint8_t> texels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        uint32_t state = 12345;
        for (uint8_t& t : texels) {
            state = state * 1664525u + 1013904223u;
            t = static_cast<uint8_t>(state >> 24);
        }
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        return true;
    }
    ~FullScreenPass() {
        if (vao_) glDeleteVertexArrays(1, &vao_);
        if (texture_) glDeleteTextures(1, &texture_);
    }
    void draw(GLuint framebuffer, int width, int height) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        program_.use();
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glUniform1i(program_.uniform("uPicture"), 0);
        glBindVertexArray(vao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }

private:
    engine::gl::Program program_;
    GLuint vao_ = 0, texture_ = 0;
};

[[noreturn]] void usage(const std::string& message) {
    std::fprintf(stderr, "fill_cost_bench: %s\nusage: fill_cost_bench [--size WxH] [--rounds N] [--draws N] [--scale S]\n",
                 message.c_str());
    std::exit(2);
}

int number(const std::string& flag, const std::string& text, int lo, int hi) {
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < lo || v > hi)
        usage(flag + " needs a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
    return static_cast<int>(v);
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) usage(a + " needs a value");
        std::string v = argv[++i];
        if (a == "--size") {
            auto x = v.find('x');
            if (x == std::string::npos) usage("--size needs WIDTHxHEIGHT");
            o.width = number(a, v.substr(0, x), 64, 8192);
            o.height = number(a, v.substr(x + 1), 64, 8192);
        } else if (a == "--rounds") {
            o.rounds = number(a, v, 1, 1000);
        } else if (a == "--draws") {
            o.draws = number(a, v, 1, 1000);
        } else if (a == "--scale") {
            char* end = nullptr;
            o.scale = std::strtof(v.c_str(), &end);
            if (*end != '\0' || !(o.scale >= 0.25f && o.scale <= 1.0f)) usage("--scale needs a number from 0.25 to 1");
        } else {
            usage("unknown option " + a);
        }
    }
    return o;
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Sample {
    double houseMs = 0, passMs = 0, shadedPassMs = 0, buildMs = 0;
    int draws = 0;
};

void setUpGameForBench() {
    engine::Statics::resetAll();
    engine::Prefs::setBackend(std::make_unique<engine::MemoryPrefsBackend>());
    std::filesystem::path data = std::filesystem::temp_directory_path() / "vitrak-fill-bench";
    std::filesystem::create_directories(data);
    engine::Application::setPersistentDataPath(data.string());
    std::ofstream(data / "settings.json") << "{}";
    GameSettings::setFilePath((data / "settings.json").string());
    setUpGame();
    engine::Prefs::setInt("introScene", 1);
}

int run(const Options& o) {
    std::string error;
    auto context = engine::EglOffscreenContext::create(o.width, o.height, &error);
    if (!context) {
        std::fprintf(stderr, "fill_cost_bench: no GL ES 3 context: %s\n", error.c_str());
        return 1;
    }
    FullScreenPass pass, shadedPass;
    if (!pass.init(o.width, o.height, fullScreenFragment, &error) ||
        !shadedPass.init(o.width, o.height, shadedFullScreenFragment, &error)) {
        std::fprintf(stderr, "fill_cost_bench: %s\n", error.c_str());
        return 1;
    }
    std::printf("renderer %s, %dx%d, 3D view at %.2f, %d rounds of %d draws each\n", context->renderer().c_str(),
                o.width, o.height, static_cast<double>(o.scale), o.rounds, o.draws);
    std::printf("%-8s %-30s %6s %6s %9s %8s %9s %8s %8s\n", "world", "viewpoint", "passes", "draws", "triangles",
                "build ms", "frame ms", "passes=", "shaded=");

    setUpGameForBench();
    double worst = 0, worstShaded = 0, passMs = 0, shadedPassMs = 0, passes = 0;
    for (int scene : {2, 3}) {
        auto backend = engine::GlesRenderBackend::create(&error);
        if (!backend) {
            std::fprintf(stderr, "fill_cost_bench: %s\n", error.c_str());
            return 1;
        }
        backend->setDefaultFramebuffer(context->framebuffer());
        engine::GlesRenderBackend* gles = backend.get();
        engine::World world;
        world.setScreenSize(o.width, o.height);
        engine::RenderSystem& render = world.system<engine::RenderSystem>();
        render.setBackend(std::move(backend));
        render.setRenderScale(o.scale);
        // Reading the scene and its art, and drawing its first frame (shaders built, meshes and pictures
        // uploaded): what the player waits through between the menu and play.
        const auto loadStart = Clock::now();
        engine::SceneManager::loadScene(scene);
        world.stepFrames(1, 1.0f / 60);
        render.render();
        context->finish();
        std::printf("%-8s load and first frame %.1f ms\n", scene == 2 ? "real" : "mirror", millisecondsSince(loadStart));
        world.stepFrames(4, 1.0f / 60);
        engine::Camera* camera = engine::Camera::main();
        if (!camera) {
            std::fprintf(stderr, "fill_cost_bench: scene %d has no main camera\n", scene);
            return 1;
        }
        for (const Viewpoint& v : viewpoints) {
            // The mirror world is the house flipped x -> -x: the same viewpoint there is flipped with it.
            const bool flipped = scene == 3;
            const engine::Vector3 eye{flipped ? -v.eye.x : v.eye.x, v.eye.y, v.eye.z};
            camera->transform().setPositionAndRotation(eye, engine::Quaternion::euler(v.pitch, flipped ? -v.yaw : v.yaw, 0));
            render.render(); // shaders, uploads and targets settle before timing
            context->finish();
            Sample s;
            for (int r = 0; r < o.rounds; ++r) {
                auto start = Clock::now();
                for (int i = 0; i < o.draws; ++i) pass.draw(context->framebuffer(), o.width, o.height);
                context->finish();
                s.passMs += millisecondsSince(start);
                start = Clock::now();
                for (int i = 0; i < o.draws; ++i) shadedPass.draw(context->framebuffer(), o.width, o.height);
                context->finish();
                s.shadedPassMs += millisecondsSince(start);
                start = Clock::now();
                for (int i = 0; i < o.draws; ++i) render.buildFrame();
                s.buildMs += millisecondsSince(start);
                start = Clock::now();
                for (int i = 0; i < o.draws; ++i) gles->draw(render.lastFrame());
                context->finish();
                s.houseMs += millisecondsSince(start);
            }
            const engine::RenderStats& stats = render.lastFrame().stats;
            const double n = o.rounds * o.draws;
            double ratio = s.houseMs / s.passMs, shadedRatio = s.houseMs / s.shadedPassMs;
            worst = std::max(worst, ratio);
            worstShaded = std::max(worstShaded, shadedRatio);
            passMs += s.passMs;
            shadedPassMs += s.shadedPassMs;
            passes += n;
            std::printf("%-8s %-30s %6d %6d %9d %8.2f %9.2f %8.2f %8.2f\n", scene == 2 ? "real" : "mirror", v.name,
                        stats.passes, gles->lastDrawCalls(), stats.triangles, s.buildMs / n,
                        (s.buildMs + s.houseMs) / n, ratio, shadedRatio);
        }
    }
    std::printf("one full-screen pass %.3f ms; the dearest viewpoint costs %.2f full-screen passes\n", passMs / passes,
                worst);
    std::printf("one shaded full-screen pass %.3f ms; the dearest viewpoint costs %.2f of them\n",
                shadedPassMs / passes, worstShaded);
    engine::Statics::resetAll();
    return 0;
}

} // namespace

int main(int argc, char** argv) { return run(parse(argc, argv)); }
