/*
 * Gives each object a process-unique id and a shared control block that its destructor empties.
 */
#include "engine/core/Object.hpp"

#include <atomic>

namespace engine {
namespace {
std::atomic<uint64_t> nextInstanceId{1};
}

Object::Object() : control_(std::make_shared<ObjectControl>()), instanceId_(nextInstanceId++) { control_->object = this; }

Object::~Object() { control_->object = nullptr; }

} // namespace engine
