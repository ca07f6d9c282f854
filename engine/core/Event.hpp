#pragma once
// Multicast events. Handlers are added and removed by (target, member) so `remove` finds the one that
// `add` put in; the same handler may be added twice and is then called twice. Raising calls a snapshot
// of the list, so handlers may add or remove handlers while it runs.
#include <array>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <typename... Args> class Delegate {
public:
    Delegate() = default;

    template <typename C> static Delegate bind(C* target, void (C::*method)(Args...)) {
        Delegate d;
        d.target_ = target;
        d.setKey(method);
        d.fn_ = [target, method](Args... args) { (target->*method)(std::forward<Args>(args)...); };
        return d;
    }
    static Delegate bind(void (*function)(Args...)) {
        Delegate d;
        d.setKey(function);
        d.fn_ = function;
        return d;
    }
    // A lambda or other callable, identified by the token the caller keeps for removal.
    template <typename F> static Delegate bind(const void* token, F&& callable) {
        Delegate d;
        d.target_ = token;
        d.fn_ = std::forward<F>(callable);
        return d;
    }

    void operator()(Args... args) const {
        if (fn_) fn_(std::forward<Args>(args)...);
    }
    bool operator==(const Delegate& o) const {
        return target_ == o.target_ && keySize_ == o.keySize_ && std::memcmp(key_.data(), o.key_.data(), keySize_) == 0;
    }
    explicit operator bool() const { return static_cast<bool>(fn_); }
    const void* target() const { return target_; }

private:
    template <typename K> void setKey(K k) {
        static_assert(sizeof(K) <= sizeof(key_), "member pointer larger than the delegate key");
        std::memcpy(key_.data(), &k, sizeof(K));
        keySize_ = sizeof(K);
    }

    const void* target_ = nullptr;
    std::array<unsigned char, 16> key_{};
    std::size_t keySize_ = 0;
    std::function<void(Args...)> fn_;
};

template <typename... Args> class Event {
public:
    using Handler = Delegate<Args...>;

    void add(Handler h) { handlers_.push_back(std::move(h)); }
    // Removes the most recently added matching handler, as the game's `-=` expects.
    bool remove(const Handler& h) {
        for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
            if (*it == h) {
                handlers_.erase(std::next(it).base());
                return true;
            }
        }
        return false;
    }
    template <typename C> void add(C* target, void (C::*method)(Args...)) { add(Handler::bind(target, method)); }
    template <typename C> bool remove(C* target, void (C::*method)(Args...)) {
        return remove(Handler::bind(target, method));
    }
    void add(void (*function)(Args...)) { add(Handler::bind(function)); }
    bool remove(void (*function)(Args...)) { return remove(Handler::bind(function)); }
    // Removes every handler bound to the target (lambdas added with a token, or members of an object).
    void removeTarget(const void* target) {
        std::erase_if(handlers_, [target](const Handler& h) { return h.target() == target; });
    }

    Event& operator+=(Handler h) {
        add(std::move(h));
        return *this;
    }
    Event& operator-=(const Handler& h) {
        remove(h);
        return *this;
    }

    void invoke(Args... args) const {
        if (handlers_.empty()) return;
        std::vector<Handler> snapshot = handlers_;
        for (const auto& h : snapshot) h(args...);
    }
    void operator()(Args... args) const { invoke(args...); }

    std::size_t count() const { return handlers_.size(); }
    bool empty() const { return handlers_.empty(); }
    void clear() { handlers_.clear(); }

private:
    std::vector<Handler> handlers_;
};

} // namespace engine
