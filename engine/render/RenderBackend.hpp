#pragma once
// Where frames are drawn. The RenderSystem works out what to draw; a backend turns a FrameDrawList into
// pixels (GLES 3 / WebGL2) or keeps it for inspection (null).
#include <memory>
#include <string>
#include <vector>

#include "engine/render/DrawList.hpp"
#include "engine/render/Picture.hpp"

namespace engine {

class FontAtlas;

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual const char* name() const = 0;
    virtual void draw(const FrameDrawList& frame) = 0;
    // The last frame as drawn, top row first. False when the backend keeps no pixels.
    virtual bool readPixels(Picture& out) { (void)out; return false; }
    // Draw calls the last frame issued (the null backend counts what a GPU backend would).
    virtual int lastDrawCalls() const = 0;
};

// Draws nothing; keeps the last frame's lists so tests can look at them.
class NullRenderBackend : public RenderBackend {
public:
    const char* name() const override { return "null"; }
    void draw(const FrameDrawList& frame) override;
    int lastDrawCalls() const override { return drawCalls_; }
    int framesDrawn() const { return frames_; }

private:
    int drawCalls_ = 0;
    int frames_ = 0;
};

// Draw calls a backend issues for a frame: every opaque and transparent item, one composite per view
// with effects, and one per interface quad batch.
int countDrawCalls(const FrameDrawList& frame);

} // namespace engine
