// End-to-end: a build bot plays the editor through its panel only, from the
// title, in every level: a lift out of the station (Decrease and Increase
// on its first piece, Toggle chain off and on), a level chain run over the
// top with a U-turn, the climb to the crest, the drop, hills down, banked
// curves round behind the station, and Straight closing the circuit; then
// Ride, and the lap must pass. It steers by what print reports (the
// candidates, the track's end, the buttons' states), not by a fixed list of
// clicks, so it works in every level's terrain. A second run shows the
// outcome picture of a run off the open end and that Ride starts again
// after an outcome. The saved circuit is then validated headless (the same
// figures, the same bytes twice) with its telemetry, and the last change
// undone and redone with the keys.
#include "build_bot.h"

#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>

namespace zr {
namespace {

using nlohmann::json;
using test::Bot;
using test::buildCircuit;
using test::GameRun;
using test::GameSession;
using enum test::Build;

const char* const kLevels[] = {"meadow", "canyon", "alpine", "harbour", "nightfall"};

class BuildBot : public GameRun, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        GameRun::SetUp();
        ownMaps();
    }
    // `zephyrail validate` on the saved circuit: the lap's figures as the
    // game measured them, the same bytes on a second run, and telemetry
    // whose maxima are those figures.
    void validateSaved(const json& tested, int level) {
        const json& lap = tested["committed"];
        const test::RunResult first = runWith("validate data/maps/Bot.txt");
        const test::RunResult second = runWith("validate data/maps/Bot.txt");
        ASSERT_EQ(first.exitCode, 0) << first.output;
        EXPECT_EQ(first.output, second.output) << "byte-identical on every run";
        const json v = json::parse(first.output);
        EXPECT_EQ(v["outcome"], "passed");
        EXPECT_EQ(v["blocks"], tested["track"]["count"]);
        const std::pair<const char*, const char*> figures[] = {{"time", "time"},
                                                               {"length", "length"},
                                                               {"maxSpeed", "maxSpeed"},
                                                               {"lateralG", "lateralG"},
                                                               {"positiveG", "positiveVerticalG"},
                                                               {"negativeG", "negativeVerticalG"}};
        for (const auto& [inGame, printed] : figures) {
            EXPECT_EQ(v["statistics"][printed].get<float>(), lap[inGame].get<float>()) << printed;
        }
        const test::RunResult traced = runWith("validate --telemetry lap.csv --plot lap.png data/maps/Bot.txt");
        ASSERT_EQ(traced.exitCode, 0) << traced.output;
        std::ifstream csv(file("lap.csv"));
        std::string line;
        std::getline(csv, line);
        EXPECT_EQ(line, "time,x,y,z,speed,vertical_g,lateral_g,block,chain,jerk,rule_vertical_g,rule_lateral_g");
        float time = 0.0f, top = 0.0f, most = 0.0f, least = 1.0f, side = 0.0f;
        float measuredMost = -9.0f, measuredLeast = 9.0f, measuredSide = 0.0f, firstVertical = 0.0f;
        int rows = 0;
        while (std::getline(csv, line)) {
            std::vector<float> cells;
            std::stringstream row(line);
            for (std::string cell; std::getline(row, cell, ',');) cells.push_back(std::stof(cell));
            ASSERT_EQ(cells.size(), 12u) << line;
            if (rows++ == 0) firstVertical = cells[5];
            time = cells[0];
            top = std::max(top, cells[4]);
            most = std::max(most, cells[10]);
            least = std::min(least, cells[10]);
            side = std::max(side, cells[11]);
            measuredMost = std::max(measuredMost, cells[5]);
            measuredLeast = std::min(measuredLeast, cells[5]);
            measuredSide = std::max(measuredSide, std::abs(cells[6]));
        }
        EXPECT_EQ(rows, static_cast<int>(std::lround(lap["time"].get<float>() / 0.01f))) << "a row per step";
        EXPECT_EQ(time, lap["time"].get<float>());
        EXPECT_EQ(top, lap["maxSpeed"].get<float>());
        EXPECT_EQ(most, lap["positiveG"].get<float>());
        EXPECT_EQ(least, lap["negativeG"].get<float>());
        EXPECT_EQ(side, lap["lateralG"].get<float>());
        // Measured forces: 1 g standing in the station, and what a rider of
        // a 30 m drop feels at most.
        EXPECT_NEAR(firstVertical, 1.0f, 0.01f);
        EXPECT_GT(measuredMost, 1.5f);
        EXPECT_LT(measuredMost, 8.0f);
        EXPECT_GT(measuredLeast, -3.0f);
        EXPECT_LT(measuredSide, 5.0f);
        std::cout << "[telemetry] " << kLevels[level] << ": measured vertical +" << measuredMost << " / "
                  << measuredLeast << " g, lateral " << measuredSide << " g; rules +" << most << " / " << least
                  << " g, lateral " << side << " g\n";
        engine::Image picture;
        ASSERT_TRUE(readShot("lap.png", &picture));
        EXPECT_EQ(picture.width, 1200);
        keepArtefact("lap.png", std::string("validate-plot-") + kLevels[level] + ".png");
    }

    std::string gameErrors() const {
        std::ifstream in(file("game.err"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str().substr(0, 2000);
    }
};

TEST_P(BuildBot, BuildsAClosedCircuitThroughThePanelAndPassesATestRun) {
    const int level = GetParam();
    GameSession game(file(""));
    ASSERT_TRUE(game.ok());
    std::string failure;
    Bot bot(game, &failure);
    ASSERT_TRUE(bot.startLevel(level)) << failure << gameErrors();
    ASSERT_TRUE(buildCircuit(bot)) << failure << gameErrors();
    // Only Delete is left on a closed track, from the next frame on.
    for (int button = kLeft; button < kDelete; ++button) EXPECT_FALSE(bot.enabled("build", button)) << button;
    EXPECT_TRUE(bot.enabled("build", kDelete));
    EXPECT_EQ(bot.now()["prediction"]["outcome"], "lap") << "the ghost train makes it round";
    const json predicted = bot.now()["prediction"];

    // Ride: open the left menu by its tab, then its Ride button.
    ASSERT_TRUE(bot.press("leftmenu", 4));
    game.send("wait 1");
    ASSERT_TRUE(bot.refresh());
    ASSERT_TRUE(bot.press("leftmenu", 3)) << failure;
    // The first run of a closed track is watched from beside it.
    game.send("wait 8");
    game.send("shot ride.png");
    // The forces chart over the run, shown and hidden with G.
    game.send("key g");
    game.send("wait 0.5");
    game.send("shot ridechart.png");
    game.send("key g");
    // The ride keeps its own 0.01 s steps whatever the frame step.
    game.send("step 0.25");
    game.send("waituntil ride-state 16 240");
    game.send("step 0.05");
    game.send("wait 1");
    game.send("shot circuit.png");
    // After the run: the whole run's chart.
    game.send("key g");
    game.send("wait 0.3");
    game.send("shot runchart.png");
    game.send("key g");
    ASSERT_TRUE(bot.refresh()) << gameErrors();
    const json& now = bot.now();
    EXPECT_EQ(now["outcome"], "passed") << now["live"].dump();
    EXPECT_EQ(now["ride"]["state"], 16);
    EXPECT_EQ(now["track"]["state"], 2) << "a passed lap marks the track tested";
    const json& lap = now["committed"];
    for (const char* figure : {"time", "length", "maxSpeed", "lateralG", "positiveG", "negativeG"}) {
        EXPECT_EQ(predicted["statistics"][figure].get<float>(), lap[figure].get<float>())
            << figure << ": the predicted lap is the lap";
    }
    std::cout << "[build bot] " << kLevels[level] << ": " << now["track"]["count"] << " blocks in " << bot.clicks
              << " clicks; lap " << lap["time"] << " s, " << lap["length"] << " m, top " << lap["maxSpeed"]
              << " m/s, lateral " << lap["lateralG"] << " g, vertical +" << lap["positiveG"] << " / "
              << lap["negativeG"] << " g\n";
    // Plausible for a 30 m lift: a few hundred metres in under two
    // minutes, 15 to 35 m/s at the bottom of the drop, forces a rider
    // lives through.
    EXPECT_GT(lap["length"].get<float>(), 200.0f);
    EXPECT_LT(lap["length"].get<float>(), 600.0f);
    EXPECT_GT(lap["time"].get<float>(), 20.0f);
    EXPECT_LT(lap["time"].get<float>(), 120.0f);
    EXPECT_GT(lap["maxSpeed"].get<float>(), 15.0f);
    EXPECT_LT(lap["maxSpeed"].get<float>(), 35.0f);
    EXPECT_GT(lap["positiveG"].get<float>(), 1.0f);
    EXPECT_LT(lap["positiveG"].get<float>(), 6.0f);
    EXPECT_LT(lap["lateralG"].get<float>(), 6.0f);
    // The lift stands on taller supports as it climbs: sub-pieces, placed
    // under their own names.
    bool tallerSupports = false;
    for (const json& name : now["track"]["blocks"]) {
        const std::string text = name.get<std::string>();
        tallerSupports = tallerSupports || std::regex_search(text, std::regex("[2-9]\\.dff$"));
    }
    EXPECT_TRUE(tallerSupports);
    // The tested circuit saved, demolished and loaded: the same blocks in
    // the same places, closed (its test run is not carried over), with the
    // lap's figures to two decimals.
    const json tested = now;
    for (const char* line :
         {"button rightmenu 4", "wait 1", "button rightmenu 2", "wait 0.3", "type Bot", "button save 6", "wait 0.3",
          // Ride ends the finished run, then Demolish.
          "button leftmenu 4", "wait 1", "button leftmenu 3", "wait 0.3", "button leftmenu 4", "wait 1",
          "button leftmenu 2", "wait 0.2", "button dialogue 1", "wait 0.3", "button rightmenu 4", "wait 1",
          "button rightmenu 3", "wait 0.3", "button load 6", "wait 0.2", "button dialogue 1", "wait 0.5"}) {
        game.send(line);
    }
    ASSERT_TRUE(bot.refresh()) << gameErrors();
    const json& loaded = bot.now();
    EXPECT_EQ(loaded["track"]["blocks"], tested["track"]["blocks"]);
    ASSERT_EQ(loaded["track"]["at"].size(), tested["track"]["at"].size());
    for (size_t i = 0; i < tested["track"]["at"].size(); ++i) {
        for (size_t k = 0; k < 4; ++k) {
            EXPECT_NEAR(loaded["track"]["at"][i][k].get<double>(), tested["track"]["at"][i][k].get<double>(), 1e-3);
        }
    }
    EXPECT_EQ(loaded["track"]["state"], 1);
    for (const char* figure : {"time", "length", "maxSpeed", "lateralG", "positiveG", "negativeG"}) {
        EXPECT_NEAR(loaded["committed"][figure].get<double>(), tested["committed"][figure].get<double>(), 0.0051)
            << figure;
    }
    const std::string saved = test::fileBytes(file("data/maps/Bot.txt"));
    EXPECT_EQ(saved.rfind(
                  "TRACK_TESTED\nBLOCKCOUNT\n" + std::to_string(tested["track"]["count"].get<int>()) + "\nLENGTH\n", 0),
              0u);
    EXPECT_NE(saved.find("\nBLOCKS\n./data/blocksets/"), std::string::npos);
    EXPECT_NE(saved.find("\nCAR\n\x01\n"), std::string::npos);
    std::filesystem::create_directories(ZEPHYRAIL_ARTEFACTS_DIR);
    std::filesystem::copy_file(file("data/maps/Bot.txt"),
                               std::string(ZEPHYRAIL_ARTEFACTS_DIR) + "/buildbot-" + kLevels[level] + ".txt",
                               std::filesystem::copy_options::overwrite_existing);
    validateSaved(tested, level);
    // Delete takes the closing piece away and reopens the track; Straight
    // closes it again. Ctrl+Z takes the closing back, Ctrl+Y puts it back.
    ASSERT_TRUE(bot.build(kDelete)) << failure;
    EXPECT_EQ(bot.now()["track"]["state"], 0);
    EXPECT_TRUE(bot.candidate("final1"));
    ASSERT_TRUE(bot.build(kStraight)) << failure;
    EXPECT_EQ(bot.now()["track"]["state"], 1);
    for (const char* line : {"keydown lctrl", "key z", "keyup lctrl", "wait 0.1"}) game.send(line);
    ASSERT_TRUE(bot.refresh()) << gameErrors();
    EXPECT_EQ(bot.now()["track"]["state"], 0) << "undone";
    EXPECT_EQ(bot.now()["history"]["redo"], 1);
    for (const char* line : {"keydown lctrl", "key y", "keyup lctrl", "wait 0.1"}) game.send(line);
    ASSERT_TRUE(bot.refresh()) << gameErrors();
    EXPECT_EQ(bot.now()["track"]["state"], 1) << "redone";
    EXPECT_EQ(bot.now()["track"]["blocks"], tested["track"]["blocks"]);
    EXPECT_EQ(game.finish(), 0) << gameErrors();
    keepArtefact("circuit.png", std::string("buildbot-") + kLevels[level] + ".png");
    keepArtefact("ride.png", std::string("buildbot-") + kLevels[level] + "-ride.png");
    keepArtefact("ridechart.png", std::string("chart-ride-") + kLevels[level] + ".png");
    keepArtefact("runchart.png", std::string("chart-run-") + kLevels[level] + ".png");
}

INSTANTIATE_TEST_SUITE_P(Levels, BuildBot, ::testing::Range(0, 5),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(kLevels[info.param]); });

// Complete circuit on the bot's circuit cut at ten points, from early on
// the lift to just short of the closing piece (on the chain, over the
// crest, mid-drop, in the curves, heading away from the station, ...): the
// planner must close at least nine of ten in every level, and every
// circuit it closes must pass its test run. Each cut is made by Delete
// from the one after it, and the completion undone with Ctrl+Z before the
// next, so the track between the cuts is the bot's own.
class CompleteCircuit : public BuildBot {};

TEST_P(CompleteCircuit, ClosesTheBotsCircuitCutAtTenPointsAndEveryClosingPassesItsRun) {
    const int level = GetParam();
    GameSession game(file(""));
    ASSERT_TRUE(game.ok());
    std::string failure;
    Bot bot(game, &failure);
    ASSERT_TRUE(bot.startLevel(level)) << failure;
    ASSERT_TRUE(buildCircuit(bot)) << failure;
    const int full = bot.now()["track"]["count"].get<int>();
    const json station = bot.now()["track"]["start"];
    std::vector<int> cuts;
    for (int i = 10; i >= 1; --i) cuts.push_back(1 + (i * (full - 2)) / 11);
    int closed = 0;
    bool firstPreviewShot = false;
    std::filesystem::create_directories(ZEPHYRAIL_ARTEFACTS_DIR);
    std::ofstream table(std::string(ZEPHYRAIL_ARTEFACTS_DIR) + "/complete-" + kLevels[level] + ".txt");
    for (const int keep : cuts) {
        while (bot.now()["track"]["count"].get<int>() > keep) ASSERT_TRUE(bot.build(kDelete)) << failure;
        const json end = bot.now()["track"]["end"];
        const std::vector<std::string> before = bot.now()["track"]["blocks"].get<std::vector<std::string>>();
        if (!firstPreviewShot && keep < full / 2) {
            // The offered blocks over the unfinished track, before OK.
            game.send("button complete 1");
            game.send("wait 4");
            game.send("shot preview.png");
            game.send("button completion 2");
            game.send("wait 0.2");
            firstPreviewShot = true;
        }
        game.send("complete");
        ASSERT_TRUE(bot.refresh()) << failure << gameErrors();
        const json planner = bot.now()["planner"];
        const bool closes = bot.now()["track"]["state"] == 1;
        const int added = bot.now()["track"]["count"].get<int>() - keep;
        std::string outcome = planner["message"].get<std::string>();
        std::string figures;
        if (closes) {
            // The player's blocks stay as they were, the closing follows.
            const auto after = bot.now()["track"]["blocks"].get<std::vector<std::string>>();
            EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin())) << keep;
            EXPECT_EQ(bot.now()["prediction"]["outcome"], "lap") << keep;
            for (const char* line : {"button leftmenu 4", "wait 1", "button leftmenu 3", "step 1"}) game.send(line);
            for (int guard = 0; guard < 30; ++guard) {
                game.send("wait 10");
                ASSERT_TRUE(bot.refresh());
                if (bot.now()["ride"]["state"] != 2) break;
            }
            game.send("step 0.05");
            outcome = bot.now()["outcome"].is_string() ? bot.now()["outcome"].get<std::string>() : "no outcome";
            char lap[96];
            std::snprintf(lap, sizeof lap, " (lap %.1f s, lateral %.2f g, vertical +%.2f g)",
                          bot.now()["committed"]["time"].get<double>(),
                          bot.now()["committed"]["lateralG"].get<double>(),
                          bot.now()["committed"]["positiveG"].get<double>());
            figures = lap;
            EXPECT_EQ(outcome, "passed") << "cut at " << keep << " of " << full;
            if (outcome == "passed") ++closed;
            if (keep == cuts.back()) {
                game.send("shot completed.png");
            }
            // Ride stops the ended run; Ctrl+Z takes the whole completion back.
            for (const char* line : {"button leftmenu 4", "wait 1", "button leftmenu 3", "wait 0.3", "keydown lctrl",
                                     "key z", "keyup lctrl", "wait 0.1"}) {
                game.send(line);
            }
            ASSERT_TRUE(bot.refresh());
            EXPECT_EQ(bot.now()["track"]["blocks"].get<std::vector<std::string>>(), before) << "one undo, " << keep;
        } else {
            game.send("button completion 2");
            ASSERT_TRUE(bot.refresh());
        }
        const float ahead = end["pos"][2].get<float>() - station[2].get<float>();
        table << kLevels[level] << " cut " << keep << "/" << full << " heading " << end["heading"] << " slope "
              << end["slope"] << " chain " << end["chain"] << " bank " << end["bank"] << " height "
              << end["pos"][1].get<float>() - station[1].get<float>() << " z-from-station " << ahead << ": "
              << (closes ? "closed with " + std::to_string(added) + " blocks, " : "") << outcome << figures << ", "
              << planner["milliseconds"].get<double>() << " ms, " << planner["piecesTried"] << " pieces\n";
    }
    table.close();
    std::cout << test::fileBytes(std::string(ZEPHYRAIL_ARTEFACTS_DIR) + "/complete-" + kLevels[level] + ".txt");
    EXPECT_GE(closed, 9) << "of ten cuts closed and passed in " << kLevels[level];
    EXPECT_EQ(game.finish(), 0);
    keepArtefact("preview.png", std::string("complete-preview-") + kLevels[level] + ".png");
    keepArtefact("completed.png", std::string("complete-circuit-") + kLevels[level] + ".png");
}

INSTANTIATE_TEST_SUITE_P(Levels, CompleteCircuit, ::testing::Range(0, 5),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(kLevels[info.param]); });

// A run off the open end of a short lift shows its outcome picture; Ride
// then stops the ended run and the next Ride starts a new one.
using BuildBotOutcome = GameRun;

TEST_F(BuildBotOutcome, ARunOffTheOpenEndShowsItsPictureAndRideStartsAgain) {
    const std::string script =
        "step 0.05\nwait 12\nbutton title 2\nwait 3\n"
        "button build 2\nbutton build 2\n"
        "button leftmenu 4\nwait 1\nbutton leftmenu 3\n"
        "expect ride-state 2\n"
        "step 0.25\nwaituntil ride-state 128 60\nstep 0.05\nwait 0.5\nshot ranoff.png\nprint\n"
        "button leftmenu 4\nwait 1\nbutton leftmenu 3\nexpect ride-state 0\nwait 1\n"
        "button leftmenu 4\nwait 1\nbutton leftmenu 3\nexpect ride-state 2\n";
    const test::RunResult result = run(script);
    ASSERT_EQ(result.exitCode, 0) << result.tail();
    const auto prints = result.prints();
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_EQ(json::parse(prints[0])["outcome"], "ran off");
    // The outcome picture stands over the top middle of the screen.
    engine::Image shot;
    ASSERT_TRUE(readShot("ranoff.png", &shot));
    keepArtefact("ranoff.png", "buildbot-outcome-ran-off.png");
    int banner = 0;
    for (int x = 300; x < 500; ++x) {
        const size_t at = (static_cast<size_t>(50) * shot.width + static_cast<size_t>(x)) * 4;
        if (shot.rgba[at + 1] > shot.rgba[at] + 40 && shot.rgba[at + 1] > shot.rgba[at + 2] + 40) ++banner;
    }
    EXPECT_GT(banner, 20) << "the green outcome banner at the top";
}

}  // namespace
}  // namespace zr
