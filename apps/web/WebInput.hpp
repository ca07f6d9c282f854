#pragma once
// Browser events into the engine: touches (every finger), the mouse as a finger, keys, the canvas
// following the window and its pixel ratio, and the page's visibility as an application pause.
namespace engine {
class World;
}

namespace web {

class WebInput {
public:
    // Listens on the page's canvas and window from now on.
    explicit WebInput(engine::World& world);
    // Sizes the canvas to its place on the page times the pixel ratio (capped, so a phone's 3x screen
    // does not cost nine times the pixels), and tells the World.
    void fitCanvas();
    double pixelRatio() const { return ratio_; }

private:
    engine::World& world_;
    double ratio_ = 1.0;
};

} // namespace web
