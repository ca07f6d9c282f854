/*
 * Keeps a local pose per transform and works out the world pose by walking up the parents on each
 * call. Nothing is cached, so a change to an ancestor shows at once and the cost grows with depth.
 * World setters convert their argument into the parent's space before storing it. A link is held
 * on both sides, in parent_ and in the parent's children_, and the two must change together.
 */
#include "engine/scene/Transform.hpp"

#include <algorithm>

#include "engine/data/Reflection.hpp"
#include "engine/scene/World.hpp"

namespace engine {

namespace {
Vector3 divide(Vector3 v, Vector3 s) {
    // A zero scale cannot be undone, so that axis gives 0 instead of infinity or NaN: (6, 4, 2) by
    // (2, 0, 1) is (3, 0, 2).
    auto safe = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {safe(v.x, s.x), safe(v.y, s.y), safe(v.z, s.z)};
}
} // namespace

void Transform::reflect(TypeBuilder<Transform>& t) {
    t.base<Component>();
    t.property<Vector3>("position", [](const Transform& x) { return x.localPosition(); },
                        [](Transform& x, Vector3 v) { x.setLocalPosition(v); });
    t.property<Quaternion>("rotation", [](const Transform& x) { return x.localRotation(); },
                           [](Transform& x, Quaternion q) { x.setLocalRotation(q); });
    t.property<Vector3>("scale", [](const Transform& x) { return x.localScale(); },
                        [](Transform& x, Vector3 v) { x.setLocalScale(v); });
}

Vector3 Transform::position() const { return parent_ ? parent_->transformPoint(localPosition_) : localPosition_; }

void Transform::setPosition(Vector3 p) { localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p; }

Quaternion Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::setRotation(Quaternion q) {
    // World rotation is parent times local, so the parent's inverse goes on the left. Normalizing
    // stops rounding errors from building up over repeated turns.
    localRotation_ = (parent_ ? parent_->rotation().inverse() * q : q).normalized();
}

// Multiplies axis by axis and ignores rotation, so it is approximate for a rotated child of an
// unevenly scaled parent.
Vector3 Transform::lossyScale() const {
    return parent_ ? Vector3::scale(parent_->lossyScale(), localScale_) : localScale_;
}

// The order is scale, rotate, move, then the same in the parent. Unrotated at (1, 0, 0) with scale
// 2, the point (3, 0, 0) becomes (7, 0, 0).
Vector3 Transform::transformPoint(Vector3 p) const {
    Vector3 inParent = localPosition_ + localRotation_ * Vector3::scale(localScale_, p);
    return parent_ ? parent_->transformPoint(inParent) : inParent;
}

// Undoes transformPoint from the outermost ancestor inwards, so (7, 0, 0) in that example returns
// to (3, 0, 0).
Vector3 Transform::inverseTransformPoint(Vector3 p) const {
    Vector3 inParent = parent_ ? parent_->inverseTransformPoint(p) : p;
    return divide(localRotation_.inverse() * (inParent - localPosition_), localScale_);
}

Vector3 Transform::transformVector(Vector3 v) const {
    Vector3 inParent = localRotation_ * Vector3::scale(localScale_, v);
    return parent_ ? parent_->transformVector(inParent) : inParent;
}

void Transform::translate(Vector3 delta, Space space) {
    // A Self delta is turned but not scaled, so its length is in world units whatever the scale.
    setPosition(position() + (space == Space::Self ? transformDirection(delta) : delta));
}

void Transform::rotate(Vector3 euler, Space space) {
    Quaternion q = Quaternion::euler(euler);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}

void Transform::rotateAround(Vector3 point, Vector3 axis, float degrees) {
    Quaternion q = Quaternion::angleAxis(degrees, axis);
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::lookAt(Vector3 target, Vector3 worldUp) {
    Vector3 d = target - position();
    // A target within about 1e-6 units gives no usable direction, so the rotation stays as it is.
    if (d.sqrMagnitude() > 1e-12f) setRotation(Quaternion::lookRotation(d, worldUp));
}

void Transform::detachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // A transform cannot become a child of itself or of its own descendants.
    for (Transform* t = newParent; t; t = t->parent_)
        if (t == this) return;
    // The world pose depends on the old parent, so it is read before the links change.
    Vector3 p = position();
    Quaternion r = rotation();
    Vector3 s = lossyScale();
    detachFromParent();
    parent_ = newParent;
    if (newParent) newParent->children_.push_back(this);
    if (worldPositionStays) {
        setPosition(p);
        setRotation(r);
        // World scale 4 under a parent of scale 2 is stored as 2.
        localScale_ = newParent ? divide(s, newParent->lossyScale()) : s;
    }
    world().onReparented(gameObject());
}

Transform* Transform::getChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

Transform* Transform::find(const std::string& path) const {
    const Transform* current = this;
    size_t begin = 0;
    // The bound lets an empty last part through: "Arm/" looks below Arm for a child with an empty
    // name.
    while (current && begin <= path.size()) {
        size_t end = path.find('/', begin);
        std::string part = path.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        const Transform* next = nullptr;
        for (Transform* c : current->children_) {
            // With duplicate names the first in sibling order wins, and objects being destroyed
            // are passed over.
            if (!c->gameObject().isBeingDestroyed() && c->gameObject().name() == part) {
                next = c;
                break;
            }
        }
        current = next;
        if (end == std::string::npos) break;
        begin = end + 1;
    }
    return const_cast<Transform*>(current);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

int Transform::getSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::setSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // Clamped after the removal, so the index is the final position: moving A to 2 in A, B, C
    // gives B, C, A.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

} // namespace engine
