#pragma once
// Picks the share of the screen's pixels the 3D view renders at so the frame rate holds: measured frame
// times above the budget step the scale down, a long run of frames well inside it steps it back up. A
// scale that proved too dear is not tried again for a while, so the view does not pump between two sizes.
#include <vector>

namespace engine {

class ResolutionGovernor {
public:
    struct Settings {
        double budgetMs = 1000.0 / 60.0 * 1.15; // a frame longer than this on average is over budget
        // A share of the budget below which a window counts as calm. A display's refresh paces frames that
        // fit, so a frame rate holding at 60 Hz is calm: a step up is then tried, and taken back if too dear.
        double headroom = 0.92;
        float minScale = 0.5f, maxScale = 1.0f;
        float step = 0.1f;
        int window = 20;      // frames averaged before a step down
        int calmWindows = 6;  // windows well inside the budget before a step up
        int holdWindows = 30; // windows a scale that was too dear stays untried
    };

    ResolutionGovernor() : ResolutionGovernor(Settings{}) {}
    explicit ResolutionGovernor(Settings settings);

    // One frame's time (the time between frames, in milliseconds); returns the scale to render at.
    float addFrame(double ms);
    float scale() const { return scale_; }
    // How many times the scale has changed, for the page's statistics.
    int changes() const { return changes_; }

private:
    void change(float to);

    Settings settings_;
    float scale_;
    double sum_ = 0;
    int frames_ = 0;
    int calm_ = 0;
    int changes_ = 0;
    // The last scale found too dear, and for how many more windows it stays untried.
    float ceiling_;
    int hold_ = 0;
};

} // namespace engine
