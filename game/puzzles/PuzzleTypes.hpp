#pragma once
// Registers the puzzle components and records (the framework, clock, dial and disc puzzles).
void registerPuzzleTypes();
