// End-to-end: the building aids as a player sees them. The level's own ride
// with the forces chart shown by G (jerk added by J, hidden by G again),
// and the predicted ride under an unfinished track: the speed at its end,
// and the warning in red when the train would stall.
#include "game_run.h"

namespace zr {
namespace {

using nlohmann::json;
using test::GameRun;
using test::RunResult;

// Pixels of a screen rectangle (y from the top) that pass a test.
template <typename Test>
int countPixels(const engine::Image& image, int x0, int y0, int x1, int y1, Test test) {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + static_cast<size_t>(x)) * 4];
            if (test(p[0], p[1], p[2])) ++count;
        }
    }
    return count;
}

// The chart's panel: the interface's dark blue.
bool panelBlue(int r, int g, int b) {
    return r < 70 && g < 120 && b > 100 && b - r > 60;
}

class RideChartView : public GameRun {};

TEST_F(RideChartView, TheLevelsRideShowsTheForcesChartOnRequest) {
    const RunResult result =
        run("step 0.05\nwait 12\nbutton title 1\nwaituntil ride-state 4 10\nwait 1\nshot plain.png\n"
            "key g\nkey j\nwait 30\nshot chart.png\nkey g\nwait 0.2\nshot hidden.png\n");
    ASSERT_EQ(result.exitCode, 0) << result.tail();
    engine::Image plain, chart, hidden;
    ASSERT_TRUE(readShot("plain.png", &plain));
    ASSERT_TRUE(readShot("chart.png", &chart));
    ASSERT_TRUE(readShot("hidden.png", &hidden));
    // The chart stands left of the middle, 8 .. 348 across and 294 .. 504
    // down the 800 x 600 screen.
    const int area = 300 * 190;
    EXPECT_GT(countPixels(chart, 25, 305, 325, 495, panelBlue), area / 3) << "the chart is drawn";
    EXPECT_LT(countPixels(plain, 25, 305, 325, 495, panelBlue), area / 10) << "not before G";
    EXPECT_LT(countPixels(hidden, 25, 305, 325, 495, panelBlue), area / 10) << "G hides it again";
    keepArtefact("chart.png", "chart-experience-ride.png");
}

TEST_F(RideChartView, TheUnfinishedTrackShowsItsPredictedRideAndWarnsOfAStall) {
    // A lift out of the station, then its chain taken off a climbing block.
    const RunResult result =
        run("step 0.05\nwait 12\nbutton title 2\nwait 3\nbutton build 2\nbutton build 2\nbutton build 2\nwait 0.5\n"
            "print\nshot reaches.png\nbutton build 8\nwait 0.5\nprint\nshot stalls.png\n");
    ASSERT_EQ(result.exitCode, 0) << result.tail();
    const std::vector<json> prints = result.printJson();
    ASSERT_EQ(prints.size(), 2u);
    const json& reaches = prints[0]["prediction"];
    EXPECT_EQ(reaches["outcome"], "ran off") << reaches.dump();
    EXPECT_NEAR(reaches["endSpeed"].get<double>(), 3.576, 0.01) << "the chain pulls it up to the end";
    const json& stalls = prints[1]["prediction"];
    EXPECT_EQ(stalls["outcome"], "too slow") << stalls.dump();
    EXPECT_EQ(stalls["endBlock"], 3) << "on the climbing block without its chain";
    engine::Image shot;
    ASSERT_TRUE(readShot("stalls.png", &shot));
    // The warning's red letters in the lines above the status line.
    const int red =
        countPixels(shot, 10, 520, 400, 540, [](int r, int g, int b) { return r > 200 && g < 160 && b < 140; });
    EXPECT_GT(red, 40) << "the stall is said in red";
    keepArtefact("reaches.png", "prediction-unfinished-track.png");
    keepArtefact("stalls.png", "prediction-stall-warning.png");
}

}  // namespace
}  // namespace zr
