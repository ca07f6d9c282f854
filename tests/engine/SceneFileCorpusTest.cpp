// Runs the scene fuzzer's seed corpus through the same harness, so every build exercises what the fuzzer
// starts from without needing clang.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "tests/fuzz/SceneFuzzHarness.hpp"

namespace {

const std::string corpusDir = VITRAK_TEST_DATA_DIR "/../fuzz/corpus";

std::vector<std::string> corpusFiles() {
    std::vector<std::string> files;
    if (DIR* dir = opendir(corpusDir.c_str())) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.') files.emplace_back(entry->d_name);
        closedir(dir);
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(SceneFileCorpus, EverySeedEitherLoadsOrFailsCleanly) {
    auto files = corpusFiles();
    ASSERT_FALSE(files.empty()) << "no seed corpus at " << corpusDir;
    // The seeds are meant to cover both outcomes: these are the ones that must load.
    const std::vector<std::string> loading = {"basic.json", "every-field.json", "prefab-instance.json", "references.json",
                                              "nesting.json"};
    for (const auto& name : files) {
        SCOPED_TRACE(name);
        bool loaded = scenetest::runSceneInput(readAll(corpusDir + "/" + name));
        bool shouldLoad = std::find(loading.begin(), loading.end(), name) != loading.end();
        EXPECT_EQ(loaded, shouldLoad);
    }
}
