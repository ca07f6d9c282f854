#pragma once
// Short synthesised stand-ins for every sound the game names, registered with the clip cache under
// "generated/<name>" so the first scene's sound table can refer to them until the final audio arrives.
// Safe to call again (after the clip cache has been emptied, say): only missing clips are made.
#include <string>
#include <vector>

void registerPlaceholderSounds();

// Replaces the stand-ins with the recorded clips the build made into `folder` (voice/<line>.ogg for each
// spoken line, ambience/<name>.ogg for "generated/ambience/<name>"); a clip without a file, or whose file
// does not decode (logged), keeps its stand-in. Returns how many recordings are in use.
int useRecordedSounds(const std::string& folder);

// The clip name a named sound's placeholder is registered under.
std::string placeholderClipName(const std::string& soundName);

// Every named sound of the AudioManager's table, in table order: positions 3 to 5 are the jump-scare picks.
const std::vector<std::string>& namedSounds();
