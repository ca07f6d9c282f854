/*
 * Checks the typed Event, whose handlers are pairs of an object and a member function, and the
 * capturing of log lines. Handlers write into a shared list of strings, so a test can compare both
 * who was called and in what order. Handlers that add or remove others during a raise show that
 * the raise works on the set it began with.
 */
#include <gtest/gtest.h>

#include "engine/core/Event.hpp"
#include "engine/core/Log.hpp"

using namespace engine;

namespace {
// The event pointer must be set before addSelf or removeOther is used, and removeOther needs other
// as well; onValue needs neither.
struct Listener {
    std::vector<std::string>* calls;
    std::string name;
    Event<int>* event = nullptr;
    Listener* other = nullptr;
    void onValue(int v) { calls->push_back(name + std::to_string(v)); }
    void removeOther(int) {
        calls->push_back(name + "-removes");
        event->remove(other, &Listener::onValue);
    }
    void addSelf(int) {
        calls->push_back(name + "-adds");
        event->add(this, &Listener::onValue);
    }
};
} // namespace

TEST(Event, AddRemoveByTargetAndMember) {
    std::vector<std::string> calls;
    Event<int> e;
    Listener a{&calls, "a"}, b{&calls, "b"};
    e.add(&a, &Listener::onValue);
    e.add(&b, &Listener::onValue);
    e.add(&a, &Listener::onValue); // twice is allowed and called twice
    e.invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "a1"}));
    calls.clear();
    // One call removes one registration, the latest: a, b, a becomes a, b. Dropping the earliest
    // would have given b2 before a2.
    EXPECT_TRUE(e.remove(&a, &Listener::onValue));
    e.invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a2", "b2"}));
    EXPECT_FALSE(e.remove(&b, &Listener::removeOther)); // another member of the same target is another handler
}

TEST(Event, RaiseCallsASnapshot) {
    std::vector<std::string> calls;
    Event<int> e;
    Listener remover{&calls, "r", &e}, victim{&calls, "v"}, adder{&calls, "n", &e};
    remover.other = &victim;
    e.add(&remover, &Listener::removeOther);
    e.add(&victim, &Listener::onValue);
    e.add(&adder, &Listener::addSelf);
    e.invoke(1);
    // The victim removed during the raise is still called this time; the added handler waits for the next.
    EXPECT_EQ(calls, (std::vector<std::string>{"r-removes", "v1", "n-adds"}));
    calls.clear();
    // The adder registers itself again in this raise, yet n2 appears once, because that new
    // registration also waits for the next raise.
    e.invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"r-removes", "n-adds", "n2"}));
}

TEST(Log, CaptureSeesLinesWhileAlive) {
    // Turning the console off does not stop a capture from receiving lines. It is turned on again
    // at the end for later tests.
    Log::setConsoleEnabled(false);
    {
        LogCapture cap;
        Log::warningf("value ", 3, " too high");
        EXPECT_TRUE(cap.contains(LogLevel::Warning, "value 3 too high"));
        EXPECT_FALSE(cap.contains(LogLevel::Error, "value"));
    }
    // The first capture has ended with its block. A new one starts empty and does not see lines
    // logged before it.
    LogCapture later;
    EXPECT_TRUE(later.lines().empty());
    Log::setConsoleEnabled(true);
}
