#include "engine/render/RenderBackend.hpp"

namespace engine {

int countDrawCalls(const FrameDrawList& frame) {
    int calls = 0;
    for (const ViewPass& p : frame.passes) {
        calls += static_cast<int>(p.opaque.size() + p.transparent.size());
        if (p.kind == PassKind::Camera && p.post.any()) ++calls;
    }
    // The interface goes out in runs of quads that share a texture.
    int lastFont = -2;
    for (const UiQuad& q : frame.ui.quads) {
        int font = q.shape == UiShape::Glyph ? q.font : -1;
        if (font != lastFont) ++calls;
        lastFont = font;
    }
    return calls;
}

void NullRenderBackend::draw(const FrameDrawList& frame) {
    drawCalls_ = countDrawCalls(frame);
    ++frames_;
}

} // namespace engine
