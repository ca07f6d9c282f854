#pragma once
// Something whose colour an animation can set: interface images and text implement it, so the
// animator fades them without knowing the interface module.
#include "engine/core/Color.hpp"

namespace engine {

class Tintable {
public:
    virtual ~Tintable() = default;
    virtual Color color() const = 0;
    virtual void setColor(Color color) = 0;
};

} // namespace engine
