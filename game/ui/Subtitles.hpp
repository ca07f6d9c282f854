#pragma once
// The subtitle strip: shows each spoken line while it is heard, on the first scene's persistent canvas,
// above every screen. At most two lines: a longer text is set smaller until it fits (down to
// `minFontSize`; past that the first two lines are kept, ending in "..."). The "Subtitles" setting switches it
// off; "LargeSubtitles" sets it large: a taller strip, larger letters and up to three lines. It runs on unscaled time, as sound does, so a line does not hang on the screen through a pause.
#include <string>

#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/ui/Text.hpp"

class Subtitles : public engine::Component {
public:
    static inline Subtitles* Instance = nullptr;

    // The strip's backdrop, shown exactly while a line is up, and the text in it.
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Text> label;
    int fontSize = 46;
    int minFontSize = 34;
    // The large size: the strip's height, the letters and the lines it may take.
    float largeHeight = 230.0f;
    int largeFontSize = 62;
    int largeMinFontSize = 48;
    int largeMaxLines = 3;
    // A line stays this long after its sound ends, and never shorter than minSeconds in all.
    float linger = 0.6f;
    float minSeconds = 1.8f;
    static constexpr int MaxLines = 2;

    void awake() override;
    void onDestroy() override;
    void update() override;

    // Shows `text` for a sound of `seconds` when subtitles are on; a new line replaces the one shown.
    void Show(const std::string& text, float seconds);
    void Hide();
    // Sizes the strip by the "LargeSubtitles" preference; a line on screen is fitted again.
    void ApplySize();
    bool isLarge() const { return large_; }
    bool isShowing() const { return remaining > 0.0f; }
    const std::string& current() const { return shownText; }

    // Through the registered strip, when there is one.
    static void ShowLine(const std::string& text, float seconds);

    static void reflect(engine::TypeBuilder<Subtitles>& t);
    static void resetToLaunchDefaults();

private:
    void FitToLines();
    int maxLines() const { return large_ ? largeMaxLines : MaxLines; }

    float remaining = 0.0f;
    std::string shownText;
    bool large_ = false;
    float normalHeight_ = -1.0f; // unknown until the strip is first sized
};
