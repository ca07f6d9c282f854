#pragma once
// Base of everything a scene holds (game objects and components), and the weak references between them.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace engine {

class Object;

// Shared by an object and every Ref to it; the object clears it when it is destroyed.
struct ObjectControl {
    Object* object = nullptr;
};

class DeadReferenceError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class Object {
public:
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t instanceId() const { return instanceId_; }
    const std::shared_ptr<ObjectControl>& control() const { return control_; }

protected:
    Object();
    // Called by the owner when the object is gone for good: every Ref to it tests false from now on.
    void releaseRefs() { control_->object = nullptr; }

private:
    std::shared_ptr<ObjectControl> control_;
    uint64_t instanceId_;
};

// A weak, checked reference. Tests false once its object is destroyed; dereferencing it then throws
// DeadReferenceError instead of touching freed memory.
template <typename T> class Ref {
public:
    using element_type = T;
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {
        if (object) control_ = static_cast<const Object*>(object)->control();
    }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : control_(other.control()) {}

    T* get() const {
        if (!control_ || !control_->object) return nullptr;
        return static_cast<T*>(control_->object);
    }
    T* operator->() const { return checked(); }
    T& operator*() const { return *checked(); }
    explicit operator bool() const { return get() != nullptr; }

    // Same object (or both empty/dead). A dead Ref equals nullptr.
    template <typename U> bool operator==(const Ref<U>& o) const {
        return static_cast<const void*>(get()) == static_cast<const void*>(o.get());
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }

    // A reference to the same object as another type, empty when it is not one.
    template <typename U> Ref<U> as() const { return Ref<U>(dynamic_cast<U*>(get())); }

    const std::shared_ptr<ObjectControl>& control() const { return control_; }
    // True when the Ref was ever set, even if its object has since died (the "missing reference" case).
    bool wasAssigned() const { return static_cast<bool>(control_); }

private:
    T* checked() const {
        T* p = get();
        if (!p) throw DeadReferenceError(std::string("dereferenced a null or destroyed reference to ") + typeid(T).name());
        return p;
    }

    std::shared_ptr<ObjectControl> control_;
};

} // namespace engine
