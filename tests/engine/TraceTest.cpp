#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/platform/Trace.hpp"

namespace {

struct TraceTest : ::testing::Test {
    ~TraceTest() override { engine::Trace::setSink(nullptr); }
};

} // namespace

TEST_F(TraceTest, TextThatIsNotUtf8IsWrittenWithReplacements) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain", R"({"text":"plain"})"},
        {"4\xff" "2", "{\"text\":\"4\xef\xbf\xbd" "2\"}"},           // a stray byte
        {"caf\xc3", "{\"text\":\"caf\xef\xbf\xbd\"}"},               // cut in the middle of a character
        {"caf\xc3\xa9", "{\"text\":\"caf\xc3\xa9\"}"},               // a whole one stays as it is
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(engine::Trace::text({{"text", text}}), expected) << text;
}

TEST_F(TraceTest, ALineItsSinkCannotTakeIsDroppedAndTheWorkGoesOn) {
    std::vector<std::string> written;
    engine::Trace::setSink([&](const nlohmann::json& line) {
        if (line["kind"] == "bad") throw std::runtime_error("the sink is full");
        written.push_back(line["kind"]);
    });
    EXPECT_NO_THROW(engine::Trace::emit("bad"));
    // The strict dump a careless sink would use throws on such text; emitting still does not.
    engine::Trace::setSink([&](const nlohmann::json& line) { written.push_back(line.dump()); });
    EXPECT_NO_THROW(engine::Trace::emit("log", {{"text", "\xff"}}));
    engine::Trace::setSink([&](const nlohmann::json& line) { written.push_back(line["kind"]); });
    engine::Trace::emit("good");
    EXPECT_EQ(written, std::vector<std::string>{"good"});
}
