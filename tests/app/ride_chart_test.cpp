// The chart's data from the telemetry: the strip chart's window is the last
// 10 s up to the newest sample (the samples before it left out), the whole
// run spans the run with its peaks marked; and the validator's options.
#include "app/ride_chart.h"
#include "app/validate.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

// Builds a run of steps samples 10 ms apart from 0.01 s, moving 0.1 along z per step at a steady
// speed; 300 steps end at 3 s and 2500 steps at 25 s.
RideTelemetry runOf(int steps) {
    RideTelemetry telemetry;
    telemetry.rideStarted();
    for (int k = 1; k <= steps; ++k) {
        RideStep s;
        s.time = 0.01f * static_cast<float>(k);
        s.position = glm::vec3(0.0f, 0.0f, 0.1f * static_cast<float>(k));
        s.speed = 10.0f;
        telemetry.rideStepped(s);
    }
    return telemetry;
}

// The 300-step run ends at 3 s, inside one window, so its window is pinned to start at 0 and keeps
// all 300 samples; the 2500-step run ends at 25 s, so its window is 15 to 25 s.
TEST(Chart, TheStripShowsTheLastTenSecondsAndTheWholeRunMarksItsPeaks) {
    const RideTelemetry shortRun = runOf(300);
    const plot::RidePlotData early = stripPlot(shortRun, kStripSeconds, false);
    EXPECT_FLOAT_EQ(early.windowStart, 0.0f) << "a run shorter than the window starts at 0";
    EXPECT_FLOAT_EQ(early.windowEnd, kStripSeconds);
    EXPECT_EQ(early.time.size(), 300u);
    EXPECT_TRUE(early.jerk.empty()) << "jerk only on request";
    const RideTelemetry longRun = runOf(2500);
    const plot::RidePlotData strip = stripPlot(longRun, kStripSeconds, true);
    EXPECT_NEAR(strip.windowEnd, 25.0f, 1e-3f);
    EXPECT_NEAR(strip.windowStart, 15.0f, 1e-3f);
    ASSERT_FALSE(strip.time.empty());
    EXPECT_GE(strip.time.front(), strip.windowStart);
    // Ten seconds at 100 samples a second give about 1000; the slack of 2 lets float rounding of
    // 0.01 * k put an edge sample in or out of the window.
    EXPECT_NEAR(static_cast<float>(strip.time.size()), 1000.0f, 2.0f) << "only the window's samples";
    EXPECT_EQ(strip.jerk.size(), strip.time.size());
    EXPECT_FALSE(strip.markMaxima);
    const plot::RidePlotData whole = wholeRunPlot(longRun, "run", false);
    EXPECT_TRUE(whole.markMaxima);
    EXPECT_EQ(whole.time.size(), 2500u);
    EXPECT_FLOAT_EQ(whole.windowStart, 0.0f);
    EXPECT_NEAR(whole.windowEnd, 25.0f, 1e-3f);
}

TEST(Validate, OptionsTakeFilesAndOneRunsTelemetryAndRefuseTheRestWithAReason) {
    struct Case {
        std::vector<std::string> words;
        bool ok;
        const char* reason;
    };
    // A reason is a fragment looked for in the error text; the accepted cases give "", which any
    // string contains, so for them only the result is checked.
    const Case cases[] = {
        {{"a.txt", "b.txt"}, true, ""},
        {{"--telemetry", "t.csv", "--plot", "t.png", "a.txt"}, true, ""},
        {{}, false, "one or more coaster files"},
        {{"--telemetry"}, false, "needs a file name"},
        {{"--telemetry", "t.csv", "a.txt", "b.txt"}, false, "exactly one file"},
        {{"--fast", "a.txt"}, false, "unknown option --fast"},
    };
    for (const Case& c : cases) {
        ValidateOptions options;
        std::string error;
        // The error is streamed so that a wrong result shows the parser's own message.
        EXPECT_EQ(parseValidateOptions(c.words, &options, &error), c.ok) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    ValidateOptions options;
    std::string error;
    // --plot with a file takes its name and leaves only the other words as coaster files.
    ASSERT_TRUE(parseValidateOptions({"--plot", "p.png", "x.txt"}, &options, &error));
    EXPECT_EQ(options.plotPath, "p.png");
    EXPECT_EQ(options.files, std::vector<std::string>{"x.txt"});
}

}  // namespace
}  // namespace zr
