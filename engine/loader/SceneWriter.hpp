#pragma once
// Writing a World's objects back in the scene-file form.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/Codec.hpp"

namespace engine {

class GameObject;
class World;

// File-local ids for an object tree: every object and every registered component, in hierarchy order. A
// transform shares its object's id (a transform field given an object's id picks its transform).
void assignWriteIds(const GameObject& root, WriteContext& ctx, int64_t& next);
// One object tree in the scene-file form; ids must have been assigned.
nlohmann::json writeHierarchy(const GameObject& root, WriteContext& ctx);
// A whole document of the given roots; references to anything else are written as null.
nlohmann::json writeDocument(const std::vector<const GameObject*>& roots);
// Every root object of one scene.
nlohmann::json writeScene(const World& world, int sceneHandle);
// The text of a document: two-space indents, floats in their shortest form.
std::string documentToText(const nlohmann::json& document);

} // namespace engine
