/*
 * Keeps one shared record of a streamed delivery: expect() opens it, arrived() clears it, and
 * failed() stores a reason but leaves it pending, so ready() stays false.
 */
#include "engine/scene/StreamedContent.hpp"

#include "engine/core/Statics.hpp"

namespace engine {
namespace {
struct State {
    bool pending = false;
    std::string failure;
};
State& state() {
    static State s;
    return s;
}
const StaticReset streamedContentReset("engine.StreamedContent", [] { state() = State{}; });
} // namespace

void StreamedContent::expect() { state() = State{true, {}}; }
void StreamedContent::arrived() { state() = State{}; }
// An empty reason becomes "unavailable", because hasFailed() takes an empty string for no failure.
void StreamedContent::failed(std::string why) { state().failure = why.empty() ? "unavailable" : std::move(why); }
bool StreamedContent::ready() { return !state().pending; }
bool StreamedContent::hasFailed() { return state().pending && !state().failure.empty(); }
const std::string& StreamedContent::failure() { return state().failure; }

} // namespace engine
