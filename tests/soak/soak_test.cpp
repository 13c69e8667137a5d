// The soak: one game process played for a long time, round after round
// through the levels: each level's prebuilt ride to its end and back to the
// title, then the build bot's circuit in that level, its test run, a save,
// Demolish, the load of the saved file and a second test run, and Quit back
// to the title. Long enough to find what a short test cannot: stale
// pointers across many set-ups and tear-downs, growing registries, handles
// never closed. The game draws nothing (the null renderer), so the run is
// the game's own work.
//
// ZEPHYRAIL_SOAK_MINUTES (120): game time to play at least, and at least
// three rounds of the five levels. The resident memory is sampled every
// minute of game time and at the end of each cycle, back at the title;
// ZEPHYRAIL_SOAK_GROWTH_MB (8): how far a cycle's end in the later rounds
// may rise above the highest of the first two rounds (the allocator's
// share of each level settles by then; a leak grows on). A negative value
// leaves memory unchecked: the sanitizer build, whose allocator keeps freed
// memory quarantined, has its leak checker judge instead.
#include "../e2e/build_bot.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>
#include <vector>

namespace zr::test {
namespace {

const char* const kLevels[] = {"meadow", "canyon", "alpine", "harbour", "nightfall"};
constexpr int kLevelCount = 5;

double envNumber(const char* name, double fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atof(text) : fallback;
}

// The resident memory of a process in KiB, or -1.
long residentKb(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
}

class Soak : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mirrorData(folder_.path(), "maps"));
        std::filesystem::create_directory(folder_.file("data/maps"));
        game_ = std::make_unique<GameSession>(folder_.path(), std::vector<std::string>{"--no-graphics"});
        ASSERT_TRUE(game_->ok());
        bot_ = std::make_unique<Bot>(*game_, &failure_);
    }

    std::string gameErrors() const {
        std::ifstream in(folder_.file("game.err"));
        std::stringstream text;
        text << in.rdbuf();
        const std::string all = text.str();
        return all.size() > 3000 ? all.substr(all.size() - 3000) : all;
    }

    // The game's clock in seconds, sampling the memory each time it passes
    // another minute.
    double clock() {
        if (!bot_->refresh()) return -1.0;
        const double seconds = bot_->now().value("clock", 0.0);
        while (seconds >= nextSample_) {
            samples_.push_back({seconds, residentKb(game_->pid())});
            nextSample_ += 60.0;
        }
        return seconds;
    }

    // Runs frames, a chunk at a time, until the state reaches `state`.
    bool waitForState(const char* field, int state, double limit) {
        const double step = limit < 60.0 ? 1.0 : 10.0;
        for (double waited = 0.0; waited < limit; waited += step) {
            if (clock() < 0.0) return bot_->fail("the game ended");
            const json& now = bot_->now();
            const int current = std::string(field) == "state" ? now.value("state", 0) : now["ride"].value("state", 0);
            if (current == state) return true;
            game_->send(step < 10.0 ? "wait 1" : "wait 10");
        }
        return bot_->fail(std::string("no ") + field + " " + std::to_string(state) + " after " + std::to_string(limit) +
                          " s");
    }

    bool send(std::initializer_list<const char*> lines) {
        for (const char* line : lines) game_->send(line);
        return bot_->refresh();
    }

    // The level's prebuilt ride from the title, to its end and back.
    bool rideLevel(int level) {
        if (!send({"step 0.05", "wait 1"}) || !bot_->press("title", 2 * level + 1)) return false;
        if (!waitForState("state", 5, 30.0)) return false;
        game_->send("step 0.5");
        const bool back = waitForState("state", 3, 600.0);
        game_->send("step 0.05");
        return back;
    }

    // Ride from the left menu, run at big steps until the lap passes.
    bool testRun() {
        if (!bot_->press("leftmenu", 4) || !send({"wait 1"}) || !bot_->press("leftmenu", 3)) return false;
        game_->send("step 0.25");
        const bool passed = waitForState("ride", 16, 300.0);
        game_->send("step 0.05");
        return passed && send({"wait 0.5"});
    }

    // The bot's circuit in the level, tested, saved, demolished, loaded and
    // tested again, then Quit to the title.
    bool buildLevel(int level) {
        if (!bot_->startLevel(level) || !buildCircuit(*bot_)) return false;
        const json built = bot_->now()["track"]["blocks"];
        if (!testRun()) return false;
        if (!send({"button rightmenu 4", "wait 1", "button rightmenu 2", "wait 0.3", "type Soak", "button save 6",
                   "wait 0.3"})) {
            return false;
        }
        if (!std::filesystem::exists(folder_.file("data/maps/Soak.txt"))) return bot_->fail("Save wrote no file");
        // Ride ends the finished run; then Demolish.
        if (!bot_->press("leftmenu", 4) || !send({"wait 1"}) || !bot_->press("leftmenu", 3)) return false;
        if (!send({"wait 0.3"}) || !bot_->press("leftmenu", 4) || !send({"wait 1"}) || !bot_->press("leftmenu", 2)) {
            return false;
        }
        if (!send({"wait 0.2", "button dialogue 1", "wait 0.3"})) return false;
        if (bot_->now()["track"]["count"] != 1) return bot_->fail("Demolish left " + bot_->now()["track"].dump());
        if (!send({"button rightmenu 4", "wait 1", "button rightmenu 3", "wait 0.3", "select 1", "button load 6",
                   "wait 0.2", "button dialogue 1", "wait 0.5"})) {
            return false;
        }
        if (bot_->now()["track"]["blocks"] != built) return bot_->fail("the loaded track is not the saved one");
        // The next level's save finds the folder empty again.
        for (const char* name : {"data/maps/Soak.txt", "data/maps/Soak grab.bmp"}) {
            std::filesystem::remove(folder_.file(name));
        }
        if (!testRun()) return false;
        if (!bot_->press("leftmenu", 4) || !send({"wait 1"}) || !bot_->press("leftmenu", 1)) return false;
        return send({"wait 0.3", "button dialogue 1"}) && waitForState("state", 3, 60.0);
    }

    TempFolder folder_;
    std::unique_ptr<GameSession> game_;
    std::unique_ptr<Bot> bot_;
    std::string failure_;
    struct Sample {
        double seconds;
        long kb;
    };
    std::vector<Sample> samples_;
    double nextSample_ = 0.0;
};

TEST_F(Soak, RoundsOfPlayInEveryLevelLeakNothingAndKeepMemoryLevel) {
    const double minutes = envNumber("ZEPHYRAIL_SOAK_MINUTES", 120.0);
    const double growthMb = envNumber("ZEPHYRAIL_SOAK_GROWTH_MB", 8.0);
    const auto wallStart = std::chrono::steady_clock::now();
    ASSERT_TRUE(send({"step 0.05", "wait 12"})) << gameErrors();
    ASSERT_EQ(bot_->now().value("state", 0), 3) << "the title";
    std::vector<long> cycleEnds;  // resident KiB at the end of each cycle, back at the title
    int cycle = 0;
    for (; cycle < 1000; ++cycle) {
        const int level = cycle % kLevelCount;
        ASSERT_TRUE(rideLevel(level)) << kLevels[level] << " ride, cycle " << cycle << ": " << failure_ << gameErrors();
        ASSERT_TRUE(buildLevel(level)) << kLevels[level] << " build, cycle " << cycle << ": " << failure_
                                       << gameErrors();
        const double seconds = clock();
        cycleEnds.push_back(residentKb(game_->pid()));
        std::cout << "[soak] cycle " << cycle << " " << kLevels[level] << " done at " << std::fixed
                  << std::setprecision(0) << seconds << " s of game time, " << cycleEnds.back() << " KiB resident"
                  << std::endl;
        if (seconds >= minutes * 60.0 && cycle + 1 >= 3 * kLevelCount) break;
    }
    const double gameSeconds = clock();
    const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    EXPECT_EQ(game_->finish(), 0) << gameErrors();

    std::ostringstream table;
    table << "cycles " << cycle + 1 << ", game time " << std::fixed << std::setprecision(0) << gameSeconds
          << " s, wall time " << wallSeconds << " s\n";
    table << "minute  resident KiB\n";
    for (const Sample& sample : samples_) {
        table << std::setw(6) << std::setprecision(1) << sample.seconds / 60.0 << "  " << sample.kb << "\n";
    }
    // The allocator settles once every level has been set up twice: the
    // highest of those two rounds is the level every later one must keep.
    const long settled = *std::max_element(cycleEnds.begin(), cycleEnds.begin() + 2 * kLevelCount);
    const long highest = *std::max_element(cycleEnds.begin() + 2 * kLevelCount, cycleEnds.end());
    table << "start " << samples_.front().kb << " KiB; highest at a cycle's end: first two rounds " << settled
          << " KiB, later rounds " << highest << " KiB; at the end " << cycleEnds.back() << " KiB\n";
    std::cout << table.str();
    std::filesystem::create_directories(ZEPHYRAIL_ARTEFACTS_DIR);
    std::ofstream(std::string(ZEPHYRAIL_ARTEFACTS_DIR) + "/soak.txt") << table.str();
    if (growthMb >= 0.0) {
        EXPECT_LE(highest - settled, static_cast<long>(growthMb * 1024.0))
            << "resident memory grew after the first two rounds";
    }
}

}  // namespace
}  // namespace zr::test
