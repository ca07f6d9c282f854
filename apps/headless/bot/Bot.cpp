/*
 * Plays a series of game sessions one after another in a single process and prints a JSON line for
 * each verdict, for memory samples and for the final summary. Each session gets a seed derived
 * from the run's seed and its index, and a data folder that is either empty or taken over from the
 * session before. While it plays, trace lines collect in one shared buffer, which is emptied after
 * each session and written to a file if the session went wrong. The return value is 0 only if no
 * session got stuck, crashed or faulted and memory did not grow too much.
 */
#include "apps/headless/bot/Bot.hpp"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>

#include <nlohmann/json.hpp>

#include "apps/headless/bot/Session.hpp"
#include "apps/headless/bot/Watch.hpp"
#include "engine/platform/Trace.hpp"

namespace bot {

namespace {

namespace fs = std::filesystem;

// The trace lines a session keeps for its report: the latest ones, enough to see how it got stuck.
constexpr std::size_t kTraceLines = 6000;
// The share of sessions that continue the previous session's data folder, as a returning player.
constexpr double kContinueShare = 0.3;

// The trace sink adds lines and runBot takes them, both under the mutex. Past kTraceLines the
// oldest line goes, so a long session keeps its end. Taking also empties the buffer, which keeps
// one session's lines out of the next report.
struct TraceBuffer {
    std::mutex mutex;
    std::deque<std::string> lines;
    void add(std::string line) {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(std::move(line));
        if (lines.size() > kTraceLines) lines.pop_front();
    }
    std::vector<std::string> take() {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::string> out(lines.begin(), lines.end());
        lines.clear();
        return out;
    }
};

// Session seeds from the run's seed: a mix, so neighbouring seeds give unrelated sessions.
uint64_t mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Resident and peak resident memory of this process in kB (Linux); 0 where /proc is not there.
std::pair<long, long> memoryKb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long rss = 0, peak = 0;
    while (status >> key) {
        // Reading the number leaves the unit on the line; the next pass reads that "kB" as a key
        // and skips the rest of the line like any other unknown one.
        if (key == "VmRSS:") status >> rss;
        else if (key == "VmHWM:") status >> peak;
        else status.ignore(4096, '\n');
    }
    return {rss, peak};
}

// Works on its own copy, so the caller's order is kept. An even count averages the middle two: 1,
// 2, 3, 10 gives 2.5.
double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Flushed per line, so verdicts already printed survive if a later session brings the process
// down.
void print(const nlohmann::json& line) { std::cout << engine::Trace::text(line) << '\n' << std::flush; }

} // namespace

int runBot(const BotOptions& options, const Launcher& launch, const Closer& close) {
    // Static, so the sink's lambda can use it without capturing anything.
    static TraceBuffer buffer;
    engine::Trace::setSink([](const nlohmann::json& line) { buffer.add(engine::Trace::text(line)); });
    Watch watch;
    std::error_code ignored;
    fs::create_directories(options.dataRoot, ignored);

    int won = 0, retried = 0, stuck = 0, crashed = 0, faults = 0, fails = 0;
    std::vector<double> winMinutes;
    long rssAtFirstHundred = 0, rssLast = 0, peakLast = 0;
    std::string previousDir;
    bool previousKept = false;
    int first = options.only.value_or(0);
    // A single requested session becomes a range of one: 7 runs from 7 up to but not including 8.
    int end = options.only ? *options.only + 1 : options.sessions;
    for (int i = first; i < end; ++i) {
        // Depends only on the run's seed and the index, so a session replayed alone gets the seed
        // it had in the series. The multiplier keeps the inputs of neighbouring seeds apart: seed
        // 1, session 2 gives 1000005, while seed 2, session 1 gives 2000007.
        uint64_t seed = mix(options.seed * 1000003ull + static_cast<uint64_t>(i));
        std::string dir = options.dataRoot + "/session-" + std::to_string(i);
        // A returning player's session starts from the folder the previous session left; a copy of it as
        // it was stays beside a session that went wrong, so that session replays alone (--session).
        std::string start = dir + ".start";
        // Drawn from the session's seed, so a replay makes the same choice. Remainders 0 to 299 of
        // 1000 continue; session 0 has nothing to continue from.
        bool continuing = i > 0 && (mix(seed) % 1000) < kContinueShare * 1000;
        // Clears what an earlier run left in this folder. The .start copy is not touched here,
        // because a replay needs it below.
        fs::remove_all(dir, ignored);
        if (options.only) {
            if (continuing && fs::exists(start)) {
                // Copied rather than moved, so the same session can be replayed again from the
                // same start.
                fs::copy(start, dir, fs::copy_options::recursive, ignored);
            } else if (continuing) {
                print({{"kind", "note"}, {"text", "no " + start + " to continue from: this replay starts fresh"}});
                continuing = false;
            }
        } else if (continuing && !previousDir.empty()) {
            fs::remove_all(start, ignored);
            fs::copy(previousDir, start, fs::copy_options::recursive, ignored);
            // A kept folder belongs to a bad session and must stay, so it is copied; otherwise it
            // can simply be renamed, as nothing needs it under the old name.
            if (previousKept) fs::copy(previousDir, dir, fs::copy_options::recursive, ignored);
            else fs::rename(previousDir, dir, ignored);
        } else {
            continuing = false;
            if (!previousDir.empty() && !previousKept) fs::remove_all(previousDir, ignored);
        }
        fs::create_directories(dir, ignored);

        // The Watch is shared by all sessions, so an earlier fault has to be cleared before the
        // next one starts.
        watch.clearFault();
        SessionResult result;
        {
            // The inner scope destroys the Session before the buffer is taken, so lines traced
            // during its teardown still belong to its report.
            Session session(options, launch, close, i, seed, dir, watch);
            result = session.play();
        }
        result.trace = buffer.take();
        bool good = result.outcome == Outcome::Won;
        // A win after failed tries gets its own verdict text but still counts as won in the
        // totals.
        std::string verdict = good ? (result.fails > 0 ? "failed-and-retried" : "won") : toString(result.outcome);
        nlohmann::json line = {{"kind", "verdict"},     {"session", i},       {"seed", seed},
                               {"verdict", verdict},    {"fails", result.fails}, {"minutes", result.gameMinutes},
                               {"data", continuing ? "continued" : "fresh"}};
        if (!good) {
            std::string tracePath = options.dataRoot + "/session-" + std::to_string(i) + ".trace.jsonl";
            std::ofstream out(tracePath);
            for (const std::string& l : result.trace) out << l << '\n';
            line["where"] = result.where;
            line["why"] = result.why;
            line["trace"] = tracePath;
        } else if (!options.quiet) {
            for (const std::string& l : result.trace) std::cout << l << '\n';
        }
        print(line);

        // A good session needs no replay, so its start copy goes. In a single-session replay the
        // copy stays.
        if (good && !options.only) fs::remove_all(start, ignored);
        fails += result.fails;
        if (good) {
            ++won;
            if (result.fails > 0) ++retried;
            winMinutes.push_back(result.gameMinutes);
        }
        if (result.outcome == Outcome::Stuck) ++stuck;
        if (result.outcome == Outcome::Crashed) ++crashed;
        if (result.outcome == Outcome::Fault) ++faults;
        previousDir = dir;
        previousKept = !good; // a folder a bad session used stays for its replay
        if ((i + 1) % 100 == 0 || i + 1 == end) {
            auto [rss, peak] = memoryKb();
            // The baseline is taken after 100 sessions, so memory that fills up early on doesn't
            // count as growth.
            if (i + 1 == 100) rssAtFirstHundred = rss;
            rssLast = rss, peakLast = peak;
            print({{"kind", "memory"}, {"sessions", i + 1}, {"rssKb", rss}, {"peakKb", peak}});
        }
    }
    if (!previousDir.empty() && !previousKept) fs::remove_all(previousDir, ignored);
    engine::Trace::setSink(nullptr);

    nlohmann::json summary = {{"kind", "summary"},  {"sessions", end - first}, {"won", won},
                              {"retried", retried}, {"fails", fails},             {"stuck", stuck},
                              {"crashed", crashed}, {"faults", faults},           {"medianWinMinutes", median(winMinutes)},
                              {"rssKb", rssLast},   {"peakKb", peakLast}};
    bool memoryFlat = true;
    if (rssAtFirstHundred > 0 && end - first > 100) {
        // From 200000 kB to 215000 kB is 0.075 and passes; 225000 kB would be 0.125, which is over
        // the 0.10 limit and makes the run return 1.
        double growth = static_cast<double>(rssLast - rssAtFirstHundred) / static_cast<double>(rssAtFirstHundred);
        summary["rssGrowthSince100"] = growth;
        memoryFlat = growth <= 0.10;
        summary["memoryFlat"] = memoryFlat;
    }
    print(summary);
    return stuck + crashed + faults == 0 && memoryFlat ? 0 : 1;
}

} // namespace bot
