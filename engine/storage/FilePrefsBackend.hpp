#pragma once
// Preferences in one JSON file (see encodePrefs for the format), replaced atomically on every
// change: the new contents go to `<path>.tmp`, are fsynced, renamed over `<path>`, and the
// directory is fsynced. A kill at any instant therefore leaves either the old or the new
// file, never a torn one.
//
// Damage found when loading is never fatal:
//  - no file: no preferences yet;
//  - unreadable, not JSON, or not shaped like a prefs document: the file is renamed to
//    `<path>.corrupt-<unix time>[-n]` (its bytes kept for a bug report), one warning is
//    logged and the game starts from defaults;
//  - a sound document with some bad entries (unknown type, value of the wrong kind or out of
//    range): the good entries are kept, the original file is set aside the same way, and the
//    good entries are written back at once so the next launch finds a clean file.
// Write failures are logged as errors, once per run of failures, so a settings slider on a
// read-only disk does not flood the log; the values in memory still change.
#include "engine/storage/Prefs.hpp"

#include <string>

namespace engine {

class FilePrefsBackend final : public PrefsBackend {
public:
    // Missing parent directories are created on the first write.
    explicit FilePrefsBackend(std::string path);

    PrefsMap load() override;
    bool store(const PrefsMap& values) override;

    const std::string& path() const { return path_; }

private:
    void setAside(const std::string& problem, bool keptSome);

    std::string path_;
    bool failing_ = false;
};

} // namespace engine
