#pragma once
// Position, rotation and scale of a game object, relative to its parent.
#include <string>
#include <vector>

#include "engine/core/Quaternion.hpp"
#include "engine/scene/Component.hpp"

namespace engine {

enum class Space { World, Self };
template <typename T> class TypeBuilder;

class Transform : public Component {
public:
    // Scene files hold the local pose: "position", "rotation" (Euler degrees) and "scale".
    static void reflect(TypeBuilder<Transform>& t);

    // Local pose, relative to the parent.
    Vector3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vector3 p) { localPosition_ = p; }
    Quaternion localRotation() const { return localRotation_; }
    void setLocalRotation(Quaternion q) { localRotation_ = q.normalized(); }
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(Vector3 s) { localScale_ = s; }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vector3 e) { localRotation_ = Quaternion::euler(e); }

    // World pose.
    Vector3 position() const;
    void setPosition(Vector3 p);
    Quaternion rotation() const;
    void setRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vector3 e) { setRotation(Quaternion::euler(e)); }
    Vector3 lossyScale() const;
    void setPositionAndRotation(Vector3 p, Quaternion q) {
        setPosition(p);
        setRotation(q);
    }

    // Axes in world space.
    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    void setForward(Vector3 f) { setRotation(Quaternion::lookRotation(f)); }

    Vector3 transformPoint(Vector3 p) const;
    Vector3 inverseTransformPoint(Vector3 p) const;
    Vector3 transformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 inverseTransformDirection(Vector3 d) const { return rotation().inverse() * d; }
    // A vector scaled and rotated, not moved.
    Vector3 transformVector(Vector3 v) const;

    void translate(Vector3 delta, Space space = Space::Self);
    void rotate(Vector3 euler, Space space = Space::Self);
    void rotateAround(Vector3 point, Vector3 axis, float degrees);
    void lookAt(Vector3 target, Vector3 worldUp = Vector3::up());
    void lookAt(const Transform& target, Vector3 worldUp = Vector3::up()) { lookAt(target.position(), worldUp); }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // Keeps the world pose by default, like moving an object in an editor's hierarchy.
    void setParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* getChild(int index) const;
    // A direct child by name, or a path of names separated by '/'.
    Transform* find(const std::string& path) const;
    Transform& root();
    bool isChildOf(const Transform& other) const;
    int getSiblingIndex() const;
    void setSiblingIndex(int index);
    void setAsLastSibling() { setSiblingIndex(childCount()); }
    void setAsFirstSibling() { setSiblingIndex(0); }

private:
    friend class World;
    friend class GameObject;
    void detachFromParent();

    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

} // namespace engine
