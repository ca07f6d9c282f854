#include "engine/tween/SendMessage.hpp"

#include <vector>

#include "engine/data/Reflection.hpp"
#include "engine/scene/GameObject.hpp"

namespace engine {

int sendMessage(GameObject& target, const std::string& method, const MethodArg& arg) {
    // Snapshot by reference: a receiver may add or destroy components of the object while we walk.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : target.components()) {
        const TypeInfo* type = c->typeInfo();
        if (type && type->findMethod(method)) receivers.emplace_back(c.get());
    }
    int called = 0;
    for (const Ref<Component>& r : receivers) {
        Component* c = r.get();
        if (!c) continue;
        c->typeInfo()->findMethod(method)->call(*c, arg);
        ++called;
    }
    return called;
}

} // namespace engine
