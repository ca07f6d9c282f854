#pragma once
// The spoken lines' recordings in each language, and the language they are heard in.
//
// setVoiceLanguage(code) picks the language ("en", "es", "pt_BR": the string tables' codes; anything else
// than letters, digits, '_' and '-' is refused with a warning) for the next line spoken. A line plays its recording in that language, else its English one, else its synthesised
// stand-in, so a missing recording is never silence. While the language's recordings are on their way (the
// web page fetches them) a line with no recording in yet is not heard at all: its subtitle still shows.
//
// Where the recordings come from is the front end's choice:
// - a folder the build made (useFolder): voice/<file> for English, voice/<code>/<file> for each other
//   language, read when the language is first chosen;
// - packs it fetches itself (fetchPacksWith): asked for the language in use at once and for each language
//   the first time it is chosen after, handed in with addPack once they arrive (or packUnavailable when
//   they cannot be had).
// Recordings are checked when they come in and decoded the first time they are played.
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.hpp"

// A voice pack that is not one; what() names the first fault and its byte offset.
class VoicePackError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class VoiceRecordings {
public:
    VoiceRecordings() = delete;

    static void setLanguage(const std::string& code);
    static const std::string& language();

    // Returns how many recordings it read (English and the current language).
    static int useFolder(const std::string& folder);
    static void fetchPacksWith(std::function<void(const std::string& code)> fetch);
    // Takes in a language's pack (made by tools/web/pack_voices.py): the line "vitrak-voices 1", then for
    // each recording a line "<file> <bytes>" and that many bytes, where <file> is a line's file name
    // without its folder. Returns how many recordings it holds of lines the game speaks; a file whose
    // sound does not open is logged and left out. Throws VoicePackError for a malformed pack (nothing of
    // it is kept).
    static int addPack(const std::string& code, std::string_view bytes);
    static void packUnavailable(const std::string& code);

    // The clip the named line plays now (see above); `standIn` is its synthesised stand-in. Null while
    // its language's recordings are awaited and none of it is in.
    static engine::AudioClipPtr clipFor(const std::string& sound, const engine::AudioClipPtr& standIn);
    // The line's recording in `code`, or null.
    static engine::AudioClipPtr recording(const std::string& code, const std::string& sound);
    // The current language's recordings were asked for and have not come yet.
    static bool awaitingPack();

    static void resetToLaunchDefaults();
};

// The plain call the language setting makes: the lines spoken from now on are in `code`.
inline void setVoiceLanguage(const std::string& code) { VoiceRecordings::setLanguage(code); }
