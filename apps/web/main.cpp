// The web front end: the engine in a browser tab, drawing through WebGL2 onto the page's canvas, fed by
// touches, the mouse and keys, keeping preferences in IndexedDB (prefs-store.js, read before main runs)
// and sound on Web Audio through OpenAL. The page (site/index.html) shows the loading bar until the first
// frame is drawn. The spoken lines are not part of the start: the page fetches the voice language's pack
// (voices/<code>.pack) after the first frame and hands it in here; the house's art (art.pack) likewise
// comes after the first frame, into the content folder, and a scene load waits for it.
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <emscripten.h>
#include <emscripten/html5.h>

#include "DemoViewer.hpp"
#include "BrowserPrefsBackend.hpp"
#include "WebInput.hpp"
#include "engine/audio/AudioBackend.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/input/Input.hpp"
#include "engine/loader/SceneManager.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Languages.hpp"
#include "engine/platform/ScenarioRunner.hpp"
#include "engine/platform/Trace.hpp"
#include "engine/platform/UiScenarioCommands.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/ResolutionGovernor.hpp"
#include "engine/render/gles/GlesRenderBackend.hpp"
#include "engine/scene/Camera.hpp"
#include "engine/scene/Content.hpp"
#include "engine/scene/StreamedContent.hpp"
#include "engine/scene/World.hpp"
#include "engine/storage/Prefs.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiDriver.hpp"
#include "game/GameTypes.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/audio/VoiceRecordings.hpp"
#include "game/ui/Subtitles.hpp"
#include "game/audio/PlaceholderSounds.hpp"
#include "game/flow/LanguageChoice.hpp"
#include "game/ui/MenuScenarioCommands.hpp"

#include <nlohmann/json.hpp>

namespace {

struct App {
    std::unique_ptr<engine::World> world;
    std::unique_ptr<web::WebInput> input;
    std::string scene;
    std::string pendingScene; // the address's scene, until the art is in
    double lastFrame = 0;
    int frame = 0;
    bool backPressed = false;
    double stepMsTotal = 0;
    // The 3D view's share of the canvas's pixels (the canvas has CSS pixels x min(device scale, 2)).
    engine::ResolutionGovernor governor;
    // When above 0, the time between frames the governor is told instead of the measured one (the browser
    // tests play a slow or a fast device with it, whatever the machine's speed).
    double governorFrameMs = 0;
    double frameMsRecent = 0; // the time between frames, smoothed over about half a second
    engine::GlesRenderBackend* backend = nullptr;
};
App app;

// The ?scene= of the page's address (malloc'd), or null.
EM_JS(char*, vitrakSceneParameter, (), {
    const s = new URLSearchParams(location.search).get('scene');
    if (!s) return 0;
    const size = lengthBytesUTF8(s) + 1;
    const out = _malloc(size);
    stringToUTF8(s, out, size);
    return out;
});

// navigator.languages (most preferred first), one per line (malloc'd).
EM_JS(char*, vitrakBrowserLocales, (), {
    const list = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language].filter(Boolean);
    const s = list.join('\n');
    const size = lengthBytesUTF8(s) + 1;
    const out = _malloc(size);
    stringToUTF8(s, out, size);
    return out;
});

std::vector<std::string> browserLocales() {
    char* text = vitrakBrowserLocales();
    std::vector<std::string> locales;
    std::string all = text ? text : "";
    std::free(text);
    for (std::size_t start = 0; start <= all.size();) {
        std::size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        if (end > start) locales.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return locales;
}

// Fetches a string table from lang/ beside the page into the content folder, then tells the engine.
EM_JS(void, vitrakFetchTable, (const char* code), {
    const name = UTF8ToString(code);
    const done = (ok) => Module.ccall('vitrak_table_arrived', null, ['string', 'number'], [name, ok ? 1 : 0]);
    fetch('lang/' + name + '.po')
        .then((r) => (r.ok ? r.text() : Promise.reject(new Error(r.status))))
        .then((text) => { FS.writeFile('/content/lang/' + name + '.po', text); done(true); }, () => done(false));
});

extern "C" EMSCRIPTEN_KEEPALIVE void vitrak_table_arrived(const char* code, int ok) {
    engine::Languages::tableArrived(code, ok != 0);
}

std::string sceneFromAddress() {
    char* text = vitrakSceneParameter();
    std::string scene = text ? text : "";
    std::free(text);
    return scene.empty() ? "Scenes/Boot" : scene; // the game, unless the page asks for a scene
}

// The page's stats, read by the browser tests and the frame-time measurement.
// renderScale is what the governor picked, sceneWidth x sceneHeight the 3D view's pixels as last drawn.
EM_JS(void, vitrakReportStats, (int frames, double stepMsMean, int width, int height, int drawCalls, float cameraYaw,
                                float renderScale, int sceneWidth, int sceneHeight, double frameMs), {
    const s = window.vitrakStats || (window.vitrakStats = {});
    s.frames = frames;
    s.renderScale = renderScale;
    s.sceneWidth = sceneWidth;
    s.sceneHeight = sceneHeight;
    s.frameMs = frameMs;
    s.cameraYaw = cameraYaw;
    s.stepMsMean = stepMsMean;
    s.width = width;
    s.height = height;
    s.drawCalls = drawCalls;
    if (frames === 1 && Module.onFirstFrame) Module.onFirstFrame();
});

// The trace (state changes, design events, scene loads) as window.vitrakTrace, for the browser tests.
EM_JS(void, vitrakTraceLine, (const char* line), {
    (window.vitrakTrace || (window.vitrakTrace = [])).push(JSON.parse(UTF8ToString(line)));
});

// Log lines go to the browser console at their own level (the runtime's stderr would make every one a
// warning), without the interface's style tags, which a console prints as they stand.
// level: 0 information, 1 warning, 2 error.
EM_JS(void, vitrakConsoleLine, (int level, const char* text), {
    const line = UTF8ToString(text);
    if (level == 2) console.error(line);
    else if (level == 1) console.warn(line);
    else console.log(line);
});

int consoleLevel(engine::LogLevel level) {
    switch (level) {
    case engine::LogLevel::Info: return 0;
    case engine::LogLevel::Warning: return 1;
    case engine::LogLevel::Error: return 2;
    }
    return 0;
}

void logToConsole() {
    engine::Log::setConsoleEnabled(false);
    engine::Log::addSink([](const engine::LogLine& line) {
        vitrakConsoleLine(consoleLevel(line.level), engine::Log::withoutMarkup(line.text).c_str());
    });
}

void traceToPage() {
    engine::Trace::setSink([](const nlohmann::json& line) { vitrakTraceLine(engine::Trace::text(line).c_str()); });
    engine::Trace::followSceneLoads();
}

void reportFrame(double stepMs) {
    app.stepMsTotal += stepMs;
    engine::Camera* cam = engine::Camera::main();
    vitrakReportStats(app.frame, app.stepMsTotal / app.frame, app.world->screenWidth(), app.world->screenHeight(),
                      app.world->system<engine::RenderSystem>().lastFrame().stats.drawCalls,
                      cam ? cam->transform().eulerAngles().y : 0.0f,
                      app.world->system<engine::RenderSystem>().renderScale(), app.backend->lastScreenViewWidth(),
                      app.backend->lastScreenViewHeight(), app.frameMsRecent);
}

// The addresses the game opens (policy pages, the store listing) go to a new tab that cannot reach back
// into the game's page. Application::openURL has already refused anything but http(s) and store addresses.
EM_JS(void, vitrakOpenUrl, (const char* url), {
    window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
});

// A vibration pattern (milliseconds, on, off, ...) for the phone's vibrator, where the browser has one
// (navigator.vibrate: Android browsers; iOS Safari has none and the call is skipped).
EM_JS(void, vitrakVibrate, (const int* pattern, int count), {
    if (typeof navigator.vibrate !== 'function') return;
    const ms = [];
    for (let i = 0; i < count; ++i) ms.push(HEAP32[(pattern >> 2) + i]);
    navigator.vibrate(ms);
});

EM_JS(void, vitrakAbort, (const char* text), {
    if (Module.onAbort) Module.onAbort(UTF8ToString(text));
});

// Asks the page for a language's voice pack (it fetches it once the first frame is up).
EM_JS(void, vitrakWantVoices, (const char* code), {
    if (Module.wantVoices) Module.wantVoices(UTF8ToString(code));
});

// What the page calls with a fetched pack's bytes, or when a pack cannot be had.
EM_JS(void, vitrakListenForVoicePacks, (), {
    Module.voicePackArrived = (code, bytes) => {
        const at = _malloc(bytes.length);
        HEAPU8.set(bytes, at);
        Module.ccall('vitrak_voice_pack', null, ['string', 'number', 'number'], [code, at, bytes.length]);
    };
    Module.voicePackUnavailable = (code) => Module.ccall('vitrak_voice_pack_unavailable', null, ['string'], [code]);
});

// What the page calls with the fetched art pack (its files go into the content folder, then the engine is
// told) or when the art cannot be had after its retries.
EM_JS(void, vitrakListenForArt, (), {
    Module.artPackArrived = (bytes) => {
        try {
            const header = 'vitrak-art 1\n';
            const text = (from, to) => new TextDecoder().decode(bytes.subarray(from, to));
            if (text(0, header.length) !== header) throw new Error('not an art pack');
            const files = [];
            let at = header.length;
            while (at < bytes.length) {
                const end = bytes.indexOf(10, at);
                if (end < 0) throw new Error('a cut header line');
                const line = text(at, end);
                const space = line.lastIndexOf(' ');
                const size = Number(line.slice(space + 1));
                if (space <= 0 || !Number.isInteger(size) || end + 1 + size > bytes.length) throw new Error('a cut file');
                files.push({ name: line.slice(0, space), data: bytes.subarray(end + 1, end + 1 + size) });
                at = end + 1 + size;
            }
            for (const file of files) {
                const path = '/content/' + file.name;
                FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
                FS.writeFile(path, file.data);
            }
        } catch (e) {
            Module.ccall('vitrak_art_unavailable', null, ['string'], ['the art pack is damaged: ' + e.message]);
            return;
        }
        Module.ccall('vitrak_art_arrived', null, [], []);
    };
    Module.artUnavailable = (why) => Module.ccall('vitrak_art_unavailable', null, ['string'], [why]);
});

// An exception that leaves the start or a frame would stop the page with nothing but a number in the
// console: name it and show it on the page.
void fail(const char* where, const std::exception& e) {
    engine::Log::errorf(where, ": ", e.what());
    vitrakAbort(e.what());
}

void step();

void frame() {
    try {
        step();
    } catch (const std::exception& e) {
        fail("frame", e);
        emscripten_cancel_main_loop();
    }
}

void step() {
    double now = emscripten_get_now();
    float dt = app.lastFrame > 0 ? static_cast<float>((now - app.lastFrame) / 1000.0) : 1.0f / 60;
    if (app.lastFrame > 0) {
        double ms = now - app.lastFrame;
        app.frameMsRecent = app.frameMsRecent > 0 ? app.frameMsRecent * 0.97 + ms * 0.03 : ms;
        double told = app.governorFrameMs > 0 ? app.governorFrameMs : ms;
        app.world->system<engine::RenderSystem>().setRenderScale(app.governor.addFrame(told));
    }
    app.lastFrame = now;
    auto& input = app.world->system<engine::InputSystem>();
    if (app.backPressed) {
        input.releaseKey(engine::Key::Escape);
        app.backPressed = false;
    }
    // A scene asked for by the address waits for the art as the loading screen does.
    if (!app.pendingScene.empty() && engine::StreamedContent::ready()) {
        engine::SceneManager::loadScene(app.pendingScene);
        app.pendingScene.clear();
    }
    app.world->step(dt);
    if (app.pendingScene.empty() && app.scene.rfind("demo/", 0) == 0)
        if (engine::Camera* cam = engine::Camera::main(); cam && !cam->getComponent<demo::DemoViewer>())
            cam->gameObject().addComponent<demo::DemoViewer>();
    ++app.frame;
    reportFrame(emscripten_get_now() - now);
    if (engine::Application::isQuitRequested()) emscripten_cancel_main_loop();
}

bool createContext() {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.antialias = EM_FALSE; // the post chain draws the final picture; MSAA would not survive it
    attrs.premultipliedAlpha = EM_FALSE;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &attrs);
    if (context <= 0) return false;
    emscripten_webgl_make_context_current(context);
    return true;
}

} // namespace

// The browser's back button (the page calls this from popstate): the game's back key for one frame.
extern "C" EMSCRIPTEN_KEEPALIVE void vitrak_back() {
    if (!app.world) return;
    app.world->system<engine::InputSystem>().pressKey(engine::Key::Escape);
    app.backPressed = true;
}

// The time between frames the resolution governor is told from now on, in place of the measured one, for
// the browser tests; 0 or less gives it the measured time again.
extern "C" EMSCRIPTEN_KEEPALIVE void vitrak_governor_frame_ms(double ms) { app.governorFrameMs = ms; }

// A language's voice pack from the page: `bytes` (malloc'd, freed here) holds `size` bytes.
extern "C" EMSCRIPTEN_KEEPALIVE void vitrak_voice_pack(const char* code, char* bytes, int size) {
    const std::string pack(bytes, static_cast<std::size_t>(size > 0 ? size : 0));
    std::free(bytes);
    try {
        VoiceRecordings::addPack(code, pack);
    } catch (const VoicePackError& e) {
        engine::Log::warningf("voices for ", code, ": ", e.what(), "; the lines are heard in their stand-ins");
        VoiceRecordings::packUnavailable(code);
    }
}

extern "C" EMSCRIPTEN_KEEPALIVE void vitrak_voice_pack_unavailable(const char* code) {
    VoiceRecordings::packUnavailable(code);
}

extern "C" EMSCRIPTEN_KEEPALIVE void vitrak_art_arrived() { engine::StreamedContent::arrived(); }

extern "C" EMSCRIPTEN_KEEPALIVE void vitrak_art_unavailable(const char* why) {
    engine::Log::errorf("the house's art: ", why);
    engine::StreamedContent::failed(why);
}

// The language the lines are spoken in from the next one on ("en", "es", "pt_BR").
extern "C" EMSCRIPTEN_KEEPALIVE void vitrak_voice_language(const char* code) { setVoiceLanguage(code); }

// Speaks a named line now, for the browser tests: {"playing": whether its sound plays, "recording": the
// name of the recording it is heard in ("voice/<code>/<sound>"; "" for none), "seconds": its length,
// "subtitle": the words shown}.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vitrak_say(const char* sound) {
    static std::string answer;
    nlohmann::json said = {{"playing", false}, {"recording", ""}, {"seconds", 0.0}, {"subtitle", ""}};
    if (AudioManager* audio = AudioManager::instance.get(); audio && sound) {
        audio->Play(sound, false);
        said["playing"] = audio->isSoundPlaying(sound);
        if (engine::AudioClipPtr clip = VoiceRecordings::clipFor(sound, nullptr)) {
            said["recording"] = clip->name();
            said["seconds"] = clip->length();
        }
        if (Subtitles::Instance) said["subtitle"] = Subtitles::Instance->current();
    }
    answer = said.dump();
    return answer.c_str();
}

// Where a menu button is on the page, for the browser tests: "x,y" in CSS pixels from the canvas's top
// left, or "" when no single active button sends that button event or has that name.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vitrak_button_at(const char* nameOrEvent) {
    static std::string answer;
    answer.clear();
    if (!app.world || !nameOrEvent) return answer.c_str();
    std::vector<engine::Button*> found = findMenuButtons(*app.world, nameOrEvent);
    if (found.size() != 1) return answer.c_str();
    engine::UiDriver driver(*app.world);
    if (std::optional<engine::Vector2> p = driver.screenPointOf(found.front()->gameObject())) {
        double r = app.input->pixelRatio();
        answer = std::to_string(static_cast<double>(p->x) / r) + "," +
                 std::to_string((static_cast<double>(app.world->screenHeight()) - static_cast<double>(p->y)) / r);
    }
    return answer.c_str();
}

// Where an object is on the page, for the browser tests: an interface element's centre, or a world
// object's pivot through the camera that shows it; "x,y" in CSS pixels from the canvas's top left, or ""
// when no active object has that name or it is not on screen.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vitrak_object_at(const char* name) {
    static std::string answer;
    answer.clear();
    if (!app.world || !name) return answer.c_str();
    engine::GameObject* object = app.world->find(name);
    if (!object || !object->activeInHierarchy()) return answer.c_str();
    engine::UiDriver driver(*app.world);
    if (std::optional<engine::Vector2> p = driver.screenPointOf(*object)) {
        double r = app.input->pixelRatio();
        answer = std::to_string(static_cast<double>(p->x) / r) + "," +
                 std::to_string((static_cast<double>(app.world->screenHeight()) - static_cast<double>(p->y)) / r);
    }
    return answer.c_str();
}

// Where an object stands in the world, for the browser tests: "x,y,z,ex,ey,ez" (its position and Euler
// angles), or "" when no active object has that name.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vitrak_object_pose(const char* name) {
    static std::string answer;
    answer.clear();
    if (!app.world || !name) return answer.c_str();
    engine::GameObject* object = app.world->find(name);
    if (!object || !object->activeInHierarchy()) return answer.c_str();
    engine::Vector3 p = object->transform().position();
    engine::Vector3 e = object->transform().eulerAngles();
    for (float v : {p.x, p.y, p.z, e.x, e.y, e.z}) answer += (answer.empty() ? "" : ",") + std::to_string(v);
    return answer.c_str();
}

// Every button a finger can use now (active, interactable, laid out on the page), for the browser tests:
// a JSON list of {"name", "x", "y", "w", "h"} in CSS pixels from the canvas's top left.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vitrak_buttons() {
    static std::string answer;
    nlohmann::json list = nlohmann::json::array();
    if (app.world) {
        const double r = app.input->pixelRatio();
        const double h = static_cast<double>(app.world->screenHeight());
        for (engine::Button* b : app.world->findObjectsOfType<engine::Button>()) {
            engine::RectTransform* rt = engine::RectTransform::of(b->gameObject());
            if (!b->isActiveAndEnabled() || !b->isInteractable() || !rt || !rt->isLaidOut()) continue;
            const engine::Rect box = rt->screenRect();
            list.push_back({{"name", b->gameObject().name()},
                            {"x", static_cast<double>(box.x) / r},
                            {"y", (h - static_cast<double>(box.yMax())) / r},
                            {"w", static_cast<double>(box.width) / r},
                            {"h", static_cast<double>(box.height) / r}});
        }
    }
    answer = list.dump();
    return answer.c_str();
}

#if VITRAK_WEB_SCENARIOS
// Runs scenario lines (docs/scenarios.md) against the running game, for the scripted screenshots of a
// playthrough: place the player, aim, tap an action, turn a close-up's piece. Commands that move time step
// the game at the fixed 1/60 s between the page's own frames. Returns "" when every line ran, else what
// failed.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vitrak_command(const char* lines) {
    static std::string answer;
    answer.clear();
    if (!app.world || !lines) return answer.c_str();
    try {
        engine::ScenarioRunner runner(*app.world);
        runner.runText(lines, "page");
    } catch (const std::exception& e) {
        answer = e.what();
        if (answer.empty()) answer = "failed";
    }
    return answer.c_str();
}
#endif

int startGame();

int main() {
    try {
        return startGame();
    } catch (const std::exception& e) {
        fail("start", e);
        return 1;
    }
}

int startGame() {
    logToConsole();
    if (!createContext()) {
        engine::Log::error("this browser has no WebGL2");
        EM_ASM({ if (Module.onAbort) Module.onAbort('this browser has no WebGL2'); });
        return 1;
    }
    std::string error;
    auto backend = engine::GlesRenderBackend::create(&error);
    if (!backend) {
        engine::Log::error(error);
        EM_ASM({ if (Module.onAbort) Module.onAbort('the renderer did not start (see the console)'); });
        return 1;
    }
    engine::Content::setRoot("/content");
    engine::Application::setPersistentDataPath("/data");
    engine::Prefs::setBackend(std::make_unique<web::BrowserPrefsBackend>());
    engine::setDefaultAudioBackend(engine::AudioBackendKind::OpenAL);
    setUpGame();
    engine::Languages::setTableFetcher([](const std::string& code) { vitrakFetchTable(code.c_str()); });
    engine::Languages::setDeviceLocales(browserLocales());
    LanguageChoice::apply();
#if VITRAK_WEB_SCENARIOS
    engine::registerUiScenarioCommands();
    registerGameScenarioCommands();
#endif
    // The lines' recordings come in per language from the page: the voice language's now (the page waits
    // for the first frame), each one chosen later as it is chosen.
    vitrakListenForVoicePacks();
    engine::StreamedContent::expect();
    vitrakListenForArt();
    VoiceRecordings::fetchPacksWith([](const std::string& code) { vitrakWantVoices(code.c_str()); });
    engine::Application::setOpenURLHandler([](const std::string& url) { vitrakOpenUrl(url.c_str()); });
    engine::Application::setVibrateHandler([](const std::vector<int>& pattern) {
        vitrakVibrate(pattern.data(), static_cast<int>(pattern.size()));
    });
    engine::Random::initState(static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    demo::DemoViewer::registerType();

    app.world = std::make_unique<engine::World>();
    traceToPage();
    app.input = std::make_unique<web::WebInput>(*app.world);
    app.backend = backend.get();
    app.world->system<engine::RenderSystem>().setBackend(std::move(backend));
    app.scene = sceneFromAddress();
    // The game's own start (the splash, then the menu) needs no art; any other scene may.
    if (app.scene == "Scenes/Boot")
        engine::SceneManager::loadScene(app.scene);
    else
        app.pendingScene = app.scene;
    emscripten_set_main_loop(frame, 0, EM_FALSE);
    return 0;
}
