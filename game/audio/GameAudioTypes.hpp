#pragma once
// Registers the sound and music managers with the type registry and makes the placeholder clips the
// first scene's sound table names. Types once; clips whenever the clip cache has lost them.
void registerGameAudioTypes();
