#pragma once
// Scenario expectations on what is heard: a named sound of the AudioManager playing or silent, the music
// the SoundsManager plays, and the state of an object's audio sources.
void registerAudioScenarioCommands();
