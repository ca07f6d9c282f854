#pragma once
// A marker on a paint object; it has no behaviour. Its colour order differs from Items (which tells every
// paint kind the game compares) and nothing reads it.
#include <cstdint>

#include "engine/data/Codec.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"

class MirrorPaint : public engine::Component {
public:
    enum class PaintColor : int32_t { None = 0, Blue = 1, Red = 2, Yellow = 3 };

    PaintColor paintColor = PaintColor::None;

    static void reflect(engine::TypeBuilder<MirrorPaint>& t);
};

VITRAK_ENUM_NAMES(MirrorPaint::PaintColor, {{"None", 0}, {"Blue", 1}, {"Red", 2}, {"Yellow", 3}});
