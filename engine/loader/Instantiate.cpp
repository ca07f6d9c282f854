// World::instantiate: a deep copy through the scene-file form. The original is written with every
// reference leaving the copied tree kept aside as an external, then read back in a batch of its own, so
// references inside the tree land on the copies and the rest on the very objects the original points at.
#include "engine/loader/SceneReader.hpp"
#include "engine/loader/SceneWriter.hpp"
#include "engine/scene/World.hpp"

namespace engine {

namespace {

GameObject* copyHierarchy(World& world, const GameObject& original, Transform* parent, std::optional<Pose> pose) {
    std::vector<std::shared_ptr<ObjectControl>> externals;
    WriteContext writer;
    writer.externals = &externals;
    int64_t next = 1;
    assignWriteIds(original, writer, next);
    nlohmann::json tree = writeHierarchy(original, writer);
    // Without a parent the copy stands where the original stands in the world.
    if (!parent && !pose) pose = Pose{original.transform().position(), original.transform().rotation()};
    GameObject* copy = buildClone(
        world,
        [&] {
            SceneReadOptions options;
            options.externals = &externals;
            return SceneReader(world, "copy of \"" + original.name() + "\"", options).readHierarchy(tree, parent);
        },
        pose);
    jsontext::dispose(tree);
    return copy;
}

} // namespace

GameObject* World::instantiate(const GameObject& original, Transform* parent) {
    return copyHierarchy(*this, original, parent, std::nullopt);
}

GameObject* World::instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
    return copyHierarchy(*this, original, parent, Pose{position, rotation});
}

} // namespace engine
