// The desktop front end: a window on the engine, for development and play on a PC. The mouse acts as a
// finger, WASD and a gamepad feed the on-screen controls, Escape is the back key, F11 toggles fullscreen.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "DemoViewer.hpp"
#include "DesktopWindow.hpp"
#include "UrlOpener.hpp"
#include "engine/audio/AudioBackend.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/loader/SceneManager.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Languages.hpp"
#include "engine/render/Picture.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/ResolutionGovernor.hpp"
#include "engine/render/gles/GlesRenderBackend.hpp"
#include "engine/scene/Camera.hpp"
#include "engine/scene/World.hpp"
#include "engine/storage/FilePrefsBackend.hpp"
#include "engine/storage/Prefs.hpp"
#include "game/GameTypes.hpp"
#include "game/audio/PlaceholderSounds.hpp"
#include "game/flow/LanguageChoice.hpp"

namespace {

// Filled once by parse and handed to run as const, so nothing changes a setting after the window
// opens. The defaults describe a launch without arguments.
struct Options {
    desktop::WindowOptions window;
    std::string scene = "0"; // the game from its first scene
    int maxFps = 0; // 0: as fast as vsync allows
    int frames = 0; // 0: until the window closes
    std::string screenshot;
    std::string dataDir;
    bool stats = false;
    float renderScale = 0; // 0: adapt to the measured frame time
};

// Goes to stderr after a usage error and to stdout for --help. The ranges and defaults in it are
// typed by hand, so a change to a limit in parse or to a default in Options has to be repeated
// here.
const char* const usageText =
    "usage: vitrak_desktop [options]\n"
    "  --scene PATH|INDEX   scene to open (default 0, the game; demo/DemoRoom is the renderer's demo)\n"
    "  --size WxH           window size (default 1280x720)\n"
    "  --fullscreen         start fullscreen (F11 or Alt+Enter toggles)\n"
    "  --no-vsync           do not wait for the display\n"
    "  --fps N              cap the frame rate at N\n"
    "  --frames N           quit after N frames\n"
    "  --screenshot FILE    with --frames: write the last frame to FILE as PNG\n"
    "  --hidden             no visible window (with --frames, for measurements)\n"
    "  --data DIR           preferences folder (default ~/.local/share/vitrak)\n"
    "  --render-scale S     draw the 3D view at S (0.25 to 1) of the window's pixels, or \"auto\" (the\n"
    "                       default) to adapt between 0.5 and 1 to hold the frame rate; the interface\n"
    "                       always draws at full resolution\n"
    "  --stats              print frame times and draw calls at exit\n";

// Exit code 2 sets a bad command line apart from a failure while running, which main reports as 1.
// Being noreturn, it lets the checks in parse and parseInt go on without a return of their own.
[[noreturn]] void usageError(const std::string& message) {
    std::fprintf(stderr, "vitrak_desktop: %s\n%s", message.c_str(), usageText);
    std::exit(2);
}

// The whole text has to be a number: "12x" leaves end on the x and is refused. An empty text reads
// as 0 and passes that test, so the lower bound has to catch it; the callers here all pass at
// least 1. The range is compared as long, before the cast, so a value too big for int cannot wrap
// into range.
int parseInt(const std::string& flag, const char* text, int lo, int hi) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!end || *end != '\0' || v < lo || v > hi)
        usageError(flag + " needs a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
    return static_cast<int>(v);
}

Options parse(int argc, char** argv) {
    Options o;
    const char* home = std::getenv("HOME");
    // Without HOME the folder is relative to the current directory: ./.local/share/vitrak.
    o.dataDir = std::string(home ? home : ".") + "/.local/share/vitrak";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the flag and moves i past it, so the loop does not read it
        // again as an option. Call it once per flag, since a second call would swallow another
        // argument.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) usageError(a + " needs a value");
            return argv[++i];
        };
        if (a == "--scene") o.scene = value();
        else if (a == "--size") {
            std::string v = value();
            // Splits at the first x: "1280x720" gives 1280 and 720. In "1x2x3" the height text is
            // "2x3", which parseInt refuses, and a missing side is empty and falls below 64.
            auto x = v.find('x');
            if (x == std::string::npos) usageError("--size needs WIDTHxHEIGHT");
            o.window.width = parseInt(a, v.substr(0, x).c_str(), 64, 16384);
            o.window.height = parseInt(a, v.substr(x + 1).c_str(), 64, 16384);
        } else if (a == "--fullscreen") o.window.fullscreen = true;
        else if (a == "--no-vsync") o.window.vsync = false;
        else if (a == "--fps") o.maxFps = parseInt(a, value(), 1, 1000);
        else if (a == "--frames") o.frames = parseInt(a, value(), 1, 100000000);
        else if (a == "--screenshot") o.screenshot = value();
        else if (a == "--hidden") o.window.visible = false;
        else if (a == "--data") o.dataDir = value();
        else if (a == "--stats") o.stats = true;
        else if (a == "--render-scale") {
            std::string v = value();
            if (v != "auto") {
                char* end = nullptr;
                o.renderScale = std::strtof(v.c_str(), &end);
                // The range test is written as a negated "inside" so that "nan", which strtof
                // accepts, fails it too. An accepted scale is at least 0.25, which keeps 0 free to
                // mean adaptive in run.
                if (v.empty() || *end != '\0' || !(o.renderScale >= 0.25f && o.renderScale <= 1.0f))
                    usageError("--render-scale needs a number from 0.25 to 1, or auto");
            }
        }
        else if (a == "--help" || a == "-h") {
            std::fputs(usageText, stdout);
            std::exit(0);
        } else usageError("unknown option " + a);
    }
    // Checked after the loop so that the two options may come in either order.
    if (!o.screenshot.empty() && o.frames == 0) usageError("--screenshot needs --frames");
    return o;
}

void openScene(const std::string& scene) {
    // Digits alone mean a build index, anything else a scene path: "3" loads by number,
    // "demo/DemoRoom" by name. An empty text is kept away from std::stoi, which would throw on it.
    bool number = !scene.empty() && scene.find_first_not_of("0123456789") == std::string::npos;
    if (number) engine::SceneManager::loadScene(std::stoi(scene));
    else engine::SceneManager::loadScene(scene);
}

// The demo room has no player of its own: walking and looking come from a viewer on its camera.
void addDemoViewer(const std::string& scene) {
    // With position 0, rfind only tests whether the path starts with "demo/". A demo scene opened
    // by its index gets no viewer.
    if (scene.rfind("demo/", 0) != 0) return;
    if (engine::Camera* cam = engine::Camera::main(); cam && !cam->getComponent<demo::DemoViewer>())
        cam->gameObject().addComponent<demo::DemoViewer>();
}

// Whole-frame times (simulation, drawing and the swap), after the first frames of shader and upload work.
class FrameStats {
public:
    void add(double ms, int drawCalls, float scale) {
        // The first ten frames are left out, and the frame that ends a --frames run never gets
        // here. With --frames 12, eleven frames are added and one is counted; with 11 or fewer,
        // print has nothing to show.
        if (++seen_ <= 10) return;
        times_.push_back(ms);
        // Draw calls and scale are overwritten each time, so print shows those of the last counted
        // frame, not an average.
        drawCalls_ = drawCalls;
        scale_ = scale;
    }
    void print() const {
        if (times_.empty()) return;
        std::vector<double> sorted = times_;
        std::sort(sorted.begin(), sorted.end());
        double sum = 0;
        for (double t : sorted) sum += t;
        // Both picks index the sorted copy: with 200 frames the median is element 100 and p95
        // element 190. The integer product size * 95 / 100 stays below size, so even a single
        // frame is in range.
        std::printf("frames %zu, mean %.2f ms, median %.2f ms, p95 %.2f ms, draw calls %d, render scale %.2f\n",
                    sorted.size(), sum / static_cast<double>(sorted.size()), sorted[sorted.size() / 2],
                    sorted[sorted.size() * 95 / 100], drawCalls_, static_cast<double>(scale_));
    }

private:
    int seen_ = 0;
    int drawCalls_ = 0;
    float scale_ = 1;
    std::vector<double> times_;
};

// Sleeps off what is left of the frame's share of a second.
class FrameLimiter {
public:
    // 60 fps gives a period of 16666666 ns. A cap of 0 becomes a zero period, which avoids the
    // division and makes wait return at once.
    explicit FrameLimiter(int fps) : period_(fps > 0 ? std::chrono::nanoseconds(1000000000 / fps) : std::chrono::nanoseconds(0)) {}
    void wait() {
        if (period_.count() == 0) return;
        // The deadline moves on from the previous deadline, not from now, so a sleep that runs a
        // little long shortens the next one instead of lowering the rate.
        next_ += period_;
        auto now = std::chrono::steady_clock::now();
        if (next_ > now) std::this_thread::sleep_until(next_);
        else next_ = now; // fell behind: do not try to catch up with a burst
    }

private:
    std::chrono::nanoseconds period_;
    std::chrono::steady_clock::time_point next_ = std::chrono::steady_clock::now();
};

int run(const Options& o) {
    // Comes first because it brings the OpenGL ES context the backend draws with. Locals go in
    // reverse order, so the World, which takes over the backend below, is destroyed while the
    // window still exists.
    desktop::DesktopWindow window(o.window);
    std::string error;
    auto backend = engine::GlesRenderBackend::create(&error);
    if (!backend) throw std::runtime_error(error);

    engine::Application::setPersistentDataPath(o.dataDir);
    engine::Prefs::setBackend(std::make_unique<engine::FilePrefsBackend>(o.dataDir + "/prefs.json"));
    if (engine::isAudioBackendAvailable(engine::AudioBackendKind::OpenAL))
        engine::setDefaultAudioBackend(engine::AudioBackendKind::OpenAL);
    setUpGame();
    engine::Languages::setDeviceLocales(engine::Languages::environmentLocales());
    LanguageChoice::apply();
    useRecordedSounds(VITRAK_RECORDED_AUDIO_DIR);
    desktop::installUrlOpener();
    engine::Random::initState(static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    demo::DemoViewer::registerType();

    engine::World world;
    // Attached before the first pollEvents, so the events of the first frame already reach this
    // World.
    window.attach(world);
    world.system<engine::RenderSystem>().setBackend(std::move(backend));
    openScene(o.scene);

    FrameLimiter limiter(o.maxFps);
    FrameStats stats;
    engine::RenderSystem& render = world.system<engine::RenderSystem>();
    engine::ResolutionGovernor governor;
    render.setRenderScale(o.renderScale > 0 ? o.renderScale : governor.scale());
    auto last = std::chrono::steady_clock::now();
    for (int frame = 0; !window.shouldClose() && !engine::Application::isQuitRequested(); ++frame) {
        window.pollEvents();
        auto now = std::chrono::steady_clock::now();
        // Covers the whole previous iteration, with the swap and the limiter's sleep, so a --fps
        // cap also lengthens the times the governor is given.
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        if (frame > 0 && o.renderScale == 0) render.setRenderScale(governor.addFrame(dt * 1000.0));
        // The first frame has no previous one to measure, so it steps by a nominal 1/60 s; the
        // governor skips it for the same reason.
        world.step(frame == 0 ? 1.0f / 60 : dt);
        if (frame == 0) addDemoViewer(o.scene);
        if (o.frames && frame + 1 >= o.frames) {
            // Read before the swap, because the back buffer's content is not guaranteed after it.
            // A failed read skips writePng, and the general message is used if error is still
            // empty.
            if (!o.screenshot.empty()) {
                engine::Picture shot;
                if (!world.system<engine::RenderSystem>().backend().readPixels(shot) ||
                    !engine::writePng(shot, o.screenshot, &error))
                    throw std::runtime_error(error.empty() ? "cannot read the frame back" : error);
            }
            break;
        }
        window.swapBuffers();
        // Measured from after the event poll to after the swap and before limiter.wait, so the
        // statistics show the cost of a frame and not the cap's sleep.
        stats.add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - now).count(),
                  render.lastFrame().stats.drawCalls, render.renderScale());
        limiter.wait();
    }
    if (o.stats) stats.print();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Outside the try block because parse ends the process itself: 2 for a bad command line, 0 for
    // --help.
    Options options = parse(argc, argv);
    try {
        return run(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vitrak_desktop: %s\n", e.what());
        return 1;
    }
}
