#pragma once
// Pictures on surfaces: PNG files (a model's embedded images, light maps) kept by name as their encoded
// bytes, and decoded into a mip chain sized for phones when a backend first draws them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Picture.hpp"

namespace engine {

// The longest side a surface picture keeps on the GPU; larger ones are halved until they fit.
inline constexpr int MaxTextureSize = 1024;

// A picture and its smaller copies down to 1x1, each half the one before (rounded down, at least 1).
struct MipChain {
    std::vector<Picture> levels;
    std::size_t bytes() const;
};

// The size a PNG declares, without decoding it. False (with the reason) when the bytes are no PNG.
bool pngSize(const std::string& bytes, int& width, int& height, std::string* error);
// Decodes a PNG to RGBA, top row first. False (with the reason) when it cannot.
bool decodePng(const std::string& bytes, Picture& out, std::string* error);
// Halves the picture until it fits maxSize, then builds its mips. Texels are averaged on the display
// curve's squares (the engine's linear light), so a mip of a fine pattern keeps its brightness.
MipChain buildMips(Picture picture, int maxSize = MaxTextureSize);

// Every named surface picture, as encoded bytes: "art/house_lightmap.png" (a content file) or
// "art/house.glb#2" (image 2 of a model). Models register theirs as they load.
class TextureSources {
public:
    static void put(const std::string& name, std::shared_ptr<const std::string> png);
    // Null when nothing has that name.
    static std::shared_ptr<const std::string> find(const std::string& name);
    // A content file's bytes, read and registered once. Null when it cannot be read; a LoadError naming
    // `file` (the one that asked for it) when it is no PNG.
    static std::shared_ptr<const std::string> require(const std::string& contentPath, const std::string& file);
    static void clear();
};

} // namespace engine
