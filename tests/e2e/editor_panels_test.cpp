// End-to-end: the editor's panels as a player meets them: Demolish asks
// first and only its OK clears the track, Escape and Quit ask before
// leaving for the title, the features panel pages round its features both
// ways, and while a test run runs Demolish, Save and Load stay locked.
#include "game_run.h"

namespace zr {
namespace {

using nlohmann::json;
using test::GameRun;

using EditorPanels = GameRun;

constexpr const char* kBuildLevelOne = "step 0.05\nwait 12\nbutton title 2\nwait 3\nexpect state 4\n";

TEST_F(EditorPanels, DemolishAndQuitAskBeforeTheyAct) {
    const std::string script = std::string(kBuildLevelOne) +
                               "button build 2\nbutton build 2\nexpect blocks 3\n"
                               // Demolish, then Cancel: nothing changes.
                               "button leftmenu 4\nwait 1\nbutton leftmenu 2\nwait 0.2\nprint\n"
                               "button dialogue 2\nwait 0.2\nexpect blocks 3\n"
                               // Demolish, then OK: only the station is left.
                               "button leftmenu 4\nwait 1\nbutton leftmenu 2\nwait 0.2\n"
                               "button dialogue 1\nwait 0.2\nexpect blocks 1\nexpect track-state 0\nprint\n"
                               // Escape asks to leave; Cancel stays, OK leaves for the title.
                               "key escape\nwait 0.2\nbutton dialogue 2\nwait 0.5\nexpect state 4\n"
                               "key escape\nwait 0.2\nshot quit.png\nbutton dialogue 1\nwait 3\nexpect state 3\n";
    const test::RunResult result = run(script);
    ASSERT_EQ(result.exitCode, 0) << result.tail();
    const auto prints = result.printJson();
    ASSERT_EQ(prints.size(), 2u);
    EXPECT_EQ(test::buttonEnabled(prints[0], "dialogue", 1), 1) << "the box is up with its OK";
    EXPECT_EQ(test::buttonEnabled(prints[1], "dialogue", 1), -1) << "the box has gone";
    EXPECT_EQ(test::buttonEnabled(prints[1], "build", 2), 1) << "the new station offers its candidates";
}

TEST_F(EditorPanels, FeaturesPageRoundBothWays) {
    // A level, chain-less end: up the lift, eased to level, its chain off.
    std::string script = std::string(kBuildLevelOne) +
                         "button build 2\nbutton build 5\nbutton build 5\nbutton build 2\nbutton build 8\nprint\n";
    for (int i = 0; i < 8; ++i) script += "button features 2\nprint\n";
    for (int i = 0; i < 8; ++i) script += "button features 1\nprint\n";
    const test::RunResult result = run(script);
    ASSERT_EQ(result.exitCode, 0) << result.tail();
    const auto prints = result.printJson();
    ASSERT_EQ(prints.size(), 17u);
    // The features among the candidates, in their order.
    std::vector<std::string> features;
    for (const json& name : prints[0]["candidates"]) {
        if (name.get<std::string>().find("/features/") != std::string::npos) features.push_back(name);
    }
    ASSERT_GE(features.size(), 2u) << "a level end offers several features";
    EXPECT_EQ(prints[0]["feature"], features.front()) << "the panel starts at the first feature";
    const size_t n = features.size();
    for (size_t k = 1; k <= 8; ++k) {
        EXPECT_EQ(prints[k]["feature"], features[k % n]) << "Next " << k << " times wraps to the first";
    }
    // Back from where Next left off; before the first comes the last.
    for (size_t k = 1; k <= 8; ++k) {
        EXPECT_EQ(prints[8 + k]["feature"], features[(8 * n + 8 - k) % n]) << "Previous " << k << " times";
    }
}

TEST_F(EditorPanels, ARunningTestLocksDemolishSaveAndLoad) {
    const std::string script = std::string(kBuildLevelOne) +
                               "button build 2\nbutton build 2\n"
                               "button leftmenu 4\nwait 1\nbutton leftmenu 3\nexpect ride-state 2\nwait 1\n"
                               "button leftmenu 4\nwait 1\nprint\nbutton rightmenu 4\nwait 1\nprint\n";
    const test::RunResult result = run(script);
    ASSERT_EQ(result.exitCode, 0) << result.tail();
    const auto prints = result.printJson();
    ASSERT_EQ(prints.size(), 2u);
    EXPECT_EQ(prints[1]["ride"]["state"], 2);
    EXPECT_EQ(test::buttonEnabled(prints[0], "leftmenu", 3), 1) << "Ride stays, to stop the run";
    EXPECT_EQ(test::buttonEnabled(prints[0], "leftmenu", 1), 1) << "and Quit";
    EXPECT_EQ(test::buttonEnabled(prints[0], "leftmenu", 2), 0) << "Demolish";
    EXPECT_EQ(test::buttonEnabled(prints[1], "rightmenu", 1), 1) << "Quit";
    EXPECT_EQ(test::buttonEnabled(prints[1], "rightmenu", 2), 0) << "Save";
    EXPECT_EQ(test::buttonEnabled(prints[1], "rightmenu", 3), 0) << "Load";
    for (int button = 1; button <= 9; ++button) EXPECT_EQ(test::buttonEnabled(prints[0], "build", button), 0) << button;
}

}  // namespace
}  // namespace zr
