#pragma once
// A gameplay scene for the puzzle tests: the interaction scene (main camera, gameplay interface,
// controller, player, named sounds) with the puzzle and guidance types, a finger on the screen, and
// builders for the pieces: a puzzle object with its close-up rig, a hint panel, touch pieces.
#include <string>
#include <vector>

#include "engine/input/SyntheticInput.hpp"
#include "engine/platform/EngineModules.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/scene/Camera.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "game/flow/ControllerTypes.hpp"
#include "game/mirror/GuidanceTypes.hpp"
#include "game/mirror/HintManager.hpp"
#include "game/puzzles/PuzzleHandler.hpp"
#include "game/puzzles/PuzzleTypes.hpp"
#include "InteractionTestWorld.hpp"

class PuzzleTestWorld : public InteractionTestWorld {
protected:
    PuzzleTestWorld() : finger(world) {
        registerControllerTypes();
        registerPuzzleTypes();
        registerGuidanceTypes();
        // The world pointer's resolver is process-wide state that every relaunch clears.
        engine::setUpEngineModules();
        buildScene();
        frames(1);
    }

    // A puzzle object at `at` (a box the scanner can see) with its handler. The rig template (inactive)
    // holds a close-up camera tagged "PuzzleCam" at depth 5, its close button and its instruction text.
    PuzzleHandler* makePuzzleObject(const std::string& name, engine::Vector3 at, bool withRig = true) {
        engine::GameObject* go = world.createGameObject(name);
        go->transform().setPosition(at);
        go->addComponent<engine::BoxCollider>()->setSize({0.4f, 0.4f, 0.2f});
        auto* handler = go->addComponent<PuzzleHandler>();
        scene.push_back(go);
        if (!withRig) return handler;
        engine::GameObject* view = world.createGameObject(name + " View");
        view->transform().setPosition({0, 10, 0});
        handler->CameraView = &view->transform();
        scene.push_back(view);
        engine::GameObject* rig = world.createGameObject(name + " Rig");
        rig->setActive(false);
        engine::GameObject* cam = world.createGameObject("Puzzle Camera", &rig->transform());
        cam->setTag(ClockPuzzle_PuzzleCamTag);
        cam->addComponent<engine::Camera>()->depth = 5;
        engine::GameObject* close = world.createGameObject("Close Puzzle", &rig->transform());
        close->addComponent<engine::Button>();
        engine::GameObject* text = world.createGameObject("Instruction", &rig->transform());
        text->addComponent<engine::Text>()->setText(RigText);
        handler->CameraPrefab = rig;
        scene.push_back(rig);
        return handler;
    }

    // The dialer panel: inactive, with its close button first.
    engine::GameObject* makeDialerPanel(PuzzleHandler& handler) {
        engine::GameObject* panel = world.createGameObject("DialerPuzzle");
        panel->setActive(false);
        engine::GameObject* close = world.createGameObject("Close Puzzle", &panel->transform());
        close->addComponent<engine::Button>();
        handler.DialerPuzzle = panel;
        scene.push_back(panel);
        return panel;
    }

    // The scene's hint panel: entries made from an inactive template with one text, under a holder.
    HintManager* makeHintManager(std::vector<Hints> hints) {
        engine::GameObject* go = world.createGameObject("HintManager");
        go->setActive(false);
        auto* manager = go->addComponent<HintManager>();
        manager->hintsList = std::move(hints);
        engine::GameObject* holder = world.createGameObject("Content");
        manager->ContentHolder = &holder->transform();
        engine::GameObject* entry = world.createGameObject("Hint Entry");
        entry->setActive(false);
        world.createGameObject("Label", &entry->transform())->addComponent<engine::Text>();
        manager->HintPrefab = entry;
        gm->hintManager = manager;
        scene.push_back(holder);
        scene.push_back(entry);
        scene.push_back(go);
        go->setActive(true);
        return manager;
    }

    static std::vector<Hints> levelHints() {
        return {{"Find out what time the clock must show.", {"note", "drawer", "tap"}},
                {"Light the room beyond the mirror.", {"torch", "lamp", "turn"}},
                {"Open the living-room cabinet.", {"disc", "spin", "pin"}},
                {"Free your brother.", {"rings", "paint", "upright"}}};
    }

    // The open close-up's camera (the rig instance's), or null.
    engine::Camera* closeUpCamera(const PuzzleHandler& handler) const {
        engine::GameObject* rig = handler.openCloseUp();
        return rig ? rig->getComponentInChildren<engine::Camera>() : nullptr;
    }
    static engine::Button* closeButton(const engine::GameObject& root) {
        return root.getComponentInChildren<engine::Button>(true);
    }
    static std::string rigText(const engine::GameObject& root) {
        auto* text = root.getComponentInChildren<engine::Text>(true);
        return text ? text->text : std::string();
    }

    // Where a world point shows on the screen through a camera.
    static engine::Vector2 screenPoint(const engine::Camera& camera, engine::Vector3 point) {
        engine::Vector3 p = camera.worldToScreenPoint(point);
        return {p.x, p.y};
    }

    // A tap of the finger on the screen, through the event system and the world pointer.
    void tapAt(engine::Vector2 at) {
        world.system<engine::PhysicsWorld>().syncTransforms();
        finger.tap(at);
    }
    void dragAlong(const std::vector<engine::Vector2>& points) {
        world.system<engine::PhysicsWorld>().syncTransforms();
        int id = finger.newPointer();
        finger.down(id, points.front());
        finger.frames(1);
        for (std::size_t i = 1; i < points.size(); ++i) {
            finger.move(id, points[i]);
            finger.frames(1);
        }
        finger.up(id, points.back());
        finger.frames(1);
    }

    bool interfaceShown() const { return ui->gameObject().activeSelf(); }

    static constexpr const char* ClockPuzzle_PuzzleCamTag = "PuzzleCam";
    static constexpr const char* RigText = "Set the clock.";

    engine::SyntheticInput finger;
};
