#pragma once
// Switches scene objects and colliders to match the saved puzzle step, when the scene starts and
// whenever a puzzle close-up ends. Only the current step's lists are applied, and only in the world
// that owns them; earlier steps' lists are never undone, so each step's lists describe the full state
// of what that step touches.
#include <vector>

#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"
#include "game/puzzles/Puzzles.hpp"
#include "game/puzzles/PuzzlesData.hpp"

class PuzzlesManager : public engine::Component {
public:
    // The last step with lists of its own.
    static constexpr int LastStep = 3;

    Puzzles puzzles = Puzzles::None;
    std::vector<PuzzlesData> puzzlesData;

    void start() override;
    void onEnable() override;
    void onDisable() override;

    static void reflect(engine::TypeBuilder<PuzzlesManager>& t);

private:
    void PuzzleSetup();
    // A torch that already stands on its placer must not lie around a second time.
    static bool IsPlacedTorch(const engine::GameObject& object);
    static bool IsKeptElsewhere(const engine::GameObject& object);
};
