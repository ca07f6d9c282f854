#pragma once
// A small gameplay scene for the interaction tests: a main camera looking along +Z, the gameplay
// interface with its action buttons and tool tip, the gameplay controller with its crosshair, a player
// carrying the scanner, and the named-sound player with the sounds these parts play.
#include <string>
#include <vector>

#include "engine/audio/AudioClipCache.hpp"
#include "engine/audio/AudioListener.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/Time.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/scene/Camera.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/audio/PlaceholderSounds.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/PreferenceHandler.hpp"
#include "game/flow/StaticManager.hpp"
#include "game/flow/UiManager.hpp"
#include "game/player/InteractionTypes.hpp"
#include "game/player/ItemCollector.hpp"
#include "game/player/PlayerInHandItems.hpp"
#include "game/player/PlayerInteractionWithItems.hpp"
#include "GameTestSupport.hpp"

class InteractionTestWorld : public GameTest {
protected:
    InteractionTestWorld() {
        registerInteractionTypes();
        registerPlaceholderSounds();
        world.createGameObject("Listener")->addComponent<engine::AudioListener>();
        makeAudioManager();
    }

    // The scene's own objects: made by buildScene, destroyed by leaveScene (a world crossing).
    void buildScene(bool withMirrorInteract = true) {
        engine::GameObject* cam = world.createGameObject("Main Camera");
        cam->setTag("MainCamera");
        cam->transform().setPosition({0, 1.5f, 0});
        camera = cam->addComponent<engine::Camera>();
        scene.push_back(cam);

        engine::GameObject* uiObject = world.createGameObject("GameplayInterface");
        ui = uiObject->addComponent<UiManager>();
        ui->ItemPick = button("ItemPick", uiObject);
        ui->ItemPlace = button("ItemPlace", uiObject);
        ui->SceneSwitch = button("SceneSwitch", uiObject);
        ui->OpenDoors = button("OpenDoors", uiObject);
        ui->ItemDrop = button("ItemDrop", uiObject);
        ui->HintsBtn = button("HintsBtn", uiObject);
        if (withMirrorInteract) ui->mirrorInteract = button("mirrorInteract", uiObject);
        engine::GameObject* tip = world.createGameObject("ItemToolTip", &uiObject->transform());
        ui->ItemToolTip = tip->addComponent<engine::Text>();
        tip->setActive(false);
        scene.push_back(uiObject);

        engine::GameObject* crossHair = world.createGameObject("CrossHair");
        scene.push_back(crossHair);
        engine::GameObject* player = world.createGameObject("Player");
        player->setActive(false);
        scanner = player->addComponent<PlayerInteractionWithItems>();
        hand = player->addComponent<PlayerInHandItems>();
        scene.push_back(player);

        engine::GameObject* gmObject = world.createGameObject("GameManager");
        gmObject->setActive(false);
        gm = gmObject->addComponent<GameManager>();
        gm->uiManager = ui;
        gm->Player = player;
        gm->playerCam = camera;
        gm->CrossHair = crossHair->addComponent<engine::Image>();
        gmObject->setActive(true);
        scene.push_back(gmObject);
        player->setActive(true);
        pickParent = world.createGameObject("Hand", &cam->transform());
        pickParent->transform().setLocalPosition({0, 0, 0.5f});
        scene.push_back(pickParent);
    }

    // Everything buildScene made, and whatever the test added to `scene`, goes as a scene unload would.
    void leaveScene() {
        for (engine::Ref<engine::GameObject>& object : scene)
            if (object) world.destroy(object);
        scene.clear();
        frames(1);
    }

    // Where the view ray starts; distances along it are measured from here.
    engine::Vector3 viewOrigin() const { return scanner->GetViewFromCamera().origin; }

    // A box 0.2 units deep whose near face lies `distance` along the view ray.
    engine::GameObject* boxInView(const std::string& name, float distance) {
        engine::GameObject* go = world.createGameObject(name);
        go->transform().setPosition(viewOrigin() + engine::Vector3(0, 0, distance + 0.1f));
        go->addComponent<engine::BoxCollider>()->setSize({0.4f, 0.4f, 0.2f});
        scene.push_back(go);
        return go;
    }

    // A carryable item of a kind: box collider and rigid body, free at `position`.
    ItemCollector* makeItem(Items kind, engine::Vector3 position, const std::string& name = "") {
        engine::GameObject* go = world.createGameObject(name.empty() ? toString(kind) : name);
        go->setActive(false);
        go->transform().setPosition(position);
        go->addComponent<engine::BoxCollider>()->setSize({0.1f, 0.1f, 0.1f});
        auto* body = go->addComponent<engine::Rigidbody>();
        body->setUseGravity(false);
        auto* item = go->addComponent<ItemCollector>();
        item->items = kind;
        item->PickParent = &pickParent->transform();
        item->PickPosition = {0, 0, 0};
        item->PickRotation = {0, 90, 0};
        item->PickScale = {0.5f, 0.5f, 0.5f};
        item->DropScale = {1, 1, 1};
        item->PickTime = 0.3f;
        go->setActive(true);
        scene.push_back(go);
        return item;
    }

    // A tap of the pick button while the item is in view (the scanner has it as the item last seen),
    // then the pick's delay and flight, and a frame to spare.
    void pickFully(ItemCollector& item) {
        scanner->itemCollector = &item;
        item.onItemPick();
        seconds(ItemCollector::SetItemDelay + item.PickTime + 0.05f);
    }

    void scan() {
        world.system<engine::PhysicsWorld>().syncTransforms();
        scanner->CheckWithRaycast();
        scanner->CheckDoorWithRaycast();
        scanner->CheckMirror();
    }

    static bool shown(const engine::Ref<engine::Button>& b) { return b && b->gameObject().activeSelf(); }
    static void tap(const engine::Ref<engine::Button>& b) { b->onClick.invoke(); }
    bool crossHairRed() const { return gm->CrossHair->color() == engine::Color(1, 0, 0, 1); }
    bool playing(const std::string& sound) const { return AudioManager::instance->isSoundPlaying(sound); }

    engine::Ref<engine::Camera> camera;
    engine::Ref<UiManager> ui;
    engine::Ref<GameManager> gm;
    engine::Ref<PlayerInteractionWithItems> scanner;
    engine::Ref<PlayerInHandItems> hand;
    engine::Ref<engine::GameObject> pickParent;
    std::vector<engine::Ref<engine::GameObject>> scene;

private:
    engine::Button* button(const std::string& name, engine::GameObject* parent) {
        engine::GameObject* go = world.createGameObject(name, &parent->transform());
        go->setActive(false);
        return go->addComponent<engine::Button>();
    }

    void makeAudioManager() {
        engine::GameObject* go = world.createGameObject("AudioManager");
        go->setActive(false);
        auto* am = go->addComponent<AudioManager>();
        for (const std::string& name : namedSounds())
            am->sounds.push_back(Sound{name, engine::AudioClipCache::find(placeholderClipName(name)), 1.0f, 1.0f,
                                       false, 0.0f, 128, false, nullptr});
        am->BGM = world.createGameObject("Music")->addComponent<engine::AudioSource>();
        go->setActive(true);
        frames(1);
    }
};
