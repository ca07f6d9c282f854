/*
 * Describes one step's record to the reflection builder, giving each field a text name that
 * matches its member.
 */
#include "game/puzzles/PuzzlesData.hpp"

void PuzzlesData::reflect(engine::TypeBuilder<PuzzlesData>& t) {
    t.field("puzzleItemEnable", &PuzzlesData::puzzleItemEnable);
    t.field("puzzleItemDisable", &PuzzlesData::puzzleItemDisable);
    t.field("puzzleColliderEnable", &PuzzlesData::puzzleColliderEnable);
    t.field("puzzleColliderDisable", &PuzzlesData::puzzleColliderDisable);
    t.field("IsRealWorld", &PuzzlesData::IsRealWorld);
}
