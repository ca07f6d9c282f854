#pragma once
// Draws a mesh with a material at its transform, when its layer is in the camera's culling mask.
#include <string>

#include "engine/data/Codec.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/scene/Component.hpp"

namespace engine {

template <typename T> class TypeBuilder;

// A mesh named in a scene file (one of the built-ins), or one made in code (empty name).
struct MeshHandle {
    std::string name;
    MeshPtr mesh;
};

template <> struct FieldCodec<MeshHandle> {
    static void read(const nlohmann::json& v, MeshHandle& out, ReadContext& ctx);
    static nlohmann::json write(const MeshHandle& h, WriteContext&) { return h.name; }
};

class MeshRenderer : public Component {
public:
    static void reflect(TypeBuilder<MeshRenderer>& t);

    MeshHandle mesh{"Cube", nullptr};
    Material material;
    // Static renderers never move; the renderer merges them by material into a few large draws.
    bool isStatic = false;

    MeshPtr meshData() const;
    void setMesh(MeshPtr custom);
    void setMesh(const std::string& builtinName);
    Matrix4 localToWorld() const;
    Bounds worldBounds() const;
};

} // namespace engine
