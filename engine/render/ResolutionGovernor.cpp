/*
 * Clamped frame times are summed, and only the frame that completes a window can move the scale,
 * by one step. The calm count, the hold and the ceiling carry over from window to window. With the
 * defaults the budget is about 19.17 ms and calm ends near 17.63 ms.
 */
#include "engine/render/ResolutionGovernor.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

ResolutionGovernor::ResolutionGovernor(Settings settings)
    : settings_(settings), scale_(settings.maxScale), ceiling_(settings.maxScale) {}

float ResolutionGovernor::addFrame(double ms) {
    if (!(ms >= 0) || !std::isfinite(ms)) return scale_; // a clock glitch says nothing about the load
    // One long stall (a tab coming back, a garbage collection) must not outweigh a window of frames.
    sum_ += std::min(ms, settings_.budgetMs * 2);
    if (++frames_ < settings_.window) return scale_;
    double mean = sum_ / frames_;
    sum_ = 0;
    frames_ = 0;
    if (hold_ > 0) --hold_;
    if (mean > settings_.budgetMs) {
        calm_ = 0;
        if (scale_ > settings_.minScale) {
            ceiling_ = scale_;
            hold_ = settings_.holdWindows;
            change(scale_ - settings_.step);
        }
    } else if (mean < settings_.budgetMs * settings_.headroom) {
        float next = scale_ + settings_.step;
        // While the hold lasts, a ceiling of 0.8 refuses the step from 0.7 to 0.8. The calm count
        // is not reset by a refusal.
        bool allowed = next <= settings_.maxScale + 1e-4f && (hold_ == 0 || next < ceiling_ - 1e-4f);
        if (++calm_ >= settings_.calmWindows && allowed) {
            calm_ = 0;
            change(next);
        }
    } else {
        calm_ = 0;
    }
    return scale_;
}

void ResolutionGovernor::change(float to) {
    // Rounding to hundredths stops repeated float steps from drifting, so the equality test below
    // is reliable.
    float next = std::clamp(std::round(to * 100.0f) / 100.0f, settings_.minScale, settings_.maxScale);
    if (next == scale_) return;
    scale_ = next;
    ++changes_;
}

} // namespace engine
