#pragma once
// Marks the shadow puzzle's object; it carries no behaviour (the scanner knows the object by its name).
#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"

class ShadowPuzzle : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<ShadowPuzzle>& t);
};
