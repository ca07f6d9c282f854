// The interface pass of the GLES backend: every quad of the frame's UiDrawList in one vertex buffer,
// drawn in runs that share a texture.
#include <vector>

#include "engine/render/FontAtlas.hpp"
#include "engine/render/gles/GlesRenderBackend.hpp"

namespace engine {

namespace {

constexpr int FloatsPerVertex = 22;

// Corner order: bottom-left, top-left, top-right, bottom-right; local coordinates run from -size/2.
void pushVertex(std::vector<float>& out, const UiQuad& q, int corner) {
    static const float signs[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    float kind = q.shape == UiShape::Rect ? 0.0f : q.shape == UiShape::Circle ? 1.0f : q.shape == UiShape::Ring ? 2.0f : 3.0f;
    float shapeParam = q.shape == UiShape::Ring ? q.ringThickness : q.cornerRadius;
    float hw = q.size.x * 0.5f, hh = q.size.y * 0.5f;
    // Glyphs read the atlas; shapes carry the radial fill's centre in the same slot.
    float u = 0, v = 0;
    if (q.shape == UiShape::Glyph) {
        u = signs[corner][0] < 0 ? q.uv.x : q.uv.z;
        v = signs[corner][1] < 0 ? q.uv.w : q.uv.y; // atlas rows run down, screen rows up
    } else {
        u = q.fillCenter.x;
        v = q.fillCenter.y;
    }
    const Vector2 p = q.corners[corner];
    const float vertex[FloatsPerVertex] = {p.x, p.y, signs[corner][0] * hw, signs[corner][1] * hh, u, v,
                                           q.color.r, q.color.g, q.color.b, q.color.a,
                                           kind, shapeParam, hw, hh,
                                           q.fill == UiFill::Radial ? 1.0f : 0.0f, q.fillStart, q.fillSweep, 0.0f,
                                           q.clip.x, q.clip.y, q.clip.z, q.clip.w};
    out.insert(out.end(), vertex, vertex + FloatsPerVertex);
}

void pushQuad(std::vector<float>& out, const UiQuad& q) {
    for (int corner : {0, 1, 2, 0, 2, 3}) pushVertex(out, q, corner);
}

} // namespace

void GlesRenderBackend::drawUi(const UiDrawList& ui, int width, int height) {
    if (ui.quads.empty()) return;
    std::vector<float> vertices;
    vertices.reserve(ui.quads.size() * 6 * FloatsPerVertex);
    for (const UiQuad& q : ui.quads) pushQuad(vertices, q);

    glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebuffer_);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    ui_.use();
    glUniform2f(ui_.uniform("uScreen"), static_cast<float>(width), static_cast<float>(height));
    glUniform1i(ui_.uniform("uAtlas"), 0);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STREAM_DRAW);
    const GLsizei stride = FloatsPerVertex * sizeof(float);
    const int sizes[7] = {2, 2, 2, 4, 4, 4, 4};
    int offset = 0;
    for (GLuint a = 0; a < 7; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(static_cast<uintptr_t>(offset) * sizeof(float)));
        offset += sizes[a];
    }
    // Only glyphs read the texture, so shapes join whatever run they fall in: a run ends where a glyph
    // needs a different atlas from the one the run has bound (a frame with one font is one draw).
    auto textureOf = [&](const UiQuad& q) -> GLuint {
        if (q.shape != UiShape::Glyph) return 0;
        if (q.font < 0 || static_cast<std::size_t>(q.font) >= ui.fonts.size() || !ui.fonts[static_cast<std::size_t>(q.font)])
            return white_;
        return fontTexture(*ui.fonts[static_cast<std::size_t>(q.font)]);
    };
    glActiveTexture(GL_TEXTURE0);
    std::size_t runStart = 0;
    GLuint runTexture = 0;
    for (std::size_t i = 0; i <= ui.quads.size(); ++i) {
        GLuint texture = i < ui.quads.size() ? textureOf(ui.quads[i]) : 0;
        bool runEnds = i == ui.quads.size() || (texture && runTexture && texture != runTexture);
        if (runEnds && i > runStart) {
            glBindTexture(GL_TEXTURE_2D, runTexture ? runTexture : white_);
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(runStart * 6), static_cast<GLsizei>((i - runStart) * 6));
            ++drawCalls_;
            runStart = i;
            runTexture = 0;
        }
        if (texture) runTexture = texture;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

} // namespace engine
