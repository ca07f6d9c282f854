#pragma once
// The world state that outlives a world switch: which world is loaded, where dropped items came to rest
// in each world, the item in the hand, the paints on the mirrors, whether a placement happened and the
// revealed hint count. It lives for one run of the application and is never saved.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/core/Quaternion.hpp"
#include "engine/core/Vector.hpp"
#include "game/flow/Items.hpp"

class ItemCollector;

// The pose of one dropped item, recorded after the drop (the item then has no parent, so the pose is
// in world space).
struct ItemsDetails {
    Items ItemName = Items::None;
    engine::Vector3 position;
    engine::Quaternion rotation;
    bool isPicked = false;
    bool isPlaced = false;
};

// What one mirror placer holds.
struct MirrorDetails {
    RoomType roomType = RoomType::None;
    Items currentItems = Items::None;
    bool isPlaced = false;
};

// A dropped item: the carryable item itself and its kind. Once its scene has been unloaded only the
// kind still means something; the reference then tests false and matches no item of a later scene.
struct DroppedItemEntry {
    engine::Ref<ItemCollector> item;
    Items itemName = Items::None;
};

// The six ways a run's world state is cleared. They all empty the lists and the hand, stand the world
// back in the real world and forget the placement; the table in StaticManager.cpp says what else each does.
enum class RunReset : int32_t {
    GameManagerResetData,       // end of the final puzzle, new playthrough
    GameManagerResetDataOnFail, // a failed run
    MainMenuResetData,          // new game from the main menu
    PausePopupResetData,        // restart or home from the pause popup
    LevelCompletePopupResetData,
    LevelFailedPopupResetData,
};

struct RunResetEffects {
    bool currentHintToZero = false;
    bool puzzleAndIntroToZero = false; // the persistent "Puzzle" and "introScene" keys
    bool needlePosToZero = false;      // the clock-needle counter, which the gameplay controller owns
};

class StaticManager {
public:
    // Created with the defaults on first access; never replaced (the resets clear it instead).
    static StaticManager& Instance();
    // Whether anything has asked for the instance since launch.
    static bool exists();

    bool isRealWorld = true;
    int32_t CurrentHint = 0;
    bool isTorchPlaced = false;
    std::vector<ItemsDetails> itemsDetailsInRealWorld;
    std::vector<ItemsDetails> itemsDetailsInMirrorWorld;
    std::vector<DroppedItemEntry> InRealWorld;
    std::vector<DroppedItemEntry> InMirrorWorld;
    Items items = Items::None;
    std::vector<MirrorDetails> MirrorPlacedItem;

    // What every reset shares: the five lists emptied, nothing in the hand, no placement, the real world.
    void ClearWorldState();

    static RunResetEffects effectsOf(RunReset reset);
    // The data side of a reset: the shared part, the hint counter and the persistent progress keys as
    // the reset lists them. The returned effects tell the caller whether to clear the needle counter.
    static RunResetEffects ApplyRunReset(RunReset reset);

    static void resetToLaunchDefaults();

private:
    static std::unique_ptr<StaticManager>& slot();
};
