#pragma once
// Short synthesised stand-ins for every sound the game names, registered with the clip cache under
// "generated/<name>" so the first scene's sound table can refer to them until the final audio arrives.
// Safe to call again (after the clip cache has been emptied, say): only missing clips are made.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.hpp"

void registerPlaceholderSounds();

// Puts the recordings the build made into `folder` in place of the stand-ins: ambience/<name>.ogg replaces
// "generated/ambience/<name>" in the clip cache, and the spoken lines' recordings (voice/...) are the
// VoiceRecordings' folder, heard in place of the lines' stand-ins. A clip without a file, or whose file
// does not decode (logged), keeps its stand-in. Returns how many recordings are in use (the voices in
// English and in the current language).
int useRecordedSounds(const std::string& folder);

// A recording from the bytes of an Ogg Vorbis file, named `clipName`: its headers are checked now (a fault
// is logged naming `where`, and gives null) and it is decoded the first time it is played or measured;
// a stream that breaks past its headers sounds as `standIn` then.
engine::AudioClipPtr recordedClip(const std::string& clipName, std::shared_ptr<const std::string> bytes,
                                  const std::string& where, engine::AudioClipPtr standIn);

// The clip name a named sound's placeholder is registered under.
std::string placeholderClipName(const std::string& soundName);

// Every named sound of the AudioManager's table, in table order: positions 3 to 5 are the jump-scare picks.
const std::vector<std::string>& namedSounds();
