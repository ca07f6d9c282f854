#include "engine/render/RenderBackend.hpp"

namespace engine {

int countDrawCalls(const FrameDrawList& frame) {
    int calls = 0;
    for (const ViewPass& p : frame.passes) {
        calls += static_cast<int>(p.opaque.size() + p.transparent.size());
        if (p.kind == PassKind::Camera && p.post.any()) ++calls;
    }
    // The interface goes out in runs; only glyphs read a texture, so a run ends where a glyph needs
    // another font than the run's.
    if (!frame.ui.quads.empty()) ++calls;
    bool runHasFont = false;
    int runFont = 0;
    for (const UiQuad& q : frame.ui.quads) {
        if (q.shape != UiShape::Glyph) continue;
        if (runHasFont && q.font != runFont) ++calls;
        runHasFont = true;
        runFont = q.font;
    }
    return calls;
}

void NullRenderBackend::draw(const FrameDrawList& frame) {
    drawCalls_ = countDrawCalls(frame);
    ++frames_;
}

} // namespace engine
