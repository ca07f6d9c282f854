#pragma once
// The scenario expectation on the shared world state that has no view of its own: the hint counter, the
// placement flag, the clock-needle counter, the dropped-item records and entries and the mirror records.
void registerWorldStateScenarioCommands();
