#include "game/ui/Subtitles.hpp"

#include <algorithm>

#include "engine/core/Statics.hpp"
#include "engine/scene/Time.hpp"
#include "engine/scene/World.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/flow/PreferenceHandler.hpp"

namespace {
const engine::StaticReset subtitlesReset("game.Subtitles", [] { Subtitles::resetToLaunchDefaults(); });
} // namespace

void Subtitles::resetToLaunchDefaults() { Instance = nullptr; }

void Subtitles::reflect(engine::TypeBuilder<Subtitles>& t) {
    t.base<engine::Component>();
    t.field("panel", &Subtitles::panel);
    t.field("label", &Subtitles::label);
    t.field("fontSize", &Subtitles::fontSize);
    t.field("minFontSize", &Subtitles::minFontSize);
    t.field("linger", &Subtitles::linger);
    t.field("minSeconds", &Subtitles::minSeconds);
}

void Subtitles::awake() {
    // The first strip serves every scene after it; a later one stays where it is, unregistered.
    if (!Instance) {
        Instance = this;
        AudioManager::lineSpoken.add(&Subtitles::ShowLine);
        world().dontDestroyOnLoad(&gameObject());
    }
    Hide();
}

void Subtitles::onDestroy() {
    if (Instance != this) return;
    Instance = nullptr;
    AudioManager::lineSpoken.remove(&Subtitles::ShowLine);
}

void Subtitles::update() {
    if (remaining <= 0.0f) return;
    remaining -= engine::Time::unscaledDeltaTime();
    if (remaining <= 0.0f) Hide();
}

// With the default fields a 3 s sound stays for 3.6 s, and a 0.5 s sound gives 1.1 s, raised to
// 1.8 s. A call dropped for the setting or for empty text leaves the current line alone.
void Subtitles::Show(const std::string& text, float seconds) {
    if (!PreferenceHandler::subtitlesOn() || text.empty()) return;
    shownText = text;
    remaining = std::max(seconds + linger, minSeconds);
    if (panel) panel->setActive(true);
    if (label) {
        label->setText(text);
        FitToTwoLines();
    }
}

void Subtitles::Hide() {
    remaining = 0.0f;
    shownText.clear();
    if (panel) panel->setActive(false);
}

void Subtitles::FitToTwoLines() {
    for (int size = fontSize; size >= minFontSize; size -= 2) {
        label->fontSize = size;
        const engine::TextLayout& laid = label->layout();
        if (!laid.truncated && laid.lines.size() <= static_cast<std::size_t>(MaxLines)) return;
    }
    // Still too long at the smallest legible size: keep what the first two lines hold.
    const engine::TextLayout& laid = label->layout();
    if (laid.lines.size() > static_cast<std::size_t>(MaxLines)) {
        // The layout is of the shown (translated) line, so the cut is made in it and kept as it is.
        std::string kept = label->shown().substr(0, laid.lines[MaxLines - 1].end);
        // Make room for the ellipsis on the last line.
        const std::size_t space = kept.find_last_of(' ');
        if (space != std::string::npos && space > laid.lines[MaxLines - 1].begin) kept.resize(space);
        label->setVerbatim(kept + "...");
    }
}

void Subtitles::ShowLine(const std::string& text, float seconds) {
    if (Instance) Instance->Show(text, seconds);
}
