/*
 * Turns the bytes of a .glb file into a GltfModel, or throws a LoadError that names the place in
 * the file. GlbReader first splits the container into JSON and binary data, then fills one model
 * list after another; later steps lean on the buffer size, node list and parent table that earlier
 * ones leave behind. File indices are range-checked before use, and binary data is reached through
 * view and accessor, which check offsets and sizes. Everything spatial is mirrored in z on the way
 * in, so positions, normals, windings, rotations, bind matrices and animation keys must all follow
 * the same convention.
 */
#include "engine/render/Gltf.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "engine/data/Codec.hpp"
#include "engine/data/SceneFormat.hpp"
#include "engine/render/Texture.hpp"

namespace engine {

using nlohmann::json;

// Names need not be unique: the first match wins. An unnamed node has an empty name here, not the
// "node N" that nodePath makes up for it.
int GltfModel::findNode(const std::string& name) const {
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == name) return static_cast<int>(i);
    return -1;
}

// Points into the animations vector, so it is good only while that vector is left alone.
const AnimationClip* GltfModel::findAnimation(const std::string& name) const {
    for (const AnimationClip& clip : animations)
        if (clip.name == name) return &clip;
    return nullptr;
}

namespace {

constexpr uint32_t GlbMagic = 0x46546C67;     // "glTF"
constexpr uint32_t JsonChunk = 0x4E4F534A;    // "JSON"
constexpr uint32_t BinaryChunk = 0x004E4942;  // "BIN\0"

// Copies the bytes because a chunk may start at an address not aligned for a 32-bit read. The
// caller must have checked that 4 bytes remain. The value is taken in the machine's own byte
// order, and glTF stores little-endian.
uint32_t readU32(const std::string& s, std::size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}

// Bytes per component for glTF's type codes: 8-bit for 5120 and 5121, 16-bit for 5122 and 5123,
// 32-bit integer for 5125 and float for 5126. Zero marks an unknown code, which accessor turns
// into an error.
int componentSize(int type) {
    switch (type) {
    case 5120:
    case 5121: return 1;
    case 5122:
    case 5123: return 2;
    case 5125:
    case 5126: return 4;
    default: return 0;
    }
}

// Zero means a shape this reader does not take, MAT2 and MAT3 among them; accessor refuses it.
int componentCount(const std::string& type) {
    if (type == "SCALAR") return 1;
    if (type == "VEC2") return 2;
    if (type == "VEC3") return 3;
    if (type == "VEC4") return 4;
    if (type == "MAT4") return 16;
    return 0;
}

// One accessor, checked to lie inside its buffer view and the view inside the buffer.
struct Accessor {
    // Points into the file's bytes and owns nothing, so an Accessor must not outlive them.
    const uint8_t* data = nullptr;
    // Bytes from one element to the next, already worked out: never 0 once accessor has filled it,
    // and larger than an element when attributes are interleaved.
    std::size_t stride = 0;
    std::size_t count = 0;
    int componentType = 0;
    int components = 0;
    bool normalized = false;

    // Component c of element i as a float (normalised integers mapped to 0..1 or -1..1).
    float get(std::size_t i, int c) const {
        // For float VEC3 data packed at stride 12, component 1 of element 2 lies at 24 + 4 = 28;
        // interleaved at stride 32 it lies at 68. Neither i nor c is checked here.
        const uint8_t* p = data + i * stride + static_cast<std::size_t>(c * componentSize(componentType));
        switch (componentType) {
        case 5126: {
            float f;
            std::memcpy(&f, p, 4);
            return f;
        }
        case 5121: return normalized ? static_cast<float>(*p) / 255.0f : static_cast<float>(*p);
        case 5120: {
            auto v = static_cast<float>(static_cast<int8_t>(*p));
            // A signed byte reaches -128, and -128/127 is a little below -1, hence the clamp. The
            // 16-bit case does the same for -32768.
            return normalized ? std::max(v / 127.0f, -1.0f) : v;
        }
        case 5123: {
            uint16_t v;
            std::memcpy(&v, p, 2);
            return normalized ? static_cast<float>(v) / 65535.0f : static_cast<float>(v);
        }
        case 5122: {
            int16_t v;
            std::memcpy(&v, p, 2);
            return normalized ? std::max(static_cast<float>(v) / 32767.0f, -1.0f) : static_cast<float>(v);
        }
        // Only 5125 gets here, since accessor has refused unknown codes. A float holds whole
        // numbers exactly up to 16777216, which is why vertex indices are read through index
        // instead.
        default: {
            uint32_t v;
            std::memcpy(&v, p, 4);
            return static_cast<float>(v);
        }
        }
    }
    // Reads the first component as an exact integer. It expects an unsigned type; readPrimitive
    // checks that before calling.
    uint32_t index(std::size_t i) const {
        const uint8_t* p = data + i * stride;
        if (componentType == 5121) return *p;
        if (componentType == 5123) {
            uint16_t v;
            std::memcpy(&v, p, 2);
            return v;
        }
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
};

// Reads one file and is then spent, since read moves the model out. Any failure throws, so a
// half-filled model never reaches the caller.
class GlbReader {
public:
    GlbReader(const std::string& bytes, std::string file) : bytes_(bytes), file_(std::move(file)) {}

    // The order matters. checkVersion sets the buffer size that view checks against, so it comes
    // before anything that reads binary data. readScene needs the parent table from readNodes,
    // readSkins compares finished meshes with finished nodes, and readAnimations builds paths from
    // nodes and parents.
    GltfModel read() {
        readContainer();
        checkVersion();
        readImages();
        readMaterials();
        readMeshes();
        readNodes();
        readScene();
        readSkins();
        readAnimations();
        return std::move(model_);
    }

private:
    // The place is written as a path into the JSON, such as "/meshes/0/primitives/1", and is empty
    // for faults of the container itself. Being noreturn, it lets the callers carry on without an
    // else.
    [[noreturn]] void fail(const std::string& where, const std::string& message) const {
        throw LoadError(file_, where, message);
    }

    // --- JSON access, every value checked for its type ---

    const json& list(const char* key) const {
        // An absent list reads as an empty one, so the loops need no special case. It is static
        // because a reference to it is returned.
        static const json empty = json::array();
        auto it = doc_.find(key);
        if (it == doc_.end()) return empty;
        if (!it->is_array()) fail(std::string("/") + key, "expected a list");
        return *it;
    }
    const json& entry(const char* key, std::size_t i) const {
        // Indexing a const json does not check the range. Callers pass either a loop counter below
        // the list's size or an index that reference has approved.
        const json& e = list(key)[i];
        if (!e.is_object()) fail(where(key, i), "expected an object");
        return e;
    }
    static std::string where(const char* key, std::size_t i) { return std::string("/") + key + "/" + std::to_string(i); }

    // The fallback is returned without a range check. Callers use that to pass -1 for "absent"
    // while lo stays 0, so a -1 written in the file is still an error.
    int64_t integer(const json& o, const char* key, int64_t fallback, const std::string& at, int64_t lo = 0,
                    int64_t hi = INT32_MAX) const {
        auto it = o.find(key);
        if (it == o.end()) return fallback;
        if (!it->is_number_integer() && !it->is_number_unsigned()) fail(at + "/" + key, "expected a whole number");
        // An unsigned value above INT64_MAX would turn negative in the cast; capped first, it
        // stays large and fails the upper bound instead.
        int64_t v = it->is_number_unsigned() ? static_cast<int64_t>(std::min<uint64_t>(it->get<uint64_t>(), INT64_MAX))
                                             : it->get<int64_t>();
        if (v < lo || v > hi)
            fail(at + "/" + key, std::to_string(v) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
        return v;
    }
    // An index into the top-level list `into`, or -1 when absent.
    int reference(const json& o, const char* key, const char* into, const std::string& at) const {
        // A negative result can only be the fallback, since integer refuses negatives found in the
        // file.
        int64_t v = integer(o, key, -1, at);
        if (v < 0) return -1;
        // Counts the JSON list and not the model's, so a node may name a skin before readSkins has
        // run.
        if (static_cast<std::size_t>(v) >= list(into).size())
            fail(at + "/" + key, std::string("no ") + into + " " + std::to_string(v) + " (the file has " +
                                     std::to_string(list(into).size()) + ")");
        return static_cast<int>(v);
    }
    float number(const json& o, const char* key, float fallback, const std::string& at) const {
        auto it = o.find(key);
        if (it == o.end()) return fallback;
        if (!it->is_number()) fail(at + "/" + key, "expected a number");
        double d = it->get<double>();
        // 3.0e38 lies just under the largest float, so the narrowing cast below cannot overflow to
        // infinity.
        if (!std::isfinite(d) || std::fabs(d) > 3.0e38) fail(at + "/" + key, "not a finite number");
        return static_cast<float>(d);
    }
    std::vector<float> numbers(const json& o, const char* key, std::vector<float> fallback, const std::string& at) const {
        auto it = o.find(key);
        if (it == o.end()) return fallback;
        // The fallback also sets the length wanted: four defaults mean the file must give exactly
        // four numbers.
        if (!it->is_array() || it->size() != fallback.size())
            fail(at + "/" + key, "expected a list of " + std::to_string(fallback.size()) + " numbers");
        for (std::size_t i = 0; i < fallback.size(); ++i) {
            const json& v = (*it)[i];
            if (!v.is_number() || !std::isfinite(v.get<double>()) || std::fabs(v.get<double>()) > 3.0e38)
                fail(at + "/" + key + "/" + std::to_string(i), "expected a finite number");
            fallback[i] = static_cast<float>(v.get<double>());
        }
        return fallback;
    }
    std::string text(const json& o, const char* key, const std::string& at) const {
        auto it = o.find(key);
        // Absent and empty come out the same; callers that require a value test for empty or
        // compare with what they accept.
        if (it == o.end()) return {};
        if (!it->is_string()) fail(at + "/" + key, "expected a string");
        return it->get<std::string>();
    }
    const json* object(const json& o, const char* key, const std::string& at) const {
        auto it = o.find(key);
        // Null means absent, while a value of the wrong kind throws. The pointer leads into doc_
        // and stays good as long as that is not changed.
        if (it == o.end()) return nullptr;
        if (!it->is_object()) fail(at + "/" + key, "expected an object");
        return &*it;
    }

    // --- the container ---

    void readContainer() {
        // 20 bytes are the 12-byte header and the 8-byte head of the first chunk, which makes the
        // reads that follow legal.
        if (bytes_.size() < 20 || readU32(bytes_, 0) != GlbMagic) fail("", "not a binary glTF file (.glb)");
        if (readU32(bytes_, 4) != 2) fail("", "glTF container version " + std::to_string(readU32(bytes_, 4)) + " (only 2 is read)");
        // The header's length rules from here on: it may be shorter than the data, and bytes after
        // it are ignored.
        std::size_t length = readU32(bytes_, 8);
        if (length > bytes_.size() || length < 20) fail("", "the header's length disagrees with the file's size");
        std::size_t at = 12;
        bool haveJson = false;
        while (at + 8 <= length) {
            std::size_t size = readU32(bytes_, at);
            uint32_t type = readU32(bytes_, at + 4);
            at += 8;
            // Compared with what is left rather than by adding to the position, so a huge size
            // cannot wrap round and pass.
            if (size > length - at) fail("", "a chunk runs past the end of the file");
            if (!haveJson) {
                if (type != JsonChunk) fail("", "the first chunk is not JSON");
                // The view leads straight into the file's bytes, without a copy; the parsed
                // document is what is kept.
                doc_ = parseContentJson(std::string_view(bytes_.data() + at, size), file_);
                if (!doc_.is_object()) fail("", "the JSON chunk is not an object");
                haveJson = true;
            } else if (type == BinaryChunk && !bin_) {
                // Only the first binary chunk counts. Later ones, and chunks of other types after
                // the JSON, are stepped over.
                bin_ = reinterpret_cast<const uint8_t*>(bytes_.data() + at);
                binSize_ = size;
            }
            // Chunks start on 4-byte boundaries: a size of 13 moves on by 16. The step may pass
            // the end after an unpadded last chunk, which simply ends the loop.
            at += (size + 3) & ~std::size_t{3};
        }
        if (!haveJson) fail("", "no JSON chunk");
    }

    void checkVersion() {
        const json* asset = object(doc_, "asset", "");
        if (!asset) fail("/asset", "missing");
        std::string version = text(*asset, "version", "/asset");
        // A prefix test: "2.0" and "2.1" pass, a bare "2" does not.
        if (version.rfind("2.", 0) != 0) fail("/asset/version", "glTF \"" + version + "\" (only 2.x is read)");
        // No extension is supported, so the first one listed as required ends the load. Those a
        // file merely uses are not looked at.
        for (std::size_t i = 0; i < list("extensionsRequired").size(); ++i)
            fail("/extensionsRequired/" + std::to_string(i), "needs an extension this reader does not have");
        const json& buffers = list("buffers");
        for (std::size_t i = 0; i < buffers.size(); ++i) {
            const json& b = entry("buffers", i);
            std::string at = where("buffers", i);
            // With this rule there is at most one buffer, and it is the binary chunk; view depends
            // on that when it accepts only buffer 0.
            if (i > 0 || b.contains("uri")) fail(at, "only the file's own binary chunk can be a buffer");
            // A missing byteLength gives -1, which as size_t is the largest value there is and so
            // fails the comparison below.
            std::size_t size = static_cast<std::size_t>(integer(b, "byteLength", -1, at, 1));
            if (!bin_ || size > binSize_) fail(at, "byteLength " + std::to_string(size) + " is more than the binary chunk holds");
            // The declared length, not the chunk's, is the limit for views; the chunk may be
            // longer because of its padding.
            bufferSize_ = size;
        }
    }

    // A buffer view's bytes, checked to lie inside the buffer.
    const uint8_t* view(int index, std::size_t& size, std::size_t& stride) const {
        std::string at = where("bufferViews", static_cast<std::size_t>(index));
        const json& v = entry("bufferViews", static_cast<std::size_t>(index));
        // A missing buffer index comes back as -1 and fails here as well.
        if (integer(v, "buffer", -1, at) != 0 || list("buffers").empty()) fail(at + "/buffer", "no such buffer");
        auto offset = static_cast<std::size_t>(integer(v, "byteOffset", 0, at));
        size = static_cast<std::size_t>(integer(v, "byteLength", -1, at, 1));
        stride = static_cast<std::size_t>(integer(v, "byteStride", 0, at, 0, 252));
        // A stride of 0 stands for tightly packed; accessor puts the element's size in its place.
        if (stride != 0 && (stride < 4 || stride % 4 != 0)) fail(at + "/byteStride", "not a multiple of 4 from 4 to 252");
        // The offset is tested first, so the subtraction cannot wrap below zero.
        if (offset > bufferSize_ || size > bufferSize_ - offset) fail(at, "runs past the end of its buffer");
        return bin_ + offset;
    }

    // An accessor, checked against its view; `what` names its use for errors (e.g. "POSITION").
    Accessor accessor(int index, const std::string& user, const char* what) const {
        std::string at = where("accessors", static_cast<std::size_t>(index));
        std::string who = user + ": accessor " + std::to_string(index) + " (" + what + ")";
        const json& a = entry("accessors", static_cast<std::size_t>(index));
        if (a.contains("sparse")) fail(at, who + " is sparse, which this reader does not take");
        int viewIndex = reference(a, "bufferView", "bufferViews", at);
        // glTF lets an accessor without a view stand for zeros; this reader refuses it.
        if (viewIndex < 0) fail(at, who + " has no buffer view");
        Accessor out;
        out.componentType = static_cast<int>(integer(a, "componentType", -1, at));
        out.components = componentCount(text(a, "type", at));
        // Both helpers answer 0 for what they do not know, so the element size below is always
        // positive.
        if (!componentSize(out.componentType) || !out.components) fail(at, who + " has an unknown component or element type");
        out.count = static_cast<std::size_t>(integer(a, "count", -1, at, 1));
        auto it = a.find("normalized");
        if (it != a.end()) {
            if (!it->is_boolean()) fail(at + "/normalized", "expected true or false");
            out.normalized = it->get<bool>();
        }
        std::size_t viewSize = 0, stride = 0;
        const uint8_t* base = view(viewIndex, viewSize, stride);
        auto offset = static_cast<std::size_t>(integer(a, "byteOffset", 0, at));
        std::size_t element = static_cast<std::size_t>(componentSize(out.componentType) * out.components);
        out.stride = stride ? stride : element;
        // Elements that overlap are refused, which also keeps the end test below simple: the last
        // element is the one that reaches furthest.
        if (out.stride < element) fail(at, who + ": its view's stride is shorter than an element");
        // The last element must end inside the view, worked out in 64 bits (size_t is 32 on the web).
        if (offset > viewSize ||
            static_cast<uint64_t>(out.stride) * (out.count - 1) + element > static_cast<uint64_t>(viewSize - offset))
            fail(at, who + " reads past the end of buffer view " + std::to_string(viewIndex));
        out.data = base + offset;
        return out;
    }

    // --- images and materials ---

    void readImages() {
        const json& images = list("images");
        for (std::size_t i = 0; i < images.size(); ++i) {
            std::string at = where("images", i);
            const json& image = entry("images", i);
            if (image.contains("uri")) fail(at, "image " + std::to_string(i) + " is outside the file (embed images in the .glb)");
            int viewIndex = reference(image, "bufferView", "bufferViews", at);
            if (viewIndex < 0) fail(at, "image " + std::to_string(i) + " has no buffer view");
            std::string mime = text(image, "mimeType", at);
            if (mime != "image/png") fail(at + "/mimeType", "image " + std::to_string(i) + " is \"" + mime + "\" (only image/png is read)");
            std::size_t size = 0, stride = 0;
            const uint8_t* data = view(viewIndex, size, stride);
            // The PNG is copied, still encoded, so the model does not depend on the file's bytes
            // once reading is done.
            auto png = std::make_shared<std::string>(reinterpret_cast<const char*>(data), size);
            int w = 0, h = 0;
            std::string why;
            // Catches a broken picture while the model loads, when the error can still name the
            // image; the size itself is not kept.
            if (!pngSize(*png, w, h, &why)) fail(at, "image " + std::to_string(i) + ": " + why);
            // One entry per JSON image, in order, so the number in a material's "file#number" is
            // also the index into this list.
            model_.images.push_back(std::move(png));
        }
    }

    // The image a texture reference shows ("baseColorTexture": {"index": 2}), or -1.
    int textureImage(const json& owner, const char* key, const std::string& at) const {
        // Goes from the material to a texture and from there to its image. The texture's sampler
        // is not read, so filter and wrap settings in the file have no effect.
        const json* info = object(owner, key, at);
        if (!info) return -1;
        std::string infoAt = at + "/" + key;
        int texture = reference(*info, "index", "textures", infoAt);
        if (texture < 0) fail(infoAt, "no texture index");
        if (integer(*info, "texCoord", 0, infoAt, 0, 0) != 0) fail(infoAt + "/texCoord", "only TEXCOORD_0 carries pictures");
        std::string textureAt = where("textures", static_cast<std::size_t>(texture));
        int image = reference(entry("textures", static_cast<std::size_t>(texture)), "source", "images", textureAt);
        if (image < 0) fail(textureAt, "texture " + std::to_string(texture) + " has no image");
        return image;
    }

    void readLightMap(const json& owner, const std::string& at, std::string& lightMap, float& scale) const {
        // Shared by materials and nodes. The light map is not part of standard glTF but sits in
        // the free-form extras, and both outputs keep their values when it is absent.
        const json* extras = object(owner, "extras", at);
        if (!extras) return;
        std::string path = text(*extras, "lightmap", at + "/extras");
        if (path.empty()) return;
        // Any ".." is refused, even within a name such as "maps/a..b.png", and so is a leading
        // slash.
        if (path.find("..") != std::string::npos || path.front() == '/')
            fail(at + "/extras/lightmap", "\"" + path + "\" is not a path inside the content folder");
        lightMap = path;
        scale = number(*extras, "lightmapScale", 1.0f, at + "/extras");
    }

    void readMaterials() {
        const json& materials = list("materials");
        for (std::size_t i = 0; i < materials.size(); ++i) {
            std::string at = where("materials", i);
            const json& m = entry("materials", i);
            Material out;
            // Kept only when the material has no pbrMetallicRoughness block. With the block but no
            // roughnessFactor, glTF's default of 1 applies and smoothness becomes 0.
            out.smoothness = 0.5f;
            if (const json* pbr = object(m, "pbrMetallicRoughness", at)) {
                std::string pbrAt = at + "/pbrMetallicRoughness";
                std::vector<float> c = numbers(*pbr, "baseColorFactor", {1, 1, 1, 1}, pbrAt);
                out.color = Color(c[0], c[1], c[2], c[3]);
                // Smoothness is roughness turned round: a roughnessFactor of 0.25 gives 0.75, and
                // values outside 0..1 are clamped first.
                out.smoothness = 1.0f - Mathf::clamp01(number(*pbr, "roughnessFactor", 1.0f, pbrAt));
                int image = textureImage(*pbr, "baseColorTexture", pbrAt);
                // Embedded pictures are named by file and image number, such as "crate.glb#2".
                if (image >= 0) out.baseMap = file_ + "#" + std::to_string(image);
            }
            std::vector<float> e = numbers(m, "emissiveFactor", {0, 0, 0}, at);
            out.emission = Color(e[0], e[1], e[2]);
            std::string mode = text(m, "alphaMode", at);
            if (mode.empty() || mode == "OPAQUE") {
                // An opaque material ignores its alpha in glTF, so a factor of 0.3 must not reach
                // the engine as see-through. BLEND is the one mode that keeps the file's alpha.
                out.color.a = 1.0f;
            } else if (mode == "MASK") {
                out.color.a = 1.0f;
                // A cutoff of 0 in the file is raised to 0.001, so a MASK material always ends up
                // with one above zero.
                out.alphaCutoff = std::max(number(m, "alphaCutoff", 0.5f, at), 1e-3f);
            } else if (mode != "BLEND") {
                fail(at + "/alphaMode", "unknown alpha mode \"" + mode + "\"");
            }
            auto sided = m.find("doubleSided");
            if (sided != m.end()) {
                if (!sided->is_boolean()) fail(at + "/doubleSided", "expected true or false");
                out.doubleSided = sided->get<bool>();
            }
            readLightMap(m, at, out.lightMap, out.lightMapScale);
            model_.materials.push_back(std::move(out));
        }
    }

    // --- meshes ---

    void readMeshes() {
        const json& meshes = list("meshes");
        for (std::size_t i = 0; i < meshes.size(); ++i) {
            std::string at = where("meshes", i);
            const json& m = entry("meshes", i);
            GltfMesh mesh;
            mesh.name = text(m, "name", at);
            std::string who = "mesh " + std::to_string(i) + (mesh.name.empty() ? "" : " \"" + mesh.name + "\"");
            // Fetched as a plain member because list and entry serve just the document's top
            // level.
            auto prims = m.find("primitives");
            if (prims == m.end() || !prims->is_array() || prims->empty()) fail(at + "/primitives", who + " has no primitives");
            for (std::size_t p = 0; p < prims->size(); ++p) {
                std::string primAt = at + "/primitives/" + std::to_string(p);
                if (!(*prims)[p].is_object()) fail(primAt, "expected an object");
                // Primitives keep the file's order, so the numbers in later messages match the
                // file.
                mesh.primitives.push_back(readPrimitive((*prims)[p], primAt, who + " primitive " + std::to_string(p)));
            }
            model_.meshes.push_back(std::move(mesh));
        }
    }

    GltfPrimitive readPrimitive(const json& prim, const std::string& at, const std::string& who) {
        // A missing mode is 4, a triangle list, as in glTF. Strips, fans, lines and points are
        // refused rather than converted.
        if (integer(prim, "mode", 4, at, 0, 6) != 4) fail(at + "/mode", who + " is not a list of triangles");
        const json* attributes = object(prim, "attributes", at);
        if (!attributes) fail(at, who + " has no attributes");
        std::string attrAt = at + "/attributes";
        int positionIndex = reference(*attributes, "POSITION", "accessors", attrAt);
        if (positionIndex < 0) fail(attrAt, who + " has no POSITION");
        Accessor position = accessor(positionIndex, who, "POSITION");
        if (position.componentType != 5126 || position.components != 3) fail(attrAt + "/POSITION", who + ": POSITION is not float VEC3");
        // The position count is the vertex count, and every other attribute has to match it.
        std::size_t count = position.count;
        // Returns nothing for an attribute the file leaves out, and throws for one that is there
        // but unusable. floatOnly is set for normals; texture coordinates may also be normalised
        // unsigned 8 or 16-bit, which get maps to 0..1.
        auto vertexAccessor = [&](const char* name, int components, bool floatOnly) -> std::optional<Accessor> {
            int index = reference(*attributes, name, "accessors", attrAt);
            if (index < 0) return std::nullopt;
            Accessor a = accessor(index, who, name);
            bool typeOk = a.componentType == 5126 ||
                          (!floatOnly && a.normalized && (a.componentType == 5121 || a.componentType == 5123));
            if (a.components != components || !typeOk) fail(attrAt + "/" + name, who + ": " + name + " has the wrong type");
            if (a.count != count)
                fail(attrAt + "/" + name, who + ": " + name + " has " + std::to_string(a.count) + " elements for " +
                                              std::to_string(count) + " positions");
            return a;
        };
        std::optional<Accessor> normal = vertexAccessor("NORMAL", 3, true);
        std::optional<Accessor> uv0 = vertexAccessor("TEXCOORD_0", 2, false);
        std::optional<Accessor> uv1 = vertexAccessor("TEXCOORD_1", 2, false);

        auto mesh = std::make_shared<Mesh>();
        mesh->vertices.resize(count);
        for (std::size_t v = 0; v < count; ++v) {
            Vertex& out = mesh->vertices[v];
            // glTF is right-handed and the engine left-handed: z changes sign here, and the
            // winding is reversed further down to match.
            out.position = {position.get(v, 0), position.get(v, 1), -position.get(v, 2)};
            if (!std::isfinite(out.position.x) || !std::isfinite(out.position.y) || !std::isfinite(out.position.z))
                fail(attrAt + "/POSITION", who + ": position " + std::to_string(v) + " is not finite");
            if (normal) out.normal = Vector3{normal->get(v, 0), normal->get(v, 1), -normal->get(v, 2)}.normalized();
            if (uv0) out.uv = {uv0->get(v, 0), uv0->get(v, 1)};
            if (uv1) out.uv2 = {uv1->get(v, 0), uv1->get(v, 1)};
        }
        // Comes after the vertices are filled because it sizes the weights by them.
        readSkinWeights(*attributes, attrAt, who, *mesh);

        int indicesIndex = reference(prim, "indices", "accessors", at);
        if (indicesIndex >= 0) {
            Accessor indices = accessor(indicesIndex, who, "indices");
            if (indices.components != 1 ||
                (indices.componentType != 5121 && indices.componentType != 5123 && indices.componentType != 5125))
                fail(at + "/indices", who + ": indices are not unsigned 8, 16 or 32-bit scalars");
            if (indices.count % 3 != 0) fail(at + "/indices", who + ": " + std::to_string(indices.count) + " indices do not make whole triangles");
            mesh->indices.resize(indices.count);
            for (std::size_t k = 0; k < indices.count; ++k) {
                uint32_t index = indices.index(k);
                // After this check every index names a real vertex, which smoothNormals relies on
                // when it indexes without testing.
                if (index >= count)
                    fail(at + "/indices", who + ": index " + std::to_string(index) + " (at " + std::to_string(k) +
                                              ") is past its " + std::to_string(count) + " vertices");
                mesh->indices[k] = index;
            }
        } else {
            if (count % 3 != 0) fail(at, who + ": " + std::to_string(count) + " vertices do not make whole triangles");
            mesh->indices.resize(count);
            // Without an index list the vertices are taken in order, three to a triangle: 0, 1, 2,
            // then 3, 4, 5.
            for (std::size_t k = 0; k < count; ++k) mesh->indices[k] = static_cast<uint32_t>(k);
        }
        // Negating z turns the handedness round; winding each triangle the other way keeps its front.
        for (std::size_t k = 0; k + 2 < mesh->indices.size(); k += 3) std::swap(mesh->indices[k + 1], mesh->indices[k + 2]);
        // Must follow the winding swap, because the face normals come from the index order. A glTF
        // triangle (0,0,0), (1,0,0), (0,1,0) faces +z; with its last two corners swapped the cross
        // product gives -z, which is +z mirrored.
        if (!normal) smoothNormals(*mesh);
        mesh->changed();
        GltfPrimitive out;
        out.mesh = std::move(mesh);
        // Stays -1 when the primitive names no material.
        out.material = reference(prim, "material", "materials", at);
        return out;
    }

    // Vertex normals for a mesh that brings none: the area-weighted mean of the faces around each vertex.
    static void smoothNormals(Mesh& mesh) {
        for (Vertex& v : mesh.vertices) v.normal = Vector3::zero();
        for (std::size_t k = 0; k + 2 < mesh.indices.size(); k += 3) {
            Vertex& a = mesh.vertices[mesh.indices[k]];
            Vertex& b = mesh.vertices[mesh.indices[k + 1]];
            Vertex& c = mesh.vertices[mesh.indices[k + 2]];
            // The cross product is twice as long as the triangle's area. Adding it unnormalised is
            // what weights the mean, so a large face pulls a shared normal more than a sliver
            // does.
            Vector3 n = Vector3::cross(b.position - a.position, c.position - a.position);
            a.normal += n;
            b.normal += n;
            c.normal += n;
        }
        // A vertex used by no triangle, or only by degenerate ones, has a zero sum that cannot be
        // normalised; it gets the up vector.
        for (Vertex& v : mesh.vertices) v.normal = v.normal.sqrMagnitude() > 0 ? v.normal.normalized() : Vector3::up();
    }

    // --- nodes and the scene ---

    void readNodes() {
        const json& nodes = list("nodes");
        model_.nodes.resize(nodes.size());
        // glTF lists children only. This turns the lists round, with -1 for a node that nobody
        // claims.
        std::vector<int> parent(nodes.size(), -1);
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            std::string at = where("nodes", i);
            const json& n = entry("nodes", i);
            GltfNode& out = model_.nodes[i];
            out.name = text(n, "name", at);
            out.mesh = reference(n, "mesh", "meshes", at);
            out.skin = reference(n, "skin", "skins", at);
            readTransform(n, at, out);
            readLightMap(n, at, out.lightMap, out.lightMapScale);
            auto children = n.find("children");
            if (children != n.end()) {
                if (!children->is_array()) fail(at + "/children", "expected a list");
                for (std::size_t c = 0; c < children->size(); ++c) {
                    std::string childAt = at + "/children/" + std::to_string(c);
                    const json& v = (*children)[c];
                    // The unsigned test also refuses negative numbers and fractions, so the value
                    // can be compared with the size directly.
                    if (!v.is_number_unsigned() || v.get<uint64_t>() >= nodes.size())
                        fail(childAt, "no node " + v.dump() + " (the file has " + std::to_string(nodes.size()) + ")");
                    auto child = static_cast<std::size_t>(v.get<uint64_t>());
                    // Also catches a child listed twice by the same node, since the first listing
                    // has already set its parent.
                    if (parent[child] >= 0 || child == i)
                        fail(childAt, "node " + std::to_string(child) + " has more than one parent");
                    parent[child] = static_cast<int>(i);
                    out.children.push_back(static_cast<int>(child));
                }
            }
        }
        // A tree no deeper than a scene's objects may be: walking up from any node reaches a root within
        // that many steps (which also catches a node that is its own ancestor).
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            // Each node has at most one parent, so the walk is a single line. For parents -1, 0, 1
            // node 2 takes two steps; if two nodes are each other's parent, the count climbs until
            // it passes the limit.
            int steps = 0;
            for (int p = parent[i]; p >= 0; p = parent[static_cast<std::size_t>(p)])
                if (++steps > maxObjectDepth)
                    fail(where("nodes", i), "node " + std::to_string(i) + " is its own ancestor or more than " +
                                                std::to_string(maxObjectDepth) + " deep");
        }
        // Stored only after the depth check, so nodePath can walk up the table without guarding
        // against a loop.
        parents_ = std::move(parent);
    }

    void readTransform(const json& n, const std::string& at, GltfNode& out) const {
        // A matrix takes precedence: translation, rotation and scale beside it are not read.
        if (n.contains("matrix")) {
            std::vector<float> m = numbers(n, "matrix", std::vector<float>(16, 0.0f), at);
            fromMatrix(m, out);
            // fromMatrix reports failure by a NaN in w, since it has no error path of its own.
            if (!std::isfinite(out.rotation.w)) fail(at + "/matrix", "not a rotation, scale and translation");
            return;
        }
        std::vector<float> t = numbers(n, "translation", {0, 0, 0}, at);
        std::vector<float> r = numbers(n, "rotation", {0, 0, 0, 1}, at);
        std::vector<float> s = numbers(n, "scale", {1, 1, 1}, at);
        out.position = {t[0], t[1], -t[2]};
        float length = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2] + r[3] * r[3]);
        // The quaternion is normalised below, so one of almost no length is refused before the
        // division.
        if (!(length > 1e-6f)) fail(at + "/rotation", "not a rotation");
        // Mirroring z reverses turns about x and y and leaves those about z: a quarter turn about
        // y, (0, 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707).
        out.rotation = Quaternion(-r[0] / length, -r[1] / length, r[2] / length, r[3] / length);
        // Scale keeps its signs and values, because mirroring z on both sides of a diagonal matrix
        // changes nothing.
        out.scale = {s[0], s[1], s[2]};
    }

    // A column-major matrix, mirrored in z (S M S), taken apart into translation, rotation and scale.
    static void fromMatrix(const std::vector<float>& m, GltfNode& out) {
        const float sign[4] = {1, 1, -1, 1};
        float a[4][4]; // a[column][row]
        // An entry changes sign when exactly one of its row and column is z. The z translation,
        // m[14], is negated, while m[10] is negated twice and stays.
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) a[c][r] = m[static_cast<std::size_t>(c * 4 + r)] * sign[c] * sign[r];
        out.position = {a[3][0], a[3][1], a[3][2]};
        float scale[3];
        // With rotation and scale combined, each column is a unit axis times that axis's scale, so
        // its length is the scale.
        for (int c = 0; c < 3; ++c) scale[c] = std::sqrt(a[c][0] * a[c][0] + a[c][1] * a[c][1] + a[c][2] * a[c][2]);
        float det = a[0][0] * (a[1][1] * a[2][2] - a[2][1] * a[1][2]) - a[1][0] * (a[0][1] * a[2][2] - a[2][1] * a[0][2]) +
                    a[2][0] * (a[0][1] * a[1][2] - a[1][1] * a[0][2]);
        // Lengths are positive and lose a reflection, which shows as a negative determinant. It is
        // put on x: the choice of axis is free, since the rotation taken out below absorbs the
        // difference.
        if (det < 0) scale[0] = -scale[0];
        // A flattened axis leaves no direction to recover a rotation from, and the division below
        // would be by zero.
        if (scale[0] == 0 || scale[1] == 0 || scale[2] == 0) {
            out.rotation = Quaternion(0, 0, 0, std::nanf(""));
            return;
        }
        float r[3][3];
        for (int c = 0; c < 3; ++c)
            for (int row = 0; row < 3; ++row) r[c][row] = a[c][row] / scale[c];
        // Rotation matrix (rows i, columns j: r[j][i]) to a quaternion.
        float m00 = r[0][0], m11 = r[1][1], m22 = r[2][2];
        float trace = m00 + m11 + m22;
        Quaternion q;
        // Each branch takes its square root from the quaternion's dominant part, so the divisor s
        // stays well away from zero. The identity has trace 3, s = 4 and w = 1. A half turn about
        // x has trace -1 and goes to the next branch, where s = 4 gives x = 1.
        if (trace > 0) {
            float s = std::sqrt(trace + 1.0f) * 2;
            q = {(r[1][2] - r[2][1]) / s, (r[2][0] - r[0][2]) / s, (r[0][1] - r[1][0]) / s, 0.25f * s};
        } else if (m00 > m11 && m00 > m22) {
            float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
            q = {0.25f * s, (r[1][0] + r[0][1]) / s, (r[2][0] + r[0][2]) / s, (r[1][2] - r[2][1]) / s};
        } else if (m11 > m22) {
            float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
            q = {(r[1][0] + r[0][1]) / s, 0.25f * s, (r[2][1] + r[1][2]) / s, (r[2][0] - r[0][2]) / s};
        } else {
            float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
            q = {(r[2][0] + r[0][2]) / s, (r[2][1] + r[1][2]) / s, 0.25f * s, (r[0][1] - r[1][0]) / s};
        }
        out.rotation = q.normalized();
        out.scale = {scale[0], scale[1], scale[2]};
    }

    void readScene() {
        const json& scenes = list("scenes");
        // The file's own choice comes first, then scene 0; the remaining scenes are not read.
        int chosen = reference(doc_, "scene", "scenes", "");
        if (chosen < 0 && !scenes.empty()) chosen = 0;
        if (chosen < 0) {
            // No scene: every parentless node is a root.
            for (std::size_t i = 0; i < parents_.size(); ++i)
                if (parents_[i] < 0) model_.roots.push_back(static_cast<int>(i));
            return;
        }
        std::string at = where("scenes", static_cast<std::size_t>(chosen));
        const json& scene = entry("scenes", static_cast<std::size_t>(chosen));
        auto nodes = scene.find("nodes");
        // A scene that lists no nodes is valid and gives a model without roots; the parentless
        // nodes are not used in its place.
        if (nodes == scene.end()) return;
        if (!nodes->is_array()) fail(at + "/nodes", "expected a list");
        for (std::size_t i = 0; i < nodes->size(); ++i) {
            const json& v = (*nodes)[i];
            if (!v.is_number_unsigned() || v.get<uint64_t>() >= model_.nodes.size())
                fail(at + "/nodes/" + std::to_string(i), "no node " + v.dump());
            auto node = static_cast<std::size_t>(v.get<uint64_t>());
            // A child taken as a root would stand in the tree twice, once by itself and once under
            // its parent.
            if (parents_[node] >= 0) fail(at + "/nodes/" + std::to_string(i), "node " + std::to_string(node) + " is a child, not a root");
            model_.roots.push_back(static_cast<int>(node));
        }
    }

    // --- skins and animations ---

    // JOINTS_0 and WEIGHTS_0: four joints a vertex, weights renormalised to add up to 1.
    void readSkinWeights(const json& attributes, const std::string& attrAt, const std::string& who, Mesh& mesh) const {
        int jointsIndex = reference(attributes, "JOINTS_0", "accessors", attrAt);
        int weightsIndex = reference(attributes, "WEIGHTS_0", "accessors", attrAt);
        // Leaves skinWeights empty, which is how readSkins later recognises a mesh that cannot be
        // skinned.
        if (jointsIndex < 0 && weightsIndex < 0) return;
        if (jointsIndex < 0 || weightsIndex < 0) fail(attrAt, who + " has one of JOINTS_0 and WEIGHTS_0 without the other");
        Accessor joints = accessor(jointsIndex, who, "JOINTS_0");
        Accessor weights = accessor(weightsIndex, who, "WEIGHTS_0");
        if (joints.components != 4 || joints.normalized || (joints.componentType != 5121 && joints.componentType != 5123))
            fail(attrAt + "/JOINTS_0", who + ": JOINTS_0 is not unsigned 8 or 16-bit VEC4");
        if (weights.components != 4 ||
            !(weights.componentType == 5126 || (weights.normalized && (weights.componentType == 5121 || weights.componentType == 5123))))
            fail(attrAt + "/WEIGHTS_0", who + ": WEIGHTS_0 is not float or normalised unsigned VEC4");
        std::size_t count = mesh.vertices.size();
        if (joints.count != count || weights.count != count)
            fail(attrAt, who + ": JOINTS_0 or WEIGHTS_0 has a count other than its " + std::to_string(count) + " positions");
        mesh.skinWeights.resize(count);
        for (std::size_t v = 0; v < count; ++v) {
            SkinWeights& out = mesh.skinWeights[v];
            float sum = 0;
            for (int k = 0; k < 4; ++k) {
                float w = weights.get(v, k);
                // Written as "not at least zero" so that NaN, which fails every comparison, is
                // caught too.
                if (!(w >= 0.0f) || !std::isfinite(w)) fail(attrAt + "/WEIGHTS_0", who + ": vertex " + std::to_string(v) + " has a negative weight");
                // Reading through a float loses nothing here: 16-bit joint numbers are well within
                // its exact range.
                float joint = joints.get(v, k);
                // A joint of no weight is never read; a weighted one is checked against the skin later.
                if (w > 0 && joint > 255.0f)
                    fail(attrAt + "/JOINTS_0", who + ": vertex " + std::to_string(v) + " names joint " +
                                                   std::to_string(static_cast<int>(joint)) + " (the engine skins up to " +
                                                   std::to_string(GltfSkin::MaxJoints) + ")");
                // The joint of a zero weight is stored as 0, whatever the file says, so a stray
                // number there never reaches the narrowing cast.
                out.joints[k] = w > 0 ? static_cast<uint8_t>(joint) : 0;
                out.weights[k] = w;
                sum += w;
            }
            // Guards the division below. Weights of 0.5, 0.25, 0 and 0 add up to 0.75 and come out
            // as 0.667, 0.333, 0 and 0.
            if (!(sum > 1e-6f)) fail(attrAt + "/WEIGHTS_0", who + ": vertex " + std::to_string(v) + " has no weight on any joint");
            for (float& w : out.weights) w /= sum;
        }
    }

    // A glTF matrix (column-major, right-handed) in engine axes: mirrored in z on both sides.
    static Matrix4 mirroredZ(const Accessor& a, std::size_t i) {
        // The same sign rule as in fromMatrix, but the matrix is kept whole instead of being taken
        // apart.
        const float sign[4] = {1, 1, -1, 1};
        Matrix4 out;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) out.m[c * 4 + r] = a.get(i, c * 4 + r) * sign[c] * sign[r];
        return out;
    }

    void readSkins() {
        const json& skins = list("skins");
        for (std::size_t i = 0; i < skins.size(); ++i) {
            std::string at = where("skins", i);
            const json& sk = entry("skins", i);
            GltfSkin skin;
            skin.name = text(sk, "name", at);
            std::string who = "skin " + std::to_string(i) + (skin.name.empty() ? "" : " \"" + skin.name + "\"");
            auto joints = sk.find("joints");
            if (joints == sk.end() || !joints->is_array() || joints->empty()) fail(at + "/joints", who + " has no joints");
            // Joint numbers are stored in 8 bits per vertex, so the limit also protects that
            // format.
            if (joints->size() > GltfSkin::MaxJoints)
                fail(at + "/joints", who + " has " + std::to_string(joints->size()) + " joints (the engine skins up to " +
                                         std::to_string(GltfSkin::MaxJoints) + ")");
            for (std::size_t j = 0; j < joints->size(); ++j) {
                const json& v = (*joints)[j];
                if (!v.is_number_unsigned() || v.get<uint64_t>() >= model_.nodes.size())
                    fail(at + "/joints/" + std::to_string(j), who + ": no node " + v.dump());
                // The order is the file's, and it has to stay so: vertex joint numbers and inverse
                // bind matrices both index this list.
                skin.joints.push_back(static_cast<int>(v.get<uint64_t>()));
            }
            // Identity is glTF's meaning for a skin that brings no matrices, so the list has one
            // entry per joint either way.
            skin.inverseBind.assign(skin.joints.size(), Matrix4::identity());
            int ibm = reference(sk, "inverseBindMatrices", "accessors", at);
            if (ibm >= 0) {
                Accessor a = accessor(ibm, who, "inverseBindMatrices");
                // More matrices than joints are accepted and the extra ones ignored; fewer are
                // not.
                if (a.componentType != 5126 || a.components != 16 || a.count < skin.joints.size())
                    fail(at + "/inverseBindMatrices", who + ": inverseBindMatrices is not a float MAT4 for every joint");
                for (std::size_t j = 0; j < skin.joints.size(); ++j) {
                    for (int k = 0; k < 16; ++k)
                        if (!std::isfinite(a.get(j, k))) fail(at + "/inverseBindMatrices", who + ": matrix " + std::to_string(j) + " is not finite");
                    skin.inverseBind[j] = mirroredZ(a, j);
                }
            }
            model_.skins.push_back(std::move(skin));
        }
        // Every weighted joint of a skinned node's mesh is in its skin.
        for (std::size_t i = 0; i < model_.nodes.size(); ++i) {
            const GltfNode& n = model_.nodes[i];
            // The check belongs to the node because only a node pairs a mesh with a skin, and one
            // mesh may be used with several skins.
            if (n.skin < 0 || n.mesh < 0) continue;
            std::size_t jointCount = model_.skins[static_cast<std::size_t>(n.skin)].joints.size();
            const GltfMesh& mesh = model_.meshes[static_cast<std::size_t>(n.mesh)];
            for (std::size_t p = 0; p < mesh.primitives.size(); ++p) {
                const Mesh& m = *mesh.primitives[p].mesh;
                if (m.skinWeights.empty())
                    fail(where("nodes", i), "node " + std::to_string(i) + " has a skin but mesh " + std::to_string(n.mesh) +
                                                " primitive " + std::to_string(p) + " has no JOINTS_0 and WEIGHTS_0");
                // A skin of 20 joints allows numbers 0 to 19. Slots without weight are passed
                // over, having been set to joint 0 already.
                for (std::size_t v = 0; v < m.skinWeights.size(); ++v)
                    for (int k = 0; k < 4; ++k)
                        if (m.skinWeights[v].weights[k] > 0 && m.skinWeights[v].joints[k] >= jointCount)
                            fail(where("meshes", static_cast<std::size_t>(n.mesh)),
                                 "mesh " + std::to_string(n.mesh) + " primitive " + std::to_string(p) + ": vertex " +
                                     std::to_string(v) + " names joint " + std::to_string(m.skinWeights[v].joints[k]) +
                                     ", past the " + std::to_string(jointCount) + " of skin " + std::to_string(n.skin));
            }
        }
    }

    // The path of built objects from a root down to a node, as the Model names them.
    std::string nodePath(int index) const {
        std::string path;
        for (int n = index; n >= 0; n = parents_[static_cast<std::size_t>(n)]) {
            const GltfNode& node = model_.nodes[static_cast<std::size_t>(n)];
            // Unnamed nodes get a name from their index, so a path might read "Rig/node 7/Hand".
            // Animation tracks find their targets by this text, so it must match the names given
            // to the built objects.
            std::string name = node.name.empty() ? "node " + std::to_string(n) : node.name;
            path = path.empty() ? name : name + "/" + path;
        }
        return path;
    }

    void readAnimations() {
        const json& animations = list("animations");
        for (std::size_t i = 0; i < animations.size(); ++i) {
            std::string at = where("animations", i);
            const json& an = entry("animations", i);
            AnimationClip clip;
            clip.name = text(an, "name", at);
            std::string who = "animation " + std::to_string(i) + (clip.name.empty() ? "" : " \"" + clip.name + "\"");
            auto samplers = an.find("samplers");
            auto channels = an.find("channels");
            if (samplers == an.end() || !samplers->is_array()) fail(at + "/samplers", who + " has no samplers");
            if (channels == an.end() || !channels->is_array() || channels->empty()) fail(at + "/channels", who + " has no channels");
            for (std::size_t c = 0; c < channels->size(); ++c) {
                std::string channelAt = at + "/channels/" + std::to_string(c);
                const json& ch = (*channels)[c];
                if (!ch.is_object()) fail(channelAt, "expected an object");
                const json* target = object(ch, "target", channelAt);
                if (!target) fail(channelAt, who + ": channel " + std::to_string(c) + " has no target");
                std::string property = text(*target, "path", channelAt + "/target");
                // Skipped before its target and sampler are looked at, so these are not checked
                // for such a channel. A clip made only of them ends up with no tracks.
                if (property == "weights") continue; // morph targets are not drawn
                AnimationTrack track;
                // Set before readSampler is called, which chooses the value width and the axis
                // signs by it.
                if (property == "translation") track.property = AnimatedProperty::Position;
                else if (property == "rotation") track.property = AnimatedProperty::Orientation;
                else if (property == "scale") track.property = AnimatedProperty::Scale;
                else fail(channelAt + "/target/path", who + ": unknown channel path \"" + property + "\"");
                int node = static_cast<int>(integer(*target, "node", -1, channelAt + "/target"));
                if (node < 0 || static_cast<std::size_t>(node) >= model_.nodes.size())
                    fail(channelAt + "/target/node", who + ": channel " + std::to_string(c) + " targets no node");
                track.path = nodePath(node);
                int64_t sampler = integer(ch, "sampler", -1, channelAt);
                // Samplers belong to their animation and not to the document, so reference cannot
                // check the index and it is done by hand.
                if (sampler < 0 || static_cast<std::size_t>(sampler) >= samplers->size())
                    fail(channelAt + "/sampler", who + ": channel " + std::to_string(c) + " names no sampler");
                std::string samplerAt = at + "/samplers/" + std::to_string(sampler);
                const json& sm = (*samplers)[static_cast<std::size_t>(sampler)];
                if (!sm.is_object()) fail(samplerAt, "expected an object");
                readSampler(sm, samplerAt, who + " sampler " + std::to_string(sampler), track);
                // back() is fine here: accessor demands a count of at least 1, and the times never
                // go down, so the last key is the latest. Tracks ending at 1.2 and 2.0 make a clip
                // of 2.0.
                clip.length = std::max(clip.length, track.keys.back().time);
                clip.tracks.push_back(std::move(track));
            }
            model_.animations.push_back(std::move(clip));
        }
    }

    // Fills the track's keys, and tangents for cubic curves, in engine axes. The track's property
    // must already be set.
    void readSampler(const json& sm, const std::string& at, const std::string& who, AnimationTrack& track) const {
        std::string mode = text(sm, "interpolation", at);
        if (mode.empty() || mode == "LINEAR") track.interpolation = Interpolation::Linear;
        else if (mode == "STEP") track.interpolation = Interpolation::Step;
        else if (mode == "CUBICSPLINE") track.interpolation = Interpolation::CubicSpline;
        else fail(at + "/interpolation", who + ": unknown interpolation \"" + mode + "\"");
        int inputIndex = reference(sm, "input", "accessors", at);
        int outputIndex = reference(sm, "output", "accessors", at);
        if (inputIndex < 0 || outputIndex < 0) fail(at, who + " needs an input and an output");
        Accessor input = accessor(inputIndex, who, "input");
        Accessor output = accessor(outputIndex, who, "output");
        if (input.componentType != 5126 || input.components != 1) fail(at + "/input", who + ": input is not float SCALAR");
        const bool rotation = track.property == AnimatedProperty::Orientation;
        const int width = rotation ? 4 : 3;
        // Rotations may come as normalised integers, which get maps to -1..1 or 0..1. 32-bit
        // integers are left out because get does not normalise them. Positions and scales have to
        // be float.
        const bool typeOk = output.componentType == 5126 || (rotation && output.normalized && output.componentType != 5125);
        if (output.components != width || !typeOk)
            fail(at + "/output", who + ": output is not " + (rotation ? "a VEC4 rotation" : "float VEC3"));
        const bool cubic = track.interpolation == Interpolation::CubicSpline;
        // A cubic key has three outputs, the tangent in, the value and the tangent out, so 10 key
        // times need 30 outputs.
        if (output.count != input.count * (cubic ? 3 : 1))
            fail(at + "/output", who + ": " + std::to_string(output.count) + " outputs for " + std::to_string(input.count) + " key times");
        // Engine axes: z negated in translations, (x, y) in rotations; scales stay.
        const Vector4 sign = track.property == AnimatedProperty::Position ? Vector4{1, 1, -1, 0}
                             : rotation                                 ? Vector4{-1, -1, 1, 1}
                                                                        : Vector4{1, 1, 1, 0};
        // Reads one output element with the axis signs applied; w is 0 unless the track is a
        // rotation. Tangents go through it as well, because they have to be mirrored just like the
        // values they belong to.
        auto value = [&](std::size_t element) {
            Vector4 v{output.get(element, 0) * sign.x, output.get(element, 1) * sign.y, output.get(element, 2) * sign.z,
                      rotation ? output.get(element, 3) * sign.w : 0.0f};
            if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z) || !std::isfinite(v.w))
                fail(at + "/output", who + ": value " + std::to_string(element) + " is not finite");
            return v;
        };
        track.keys.resize(input.count);
        if (cubic) track.tangents.resize(2 * input.count);
        for (std::size_t k = 0; k < input.count; ++k) {
            Keyframe& key = track.keys[k];
            key.time = input.get(k, 0);
            // The times must be finite, not negative and never run backwards.
            if (!std::isfinite(key.time) || key.time < 0 || (k > 0 && key.time < track.keys[k - 1].time))
                fail(at + "/input", who + ": key time " + std::to_string(k) + " is not after the one before it");
            if (cubic) {
                // Key 2 takes outputs 6, 7 and 8: output 6 goes to tangents[4], 7 is the value and
                // 8 goes to tangents[5].
                track.tangents[2 * k] = value(3 * k);
                key.value = value(3 * k + 1);
                track.tangents[2 * k + 1] = value(3 * k + 2);
            } else {
                key.value = value(k);
            }
            // Cubic rotations stay as the file has them: scaling the value alone would no longer
            // fit its tangents. Linear and step keys are brought to unit length.
            if (rotation && track.interpolation != Interpolation::CubicSpline) {
                float length = std::sqrt(Vector4::dot(key.value, key.value));
                if (!(length > 1e-6f)) fail(at + "/output", who + ": key " + std::to_string(k) + " is not a rotation");
                key.value = key.value * (1.0f / length);
            }
        }
    }

    // A reference, not a copy: the caller's string has to outlive the reader, as bin_ points into
    // it.
    const std::string& bytes_;
    std::string file_;
    json doc_;
    // Null until a binary chunk is found; checkVersion refuses a file that declares a buffer
    // without one.
    const uint8_t* bin_ = nullptr;
    std::size_t binSize_ = 0;
    // Never more than binSize_, and 0 when the file declares no buffer.
    std::size_t bufferSize_ = 0;
    // The parent of each node by index, -1 for a root; free of cycles once readNodes has set it.
    std::vector<int> parents_;
    GltfModel model_;
};

} // namespace

// The reader lives only for this call. Vertices, keys and images are copied out, so the bytes may
// be freed once it returns.
GltfModel readGlb(const std::string& bytes, const std::string& file) { return GlbReader(bytes, file).read(); }

} // namespace engine
