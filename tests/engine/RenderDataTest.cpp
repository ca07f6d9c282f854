// The render module's data from outside: component fields as scene files write them, fonts, and images.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "engine/data/Reflection.hpp"
#include "engine/render/FontAtlas.hpp"
#include "engine/render/Picture.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/PostEffects.hpp"
#include "engine/render/RenderTypes.hpp"
#include "engine/scene/World.hpp"

using namespace engine;

namespace {
// An absolute path to a system font. The glyph test asserts that it loads, so it fails on a
// machine where DejaVu is not installed there.
const char* const dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

// Goes through the type's registered reader and writer directly, without a scene document around
// the fields.
TEST(RenderData, MeshRendererFieldsReadFromSceneJson) {
    registerRenderTypes();
    World world;
    auto* r = world.createGameObject("table")->addComponent<MeshRenderer>();
    const TypeInfo* info = TypeRegistry::find("MeshRenderer");
    ASSERT_NE(info, nullptr);
    ReadContext ctx("room.json");
    info->readFields(r, nlohmann::json::parse(R"({
        "mesh": "Cylinder", "isStatic": true,
        "material": {"color": "#6B4A2FFF", "pattern": "Wood", "patternScale": 3, "smoothness": 0.4}
    })"), ctx);
    // The name must resolve to the very mesh that Meshes::cylinder() hands out, not to an equal
    // copy, since pointers are compared.
    EXPECT_EQ(r->meshData(), Meshes::cylinder());
    EXPECT_TRUE(r->isStatic);
    EXPECT_EQ(r->material.pattern, SurfacePattern::Wood);
    EXPECT_FLOAT_EQ(r->material.patternScale, 3.0f);
    WriteContext out;
    nlohmann::json written = info->writeFields(r, out);
    // Mesh and pattern are written back as names, so the output can be read again by the same
    // reader.
    EXPECT_EQ(written["mesh"], "Cylinder");
    EXPECT_EQ(written["material"]["pattern"], "Wood");
}

TEST(RenderData, BadRenderFieldsNameTheFileAndThePlace) {
    registerRenderTypes();
    World world;
    auto* r = world.createGameObject("thing")->addComponent<MeshRenderer>();
    auto* fx = world.createGameObject("cam")->addComponent<ColorEffect>();
    // The object is passed as void*, so nothing checks that it matches the type beside it. A new
    // row must pair each TypeInfo with a component of that type.
    struct Case {
        const TypeInfo* type;
        void* object;
        const char* json;
        const char* fragment;
    };
    // The first two fragments also pin the file name given to the ReadContext. The last two check
    // just the path and the reason.
    const Case cases[] = {
        {TypeRegistry::find("MeshRenderer"), r, R"({"mesh": "Teapot"})", "room.json: /mesh: unknown mesh \"Teapot\""},
        {TypeRegistry::find("MeshRenderer"), r, R"({"mesh": 3})", "room.json: /mesh: expected a mesh name"},
        {TypeRegistry::find("MeshRenderer"), r, R"({"material": {"pattern": "Marble"}})", "/material/pattern: unknown value"},
        {TypeRegistry::find("ColorEffect"), fx, R"({"effect": "Blur"})", "/effect: unknown value \"Blur\""},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.type, nullptr);
        ReadContext ctx("room.json");
        try {
            c.type->readFields(c.object, nlohmann::json::parse(c.json), ctx);
            ADD_FAILURE() << c.json << " was accepted";
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
    }
}

TEST(RenderFont, GlyphsRasteriseAtTheAskedSizeAndShareTheAtlas) {
    FontAtlas font;
    std::string error;
    ASSERT_TRUE(font.loadFile(dejaVu, &error)) << error;
    // Taken before the first glyph is requested, so that rasterising must raise it.
    uint32_t before = font.version();
    const FontAtlas::Glyph* small = font.glyph('M', 16);
    const FontAtlas::Glyph* large = font.glyph('M', 64);
    ASSERT_TRUE(small && large);
    EXPECT_GT(font.version(), before) << "new glyphs changed the pixels";
    // 64 over 16 is 4. The height gets the wider tolerance because glyph boxes may be rounded to
    // pixels, which weighs most at the small size.
    EXPECT_NEAR((large->y1 - large->y0) / (small->y1 - small->y0), 4.0f, 0.5f);
    EXPECT_NEAR(large->advance / small->advance, 4.0f, 0.3f);
    // Pointer equality shows the glyph is cached by character and size, and that adding the large
    // one in between did not move it.
    EXPECT_EQ(font.glyph('M', 16), small) << "asked again, not rasterised again";
    EXPECT_GT(font.lineHeight(20), 20.0f);
    EXPECT_LT(font.descent(20), 0.0f);
    EXPECT_NE(font.glyph(0x10FFFD, 16), nullptr) << "a missing glyph falls back instead of vanishing";
    // The glyph's pixels are in the atlas where its uv says.
    const FontAtlas::Glyph* g = font.glyph('H', 40);
    // uv holds left, top, right and bottom as fractions of the atlas. The middle column of an H
    // misses both stems, so the ink found there can come only from the crossbar.
    int cx = static_cast<int>((g->uv.x + g->uv.z) * 0.5f * static_cast<float>(font.width()));
    int top = static_cast<int>(g->uv.y * static_cast<float>(font.height()));
    int bottom = static_cast<int>(g->uv.w * static_cast<float>(font.height()));
    int inked = 0;
    // The atlas has one byte per pixel, stored row by row. A pixel counts as inked above 128,
    // about half covered.
    for (int y = top; y < bottom; ++y) inked += font.pixels()[static_cast<std::size_t>(y * font.width() + cx)] > 128;
    EXPECT_GT(inked, 2) << "the crossbar of the H";
}

// A failed load must return false, name the source in the error and leave the font unloaded. One
// FontAtlas is reused throughout, so a failure must not disturb the next attempt.
TEST(RenderFont, RejectsMissingAndBrokenFontFiles) {
    FontAtlas font;
    std::string error;
    EXPECT_FALSE(font.loadFile("/nonexistent/font.ttf", &error));
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
    const std::vector<std::vector<uint8_t>> broken = {
        {},
        {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't', '!', '!', '!'},
        {0, 1, 0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 'c', 'm', 'a', 'p'}, // claims 64 tables, has none
    };
    for (const auto& bytes : broken) {
        EXPECT_FALSE(font.loadMemory(bytes, "broken.ttf", &error));
        EXPECT_NE(error.find("broken.ttf"), std::string::npos) << error;
        EXPECT_FALSE(font.loaded());
    }
}

TEST(RenderPicture, PngWritesAndReportsUnwritablePaths) {
    Picture image;
    image.width = 3;
    image.height = 2;
    // Four bytes for each of six pixels, all 255, gives opaque white. Clearing the first red byte
    // then leaves cyan, which pins the channel order.
    image.rgba.assign(3 * 2 * 4, 255);
    image.rgba[0] = 0; // top left is cyan
    EXPECT_EQ(image.pixel(0, 0), Color(0, 1, 1, 1));
    // A position outside the 3 by 2 picture gives a clear colour instead of reading past the
    // buffer.
    EXPECT_EQ(image.pixel(5, 5), Color::clear());
    std::string path = ::testing::TempDir() + "render-image-test.png";
    std::string error;
    ASSERT_TRUE(writePng(image, path, &error)) << error;
    std::ifstream in(path, std::ios::binary);
    char magic[4] = {};
    in.read(magic, 4);
    // A PNG file starts with a non-text byte followed by the letters PNG, so the comparison skips
    // the first byte.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    std::remove(path.c_str());
    EXPECT_FALSE(writePng(image, "/nonexistent-dir/shot.png", &error));
    EXPECT_NE(error.find("/nonexistent-dir/shot.png"), std::string::npos);
    // A picture without pixels is refused even though this path was writable a moment ago.
    EXPECT_FALSE(writePng(Picture{}, path, &error));
}
