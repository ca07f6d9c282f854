/*
 * Keeps a mirror slot and the shared placement records in step. start copies the records of its
 * room into the slot and makes sure at least one exists; SetPlacerItem later writes into those
 * records. It adds none itself and shows the cloth only while updating one, so start has to run
 * first.
 */
#include "game/mirror/MirrorItemPlacer.hpp"

#include "engine/core/Log.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Transform.hpp"
#include "game/flow/StaticManager.hpp"

void MirrorItemPlacer::reflect(engine::TypeBuilder<MirrorItemPlacer>& t) {
    t.base<engine::Component>();
    t.field("roomType", &MirrorItemPlacer::roomType);
    t.field("currentItems", &MirrorItemPlacer::currentItems);
    t.field("isPlaced", &MirrorItemPlacer::isPlaced);
    t.field("PaintsCloth", &MirrorItemPlacer::PaintsCloth);
    t.methodWith("SetPlacerItem", [](MirrorItemPlacer& p, const engine::MethodArg& arg) {
        // No argument at all counts as Items::None and still marks the slot as placed; an argument
        // of another type leaves the slot as it was.
        const int* kind = std::get_if<int>(&arg);
        if (!kind && !std::holds_alternative<std::monostate>(arg)) {
            engine::Log::errorf("MirrorItemPlacer on \"", p.gameObject().name(),
                                "\": SetPlacerItem needs an item kind as a number (-1..3); nothing placed");
            return;
        }
        p.SetPlacerItem(kind ? static_cast<Items>(*kind) : Items::None);
    });
}

void MirrorItemPlacer::start() {
    std::vector<MirrorDetails>& records = StaticManager::Instance().MirrorPlacedItem;
    engine::Log::infof("MirrorItemPlacer: ", records.size(), " placement records");
    // Goes through all records, so the last one for the room decides. Two visits without a
    // placement leave two unplaced records; placing paint then marks both, and the next start
    // finds them placed and adds none.
    for (const MirrorDetails& record : records) {
        if (record.roomType != roomType) continue;
        currentItems = record.currentItems;
        isFound = record.isPlaced;
        isPlaced = record.isPlaced;
        if (isPlaced) HideEmptyLook();
        if (record.currentItems != Items::None) ShowCloth(record.currentItems);
    }
    // A room without a placed record gets one more unplaced record each time its scene starts.
    if (!isFound) records.push_back(MirrorDetails{roomType, currentItems, false});
}

void MirrorItemPlacer::SetPlacerItem(Items itemsInHand) {
    currentItems = itemsInHand;
    isPlaced = true;
    HideEmptyLook();
    for (MirrorDetails& record : StaticManager::Instance().MirrorPlacedItem) {
        if (record.roomType != roomType) continue;
        record.currentItems = itemsInHand;
        record.isPlaced = true;
        ShowCloth(itemsInHand);
    }
}

void MirrorItemPlacer::HideEmptyLook() {
    if (transform().childCount() > 0) transform().getChild(0)->gameObject().setActive(false);
}

void MirrorItemPlacer::ShowCloth(Items item) {
    // A kind without a cloth (None, or the torch on a slot of three) shows nothing; the record stands.
    int index = static_cast<int>(item);
    // The range is tested before the entry is read: kind 3 with three cloths stops at 3 >= 3. The
    // last test covers an entry left unassigned.
    if (index < 0 || index >= static_cast<int>(PaintsCloth.size()) || !PaintsCloth[static_cast<std::size_t>(index)])
        return;
    PaintsCloth[static_cast<std::size_t>(index)]->setActive(true);
}
