// Trigger overlaps, found afresh at each step and compared with the step before.
#include <algorithm>
#include <iterator>

#include "engine/physics/Scene.hpp"

namespace engine::physics {

// Uses each live mover as a probe, so two static colliders are not paired. Static triggers are
// checked for every mover, static solids just for movers that are triggers themselves.
void Scene::collectTriggerPairs(std::vector<uint64_t>& out) {
    out.clear();
    for (std::size_t i = 0; i < proxies_.size(); ++i) {
        const Proxy& m = proxies_[i];
        if (!m.live || m.kind != ProxyKind::Mover) continue;
        int id = static_cast<int>(i);
        auto withStatic = [&](int q) {
            const Proxy& o = proxies_[static_cast<std::size_t>(q)];
            if (collides(m, o) && overlaps(m.shape, o.shape)) out.push_back(pairKey(id, q));
        };
        staticTriggers_.query(m.box, withStatic);
        if (m.trigger) staticSolids_.query(m.box, withStatic);
        movers_.query(m.box, [&](int q) {
            // Two movers find each other from both sides; the pair is kept from the lower id,
            // which also drops a mover meeting itself.
            if (q <= id) return;
            const Proxy& o = proxies_[static_cast<std::size_t>(q)];
            if (!m.trigger && !o.trigger) return;
            if (m.object == o.object || (m.body >= 0 && m.body == o.body)) return;
            if (collides(m, o) && overlaps(m.shape, o.shape)) out.push_back(pairKey(id, q));
        });
    }
    // The set operations in updateTriggers need sorted keys, and a duplicate would raise the same
    // event twice.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

// Compares the sorted pairs of this step with those of the last. If {A, B} was stored and {B, C}
// is found, A exits, C enters and B stays.
void Scene::updateTriggers() {
    std::vector<uint64_t> now;
    collectTriggerPairs(now);
    std::vector<uint64_t> entered, stayed, exited;
    std::set_difference(triggerPairs_.begin(), triggerPairs_.end(), now.begin(), now.end(),
                        std::back_inserter(exited));
    std::set_difference(now.begin(), now.end(), triggerPairs_.begin(), triggerPairs_.end(),
                        std::back_inserter(entered));
    std::set_intersection(now.begin(), now.end(), triggerPairs_.begin(), triggerPairs_.end(),
                          std::back_inserter(stayed));
    // Exits first, so code tracking "the room I am in" sees the old one left before the new one entered.
    auto emit = [this](TriggerEvent::Kind kind, const std::vector<uint64_t>& keys) {
        for (uint64_t key : keys) {
            Collider* a = proxies_[static_cast<std::size_t>(pairFirst(key))].collider;
            Collider* b = proxies_[static_cast<std::size_t>(pairSecond(key))].collider;
            // Both colliders get an event of their own, with themselves first and the other
            // second.
            triggerEvents_.push_back({kind, Ref<Collider>(a), Ref<Collider>(b)});
            triggerEvents_.push_back({kind, Ref<Collider>(b), Ref<Collider>(a)});
        }
    };
    emit(TriggerEvent::Exit, exited);
    emit(TriggerEvent::Enter, entered);
    emit(TriggerEvent::Stay, stayed);
    // Still sorted, so it can serve as the baseline of the next step.
    triggerPairs_ = std::move(now);
}

} // namespace engine::physics
