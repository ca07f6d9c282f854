// libFuzzer entry: arbitrary bytes fed to the scene reader (see SceneFuzzHarness.hpp for what is checked).
#include <cstddef>
#include <cstdint>

#include "engine/core/Log.hpp"
#include "tests/fuzz/SceneFuzzHarness.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Instantiate and the writer log their own troubles; the fuzzer's output should show only findings.
    engine::Log::setConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    scenetest::runSceneInput(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
