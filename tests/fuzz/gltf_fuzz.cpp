// libFuzzer target for the glTF binary reader: any bytes must either read as a model whose every index
// lies inside its mesh, or be refused with a LoadError, without touching memory outside the input. Seed it
// with tests/fuzz/gltf-corpus/*.glb (made by tests/fuzz/make_gltf_corpus.py).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/data/Codec.hpp"
#include "engine/render/Gltf.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        engine::GltfModel model = engine::readGlb(std::string(reinterpret_cast<const char*>(data), size), "fuzz.glb");
        for (const engine::GltfMesh& mesh : model.meshes)
            for (const engine::GltfPrimitive& p : mesh.primitives)
                for (uint32_t i : p.mesh->indices)
                    if (i >= p.mesh->vertices.size()) __builtin_trap();
        for (const engine::GltfNode& n : model.nodes)
            for (int c : n.children)
                if (c < 0 || static_cast<std::size_t>(c) >= model.nodes.size()) __builtin_trap();
    } catch (const engine::LoadError&) {
    }
    return 0;
}
