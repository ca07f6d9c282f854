#pragma once
// Sends a camera's image into a named texture instead of the screen; a material whose `texture` names it
// shows the picture (security monitors, puzzle close-ups shown inside the view).
#include <string>

#include "engine/scene/Component.hpp"

namespace engine {

template <typename T> class TypeBuilder;

class CameraTarget : public Component {
public:
    static void reflect(TypeBuilder<CameraTarget>& t);

    std::string texture = "CameraTexture";
    int width = 512;
    int height = 512;
};

} // namespace engine
