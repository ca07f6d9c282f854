#pragma once
// The dial of the cage: a panel of circles the player turns with a finger. When circles 0 and 1 both
// stand upright after a settle, the puzzle is solved: every circle stops taking touches, onComplete fires
// once per circle, and three seconds later the panel's content closes, the saved step advances and the
// gameplay controller plays the ending. A solved dial ends exactly once.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/Camera.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/EventList.hpp"
#include "engine/ui/Image.hpp"

class DialerPuzzleController : public engine::Component {
public:
    static constexpr float EndDelay = 3.0f;
    static constexpr const char* CompleteEvent = "Gameplay:Puzzle:DialerPuzzle:Complete";

    engine::Ref<engine::GameObject> puzzle;
    engine::Ref<engine::Camera> gameCamera;
    std::vector<engine::Ref<engine::Image>> circles;
    std::vector<engine::Ref<engine::GameObject>> fillCounter1;
    std::vector<engine::Ref<engine::GameObject>> fillCounter2;
    std::vector<engine::Ref<engine::GameObject>> fillCounter3;
    std::vector<engine::Ref<engine::GameObject>> fillCounter4;
    engine::EventList onComplete;

    void CheckRotation();
    void OnFadeCompleted();
    void PuzzleCompleted();
    void CircleRotated(int circleType, int index);
    void PlayPuzzle() {}
    void FillAllCounters() {}
    void LevelCompleted() {}
    void LevelFailed() {}

    // The dial has been solved: its circles take no more touches and nothing checks it again.
    bool isSolved() const { return solved; }
    // Upright: the world z angle within -2 .. +1 degrees of the rest rotation.
    static bool IsUpright(float worldZ);

    static void reflect(engine::TypeBuilder<DialerPuzzleController>& t);

private:
    void StartPuzzle();
    void EndPuzzle();

    bool isMinigameCompleted = false;
    bool solved = false;
    // Kept from the dial's design; nothing reads them.
    [[maybe_unused]] std::array<std::array<int32_t, 4>, 3> v{{{3, 4, 1, 2}, {2, 1, 3, 4}, {2, 2, 3, 1}}};
    [[maybe_unused]] std::array<int32_t, 4> counts{};
    std::array<int32_t, 3> currentIndeces{1, 0, 2};
};
