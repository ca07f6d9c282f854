/*
 * Checks that values set through Prefs keep their exact type and bits, survive a new backend over
 * the same storage, and stay recoverable when the file is damaged, unwritable or cut off by a
 * kill. Tests install a backend with setBackend, work through the static Prefs calls and reset
 * Prefs in TearDown. The parameterised fixture runs the same checks on memory and file storage by
 * reopening it; the file-only tests also look at raw bytes, leftover files and captured log lines.
 * The kill test forks a writer and judges its file against counters in shared memory.
 */
#include "engine/storage/Prefs.hpp"
#include "engine/core/Log.hpp"
#include "engine/storage/FilePrefsBackend.hpp"
#include "engine/storage/MemoryPrefsBackend.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <new>
#include <signal.h>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace engine;
namespace fs = std::filesystem;

class TempDir {
public:
    TempDir() {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array.
        // It returns a pointer to this same local buffer, hence the copy into path_.
        char pattern[] = "/tmp/vitrak-prefs-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (!made) throw std::runtime_error("mkdtemp failed");
        path_ = made;
    }
    ~TempDir() {
        // With an error_code a failed removal is reported here instead of thrown out of the
        // destructor.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A file that can't be opened gives an empty string, not an error, so callers first find the file
// by listing its directory.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The order is whatever the directory iterator yields, so callers must not rely on which path
// comes first.
std::vector<std::string> asideFiles(const std::string& dir) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos)
            found.push_back(entry.path().string());
    return found;
}

std::size_t countLines(const LogCapture& cap, LogLevel level) {
    std::size_t n = 0;
    for (const auto& line : cap.lines())
        n += line.level == level;
    return n;
}

// Compares floats by representation: NaN is unequal to itself under ==, and -0.0 == 0.0 would hide
// a lost sign.
std::uint32_t bitsOf(float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// The last branch assumes a string: a further alternative in PrefValue would make std::get throw
// until it gets a branch of its own.
void setValue(const std::string& key, const PrefValue& value) {
    if (const int* i = std::get_if<int>(&value))
        Prefs::setInt(key, *i);
    else if (const float* f = std::get_if<float>(&value))
        Prefs::setFloat(key, *f);
    else
        Prefs::setString(key, std::get<std::string>(value));
}

// The key reads back exactly under its own type and as the caller's default under the others.
void expectStoredAs(const std::string& key, const PrefValue& value) {
    // These defaults differ from the values the tests store, so getting one back proves that the
    // getter fell back and did not convert. For a stored int 3, getFloat must give 98.25, not 3.0.
    constexpr int kIntDefault = -424242;
    constexpr float kFloatDefault = 98.25f;
    const std::string kStringDefault = "fallback";
    EXPECT_TRUE(Prefs::hasKey(key));
    if (const int* i = std::get_if<int>(&value))
        EXPECT_EQ(Prefs::getInt(key, kIntDefault), *i);
    else
        EXPECT_EQ(Prefs::getInt(key, kIntDefault), kIntDefault);
    if (const float* f = std::get_if<float>(&value))
        EXPECT_EQ(bitsOf(Prefs::getFloat(key, kFloatDefault)), bitsOf(*f));
    else
        EXPECT_EQ(Prefs::getFloat(key, kFloatDefault), kFloatDefault);
    if (const auto* s = std::get_if<std::string>(&value))
        EXPECT_EQ(Prefs::getString(key, kStringDefault), *s);
    else
        EXPECT_EQ(Prefs::getString(key, kStringDefault), kStringDefault);
}

struct ValueCase {
    std::string key;
    PrefValue value;
};

std::vector<ValueCase> valueCases() {
    using F = std::numeric_limits<float>;
    // Strings with an embedded NUL pass their length, since construction from a plain literal
    // would stop at it: "a\0b" needs 3. The UTF-8 literal is split before the "e" because a hex
    // escape swallows each hex digit that follows. A whole float such as 3.0 is included because
    // it could come back as an int if only the number were stored.
    return {
        {"int.zero", 0},
        {"int.min", std::numeric_limits<int>::min()},
        {"int.max", std::numeric_limits<int>::max()},
        {"float.tenth", 0.1f},
        {"float.third", 1.0f / 3.0f},
        {"float.negzero", -0.0f},
        {"float.denorm", F::denorm_min()},
        {"float.max", F::max()},
        {"float.lowest", F::lowest()},
        {"float.inf", F::infinity()},
        {"float.neginf", -F::infinity()},
        {"float.nan", F::quiet_NaN()},
        {"float.whole", 3.0f},
        {"string.empty", std::string()},
        {"string.utf8", std::string("Gr\xC3\xBC\xC3\x9F"
                                    "e \xE4\xB8\x96\xE7\x95\x8C \xF0\x9F\x8E\xAE")},
        {"string.json", std::string("{\"type\":\"int\",\"value\":3}\n\t\\")},
        {"string.nul", std::string("a\0b", 3)},
        {"", 42},
        {"../../etc/passwd", std::string("not a path")},
        {"\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87/with\"quote", 1.5f},
        {std::string("nul\0key", 7), 7},
    };
}

// Each backend kind, plus a way to drop the active backend and bring up a new one over the
// same storage: values only survive that if every change reached the backend.
struct BackendKind {
    const char* name;
    // previous is null on the first open; later it is the backend that is still installed.
    std::unique_ptr<PrefsBackend> (*make)(const std::string& dir, PrefsBackend* previous);
};

const BackendKind kBackendKinds[] = {
    {"Memory",
     [](const std::string&, PrefsBackend* previous) -> std::unique_ptr<PrefsBackend> {
         // Memory contents live inside the backend object, so the new one must be given the old
         // one's data. The cast holds because a fixture uses one kind throughout, so previous came
         // from this same function.
         if (!previous) return std::make_unique<MemoryPrefsBackend>();
         return std::make_unique<MemoryPrefsBackend>(static_cast<MemoryPrefsBackend*>(previous)->stored());
     }},
    {"File",
     [](const std::string& dir, PrefsBackend*) -> std::unique_ptr<PrefsBackend> {
         return std::make_unique<FilePrefsBackend>(dir + "/prefs.json");
     }},
};

// TearDown runs before dir_ is destroyed, so Prefs is reset while its directory still exists.
class PrefsBackendTest : public ::testing::TestWithParam<BackendKind> {
protected:
    void SetUp() override { reopen(); }
    void TearDown() override { Prefs::resetToLaunchDefaults(); }

    // make has to run before setBackend, because it may copy from active_, which Prefs owns and
    // may destroy when it is replaced. The raw pointer is taken before the move empties the
    // unique_ptr.
    void reopen() {
        auto backend = GetParam().make(dir_.path(), active_);
        active_ = backend.get();
        Prefs::setBackend(std::move(backend));
    }

    TempDir dir_;
    PrefsBackend* active_ = nullptr;
};

TEST_P(PrefsBackendTest, ValuesReadBackOnlyAsTheirOwnType) {
    const auto cases = valueCases();
    // All keys are stored before the first check, so a key that overwrote another, for example by
    // being cut at its NUL, would show up.
    for (const auto& c : cases)
        setValue(c.key, c.value);
    for (const auto& c : cases) {
        SCOPED_TRACE("key '" + c.key + "'");
        expectStoredAs(c.key, c.value);
    }
    reopen();
    for (const auto& c : cases) {
        SCOPED_TRACE("after reopen, key '" + c.key + "'");
        expectStoredAs(c.key, c.value);
    }
}

TEST_P(PrefsBackendTest, DefaultsRetypingAndDeletion) {
    EXPECT_FALSE(Prefs::hasKey("absent"));
    EXPECT_EQ(Prefs::getInt("absent", 5), 5);
    EXPECT_EQ(Prefs::getFloat("absent", 2.5f), 2.5f);
    EXPECT_EQ(Prefs::getString("absent", "dflt"), "dflt");

    // Setting another type replaces the key's type rather than adding a second value.
    Prefs::setInt("k", 3);
    Prefs::setString("k", "three");
    Prefs::setFloat("other", 1.25f);
    Prefs::setInt("third", 9);
    reopen();
    expectStoredAs("k", std::string("three"));

    Prefs::deleteKey("k");
    // Deleting a key that was never set must be harmless, and the two keys checked below must
    // outlive both deletions.
    Prefs::deleteKey("never-set");
    EXPECT_FALSE(Prefs::hasKey("k"));
    reopen();
    EXPECT_FALSE(Prefs::hasKey("k"));
    expectStoredAs("other", 1.25f);
    expectStoredAs("third", 9);

    Prefs::deleteAll();
    EXPECT_FALSE(Prefs::hasKey("other"));
    reopen();
    EXPECT_FALSE(Prefs::hasKey("other"));
    EXPECT_FALSE(Prefs::hasKey("third"));

    Prefs::setInt("fresh", 1);
    reopen();
    expectStoredAs("fresh", 1);
}

INSTANTIATE_TEST_SUITE_P(Prefs, PrefsBackendTest, ::testing::ValuesIn(kBackendKinds),
                         [](const ::testing::TestParamInfo<BackendKind>& param) { return param.param.name; });

class PrefsFileTest : public ::testing::Test {
protected:
    void TearDown() override { Prefs::resetToLaunchDefaults(); }
    TempDir dir_;
};

TEST_F(PrefsFileTest, EveryChangeIsOnDiskImmediately) {
    const std::string path = dir_.path() + "/not/yet/there/prefs.json";
    Prefs::setBackend(std::make_unique<FilePrefsBackend>(path));
    // A second backend on the same path sees only what is on disk, so each load shows the file
    // right after a change, not the values Prefs holds.
    FilePrefsBackend reader(path);

    Prefs::setInt("a", 1);
    EXPECT_EQ(reader.load(), (PrefsMap{{"a", 1}}));
    Prefs::setFloat("b", 0.1f);
    EXPECT_EQ(reader.load(), (PrefsMap{{"a", 1}, {"b", 0.1f}}));
    Prefs::deleteKey("a");
    EXPECT_EQ(reader.load(), (PrefsMap{{"b", 0.1f}}));
    Prefs::deleteAll();
    EXPECT_EQ(reader.load(), PrefsMap{});
    EXPECT_FALSE(fs::exists(path + ".tmp"));
}

// Damage to the file as a whole. The cases with a missing or newer version hold a well-formed a =
// 1, yet the default must come back: entries are not salvaged when the surrounding document is not
// accepted.
TEST_F(PrefsFileTest, UnusableFileIsSetAsideAndReplaced) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"truncated", R"({"version":1,"values":{"a":{"type":"int","val)"},
        {"array", "[1,2,3]"},
        {"scalar", "42"},
        {"values not an object", R"({"version":1,"values":[{"type":"int","value":1}]})"},
        {"no version", R"({"values":{"a":{"type":"int","value":1}}})"},
        {"newer version", R"({"version":2,"values":{"a":{"type":"int","value":1}}})"},
        {"bad utf-8", "{\"version\":1,\"values\":{\"\xFF\xFE\":{\"type\":\"int\",\"value\":1}}}"},
        {"binary", std::string("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\xFF\x00", 18)},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = dir_.path() + "/case" + std::to_string(n++);
        const std::string path = dir + "/prefs.json";
        writeBytes(path, c.bytes);

        LogCapture cap;
        Prefs::setBackend(std::make_unique<FilePrefsBackend>(path));
        EXPECT_EQ(Prefs::getInt("a", -1), -1);
        EXPECT_EQ(countLines(cap, LogLevel::Warning), 1u);
        EXPECT_TRUE(cap.contains(LogLevel::Warning, path));
        EXPECT_FALSE(fs::exists(path));
        auto aside = asideFiles(dir);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readBytes(aside[0]), c.bytes);

        Prefs::setInt("after", 9);
        // Drops the first open's warning, so the empty check below speaks for the second open
        // alone.
        cap.clear();
        Prefs::setBackend(std::make_unique<FilePrefsBackend>(path));
        EXPECT_EQ(Prefs::getInt("after", -1), 9);
        EXPECT_TRUE(cap.lines().empty());
        EXPECT_EQ(asideFiles(dir).size(), 1u);
    }
}

TEST_F(PrefsFileTest, SecondCorruptionInTheSameSecondGetsItsOwnAsideName) {
    const std::string path = dir_.path() + "/prefs.json";
    // The rounds follow each other at once, so an aside name built from the time alone could
    // repeat and cost the first copy. Differing contents prove that both survived.
    for (const char* bytes : {"junk one", "junk two"}) {
        writeBytes(path, bytes);
        Prefs::setBackend(std::make_unique<FilePrefsBackend>(path));
    }
    auto aside = asideFiles(dir_.path());
    ASSERT_EQ(aside.size(), 2u);
    EXPECT_NE(readBytes(aside[0]), readBytes(aside[1]));
}

TEST_F(PrefsFileTest, BadEntriesAreDroppedTheRestKeptAndTheFileRewritten) {
    const std::string path = dir_.path() + "/prefs.json";
    // Here single entries are bad inside a good document. 4294967296 is 2^32, which would wrap to
    // 0 in a 32-bit int, and 1e300 is far above the float maximum of about 3.4e38. The plain 2
    // under good.float must load as 2.0.
    const std::string original = R"({"version":1,"values":{
        "good.int": {"type":"int","value":-5},
        "good.float": {"type":"float","value":2},
        "good.string": {"type":"string","value":"ok","note":"extra fields are fine"},
        "bad.int-as-string": {"type":"int","value":"5"},
        "bad.int-fraction": {"type":"int","value":1.5},
        "bad.int-range": {"type":"int","value":4294967296},
        "bad.float-range": {"type":"float","value":1e300},
        "bad.float-word": {"type":"float","value":"lots"},
        "bad.string-number": {"type":"string","value":7},
        "bad.type": {"type":"bool","value":true},
        "bad.no-value": {"type":"int"},
        "bad.not-object": 3
    }})";
    writeBytes(path, original);

    LogCapture cap;
    Prefs::setBackend(std::make_unique<FilePrefsBackend>(path));
    expectStoredAs("good.int", -5);
    expectStoredAs("good.float", 2.0f);
    expectStoredAs("good.string", std::string("ok"));
    for (const char* key :
         {"bad.int-as-string", "bad.int-fraction", "bad.int-range", "bad.float-range", "bad.float-word",
          "bad.string-number", "bad.type", "bad.no-value", "bad.not-object"})
        EXPECT_FALSE(Prefs::hasKey(key)) << key;
    EXPECT_EQ(countLines(cap, LogLevel::Warning), 1u);
    EXPECT_TRUE(cap.contains(LogLevel::Warning, "9 unreadable entries"));
    auto aside = asideFiles(dir_.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readBytes(aside[0]), original);

    // Rewritten straight away, without waiting for the game to change something.
    cap.clear();
    // Loading through a separate backend reads the rewritten file, and the silence checked next
    // shows that the bad entries are gone from disk.
    EXPECT_EQ(FilePrefsBackend(path).load(),
              (PrefsMap{{"good.int", -5}, {"good.float", 2.0f}, {"good.string", std::string("ok")}}));
    EXPECT_TRUE(cap.lines().empty());
}

TEST_F(PrefsFileTest, WriteFailureIsLoggedOnceAndValuesStayInMemory) {
    // A plain file where a directory should be: fails for root too, unlike chmod.
    const std::string blocker = dir_.path() + "/blocker";
    writeBytes(blocker, "x");
    const std::string path = blocker + "/prefs.json";

    LogCapture cap;
    Prefs::setBackend(std::make_unique<FilePrefsBackend>(path));
    // Having no file yet is a normal start, so opening logs nothing; trouble begins with the first
    // write.
    EXPECT_TRUE(cap.lines().empty());
    Prefs::setInt("a", 1);
    Prefs::setInt("a", 2);
    Prefs::setString("b", "kept");
    EXPECT_EQ(Prefs::getInt("a"), 2);
    EXPECT_EQ(Prefs::getString("b"), "kept");
    EXPECT_EQ(countLines(cap, LogLevel::Error), 1u);
    EXPECT_TRUE(cap.contains(LogLevel::Error, path));

    fs::remove(blocker);
    // This write carries the whole map, so a and b, whose own writes failed, reach the disk
    // together with c.
    Prefs::setInt("c", 3);
    EXPECT_TRUE(cap.contains(LogLevel::Info, "works again"));
    EXPECT_EQ(FilePrefsBackend(path).load(), (PrefsMap{{"a", 2}, {"b", std::string("kept")}, {"c", 3}}));
}

// Shared between the writer child and the test: how far the child got.
struct WriterProgress {
    // Stored before the round's first key, so no key in the file can hold a greater number. It is
    // -1 until the first round starts.
    std::atomic<int> attempted{-1};
    // Stored after the round's last key, so 1 or more means that each key has a value on disk.
    std::atomic<int> completedRounds{0};
};

// Runs in the forked child until it is killed. An exception must not unwind into the child's copy
// of the test runner, so it ends in _exit, which skips exit handlers and the flushing of buffers
// inherited from the parent.
[[noreturn]] void runWriter(const std::string& path, const std::vector<std::string>& keys,
                            WriterProgress* progress) {
    try {
        Log::setConsoleEnabled(false);
        Prefs::setBackend(std::make_unique<FilePrefsBackend>(path));
        // Padding makes each write long enough that most kills land in the middle of one.
        Prefs::setString("padding", std::string(64 * 1024, 'p'));
        for (int round = 0;; ++round) {
            progress->attempted.store(round);
            for (const auto& key : keys)
                Prefs::setInt(key, round);
            progress->completedRounds.store(round + 1);
        }
    } catch (...) {
        ::_exit(3);
    }
}

TEST_F(PrefsFileTest, KillDuringWritesLeavesAConsistentFile) {
    // An atomic that used a lock could keep it in memory private to each process, and then the two
    // would not be synchronised.
    static_assert(std::atomic<int>::is_always_lock_free);
    void* shared =
        ::mmap(nullptr, sizeof(WriterProgress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    const std::vector<std::string> keys = {"k0", "k1", "k2", "k3"};

    for (int iteration = 0; iteration < 10; ++iteration) {
        SCOPED_TRACE("iteration " + std::to_string(iteration));
        // Resets the counters in the reused mapping. It must come before fork, or the parent could
        // see the previous run's rounds and stop waiting too early.
        auto* progress = new (shared) WriterProgress;
        const std::string dir = dir_.path() + "/run" + std::to_string(iteration);
        const std::string path = dir + "/prefs.json";

        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) runWriter(path, keys, progress);

        // Start the clock once the file certainly exists, so every run has something to check: however
        // long the child takes to get there on a loaded machine (the deadline only guards against a hang).
        int status = 0;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (progress->completedRounds.load() == 0 && std::chrono::steady_clock::now() < deadline) {
            ASSERT_EQ(::waitpid(child, &status, WNOHANG), 0) << "writer exited before finishing a round: " << status;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // Spreads the kills over different moments: iterations 0, 1, 2 and 3 wait 5, 22, 39 and 10
        // ms, and the result stays within 5 to 50.
        const auto delay = std::chrono::milliseconds(5 + (iteration * 17) % 46);
        std::this_thread::sleep_for(delay);
        ::kill(child, SIGKILL);
        // Once the child is reaped, neither the counters nor the file can change under the checks
        // below.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "writer exited by itself: " << status;
        ASSERT_GT(progress->completedRounds.load(), 0) << "writer never finished a round";
        const int attempted = progress->attempted.load();

        LogCapture cap;
        Prefs::setBackend(std::make_unique<FilePrefsBackend>(path));
        EXPECT_TRUE(cap.lines().empty());
        EXPECT_TRUE(asideFiles(dir).empty());
        // Set once before the first round, so finding it whole shows that later writes carried the
        // older values along.
        EXPECT_EQ(Prefs::getString("padding").size(), 64u * 1024u);

        // Keys are written in order each round, so a snapshot holds some prefix at round r and
        // the rest at r - 1.
        std::vector<int> values;
        for (const auto& key : keys)
            values.push_back(Prefs::getInt(key, -1));
        // If the child dies in round 7 just after writing k1, the file holds 7, 7, 6, 6 and
        // attempted is 7. So values never rise along the keys and never drop more than one below
        // the first, which is at least 0 because a full round was finished.
        EXPECT_GE(values.front(), 0);
        EXPECT_LE(values.front(), attempted);
        for (std::size_t i = 1; i < values.size(); ++i) {
            EXPECT_LE(values[i], values[i - 1]) << keys[i];
            EXPECT_GE(values[i], values.front() - 1) << keys[i];
        }
        progress->~WriterProgress();
    }
    ::munmap(shared, sizeof(WriterProgress));
}

} // namespace
