// The ride chart painter, read back pixel by pixel: the panel is painted
// translucent with each curve in its own panel, a curve turns red exactly
// where it leaves the comfort band, sustained vertical g is marked only past
// a second, the maxima sit where the values peaked, broken input never
// crashes, and the PNG file is a real PNG or a reason.
#include "platform/plot/ride_plot.h"

#include "../support/temp_folder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>

namespace zr::plot {
namespace {

constexpr int kWidth = 340;  // px: the in-game chart
constexpr int kHeight = 200;
constexpr float kStep = 0.01f;  // s: one ride step per sample
constexpr int kTolerance = 12;  // per channel, for antialiasing and rounding
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The chart's colours, as a player sees them.
constexpr unsigned kGold = 0xFFD84A;
constexpr unsigned kGreen = 0x63CF62;
constexpr unsigned kLightBlue = 0x8EC1FF;
constexpr unsigned kJerkWhite = 0xF0F0F0;
constexpr unsigned kRed = 0xF26A5E;
constexpr unsigned kAmber = 0xFFBE45;

// A calm ride: 20 m/s, 1 g, no lateral g, no jerk; the window shows all of it.
RidePlotData calmRide(float seconds = 10.0f, bool withJerk = false) {
    RidePlotData data;
    // The extra half step keeps float rounding from dropping the sample at exactly `seconds`. For
    // 10 s that gives 1001 samples, 0.00 to 10.00; for 1000 s it gives 100001.
    for (int i = 0; i * kStep <= seconds + kStep / 2.0f; ++i) {
        data.time.push_back(i * kStep);
        data.speed.push_back(20.0f);
        data.verticalG.push_back(1.0f);
        data.lateralG.push_back(0.0f);
        if (withJerk) data.jerk.push_back(0.0f);
    }
    // Only windowEnd is set here. The window starts wherever RidePlotData starts it, and the tests
    // change windowStart themselves when they need to.
    data.windowEnd = seconds;
    return data;
}

// Chooses samples by time, not by index, and includes both ends.
void setBetween(const RidePlotData& data, std::vector<float>& values, float from, float to, float value) {
    for (size_t i = 0; i < data.time.size(); ++i) {
        if (data.time[i] >= from && data.time[i] <= to) values[i] = value;
    }
}

// One sample, the one nearest the time, set to a value.
void spike(const RidePlotData& data, std::vector<float>& values, float at, float value) {
    // A window one step wide, centred on the given time, so the sample on the 0.01 s grid nearest
    // that time is the one set.
    setBetween(data, values, at - kStep / 2.0f, at + kStep / 2.0f, value);
}

struct Picture {
    std::vector<uint8_t> rgba;
    int width;
    int height;

    // Rows run top to bottom, each row width pixels of 4 bytes (RGBA). The size_t casts keep the
    // offset from overflowing int in pictures up to 8192 wide.
    const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }

    // Opaque pixels of a colour in the columns [x0, x1] of an area.
    int count(const PlotRect& area, float x0, float x1, unsigned colour) const {
        // floor and ceil widen the float columns from xOf to whole pixels. Clamping to the area
        // lets callers pass columns past the panel's edges.
        const int first = std::max(area.x, int(std::floor(x0)));
        const int last = std::min(area.x + area.width - 1, int(std::ceil(x1)));
        int found = 0;
        for (int y = area.y; y < area.y + area.height; ++y) {
            for (int x = first; x <= last; ++x) {
                const uint8_t* p = at(x, y);
                const int want[] = {int(colour >> 16) & 0xFF, int(colour >> 8) & 0xFF, int(colour) & 0xFF};
                // Only pixels with alpha 255 count, so the translucent background never matches,
                // however close its colour.
                bool near = p[3] == 255;
                for (int c = 0; c < 3; ++c) near = near && std::abs(p[c] - want[c]) <= kTolerance;
                found += near ? 1 : 0;
            }
        }
        return found;
    }
    // The right edge given here is one past the area, and the clamp above brings it back to the
    // last column.
    int count(const PlotRect& area, unsigned colour) const {
        return count(area, float(area.x), float(area.x + area.width), colour);
    }
};

Picture paint(const RidePlotData& data, int width = kWidth, int height = kHeight) {
    return {paintRidePlot(data, width, height), width, height};
}

// Panels are indexed by their PlotPanel value. Without jerk data there are three, so Jerk's index
// is past the end, as the check at 717 shows.
const PlotRect& panelOf(const PlotLayout& layout, PlotPanel panel) {
    return layout.panels[size_t(panel)];
}

TEST(RidePlot, PaintsATranslucentPanelWithEachCurveInItsOwnPanel) {
    for (const bool withJerk : {false, true}) {
        SCOPED_TRACE(withJerk ? "with jerk" : "without jerk");
        const RidePlotData data = calmRide(10.0f, withJerk);
        const Picture picture = paint(data);
        const PlotLayout layout = layoutOf(data, kWidth, kHeight);
        ASSERT_EQ(picture.rgba.size(), size_t(kWidth) * kHeight * 4);
        ASSERT_EQ(layout.panels.size(), withJerk ? 4u : 3u);

        // Stacked top to bottom over one time axis, inside the picture.
        int below = 0;
        // Each panel must start at or below the bottom of the one before it and share the time
        // axis's x and width. So the curves line up in time.
        for (const PlotRect& panel : layout.panels) {
            EXPECT_GE(panel.y, below);
            EXPECT_GT(panel.height, 20);
            EXPECT_EQ(panel.x, layout.timeAxis.x);
            EXPECT_EQ(panel.width, layout.timeAxis.width);
            below = panel.y + panel.height;
        }
        EXPECT_LE(below, layout.timeAxis.y);
        EXPECT_LE(layout.timeAxis.y + layout.timeAxis.height, kHeight);

        // Rounded corners are clear, the background lets the 3D view through, and the curves are solid.
        EXPECT_EQ(picture.at(0, 0)[3], 0);
        EXPECT_EQ(picture.at(kWidth - 1, kHeight - 1)[3], 0);
        int translucent = 0;
        // Counts pixels with alpha from 200 up to 239. More than half the picture must be this
        // translucent background.
        for (size_t i = 3; i < picture.rgba.size(); i += 4)
            translucent += picture.rgba[i] >= 200 && picture.rgba[i] < 240;
        EXPECT_GT(translucent, kWidth * kHeight / 2);
        // Straight alpha: the background just above the panels keeps the interface's blue, not a darkened one.
        const uint8_t* background = picture.at(kWidth / 2, layout.panels[0].y - 2);
        const int blue[] = {0x2C, 0x5D, 0xA3};
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(background[c], blue[c], 8) << c;
        const std::pair<PlotPanel, unsigned> curves[] = {{PlotPanel::Speed, kGold},
                                                         {PlotPanel::VerticalG, kGreen},
                                                         {PlotPanel::LateralG, kLightBlue},
                                                         {PlotPanel::Jerk, kJerkWhite}};
        for (const auto& [panel, colour] : curves) {
            // There is no jerk panel without jerk samples, so that curve is skipped.
            if (size_t(panel) >= layout.panels.size()) continue;
            // Most of the way across: the label covers the start of the curve.
            EXPECT_GT(picture.count(panelOf(layout, panel), colour), kWidth / 2) << int(panel);
        }
    }
}

TEST(RidePlot, DrawsACurveRedOnlyWhereItLeavesTheComfortBand) {
    struct Case {
        const char* name;
        PlotPanel panel;
        float value;  // g, held from 4 s to 5 s
        bool red;
    };
    // Each "just inside" value sits a little within the same limit as its paired outside case: 4.8
    // g against +5 g, and -1.7 g against -1.8 g.
    const Case cases[] = {
        {"vertical above +5 g", PlotPanel::VerticalG, 6.5f, true},
        {"vertical below -1.5 g", PlotPanel::VerticalG, -2.5f, true},
        {"vertical just inside", PlotPanel::VerticalG, 4.8f, false},
        {"lateral beyond +1.8 g", PlotPanel::LateralG, 2.5f, true},
        {"lateral beyond -1.8 g", PlotPanel::LateralG, -2.2f, true},
        {"lateral just inside", PlotPanel::LateralG, -1.7f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RidePlotData data = calmRide();
        setBetween(data, c.panel == PlotPanel::VerticalG ? data.verticalG : data.lateralG, 4.0f, 5.0f, c.value);
        const Picture picture = paint(data);
        const PlotLayout layout = layoutOf(data, kWidth, kHeight);
        for (const PlotRect& panel : layout.panels) {
            // Compares addresses, so exactly one panel per case may show red, and only when the
            // value is outside the band.
            const bool target = &panel == &panelOf(layout, c.panel);
            // Looks between 4.2 s and 4.8 s, inside the held stretch. The two checks below use 0.2
            // s margins so the line's joins at 4 s and 5 s do not count as red outside it.
            const int inside = picture.count(panel, layout.xOf(4.2f), layout.xOf(4.8f), kRed);
            EXPECT_EQ(inside > 0, target && c.red) << inside;
            EXPECT_EQ(picture.count(panel, float(panel.x), layout.xOf(3.8f), kRed), 0);
            EXPECT_EQ(picture.count(panel, layout.xOf(5.2f), float(panel.x + panel.width), kRed), 0);
        }
    }
}

TEST(RidePlot, MarksVerticalGAboveFourOnlyWhenSustainedForOverASecond) {
    struct Case {
        const char* name;
        float seconds;      // s at 4.5 g, from 3 s
        float windowStart;  // s; the window is 10 s long
        bool marked;
    };
    // The third case starts the window at 4 s. Only 0.5 s of the high stretch is then visible, yet
    // it is still marked, because the whole 1.5 s counts.
    const Case cases[] = {
        {"a second and a half", 1.5f, 0.0f, true},
        {"half a second", 0.5f, 0.0f, false},
        {"begun before the strip chart's window", 1.5f, 4.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RidePlotData data = calmRide(15.0f);
        setBetween(data, data.verticalG, 3.0f, 3.0f + c.seconds, 4.5f);
        data.windowStart = c.windowStart;
        data.windowEnd = c.windowStart + 10.0f;
        const Picture picture = paint(data);
        const PlotLayout layout = layoutOf(data, kWidth, kHeight);
        const PlotRect& vertical = panelOf(layout, PlotPanel::VerticalG);
        // The start is clamped to the window, so the checks look only at columns that are drawn.
        const float from = std::max(3.0f, c.windowStart);
        const float to = 3.0f + c.seconds;
        // Both marks: the curve drawn amber (4.5 g is in the panel's upper half) and the bar along its bottom.
        const PlotRect upper{vertical.x, vertical.y, vertical.width, vertical.height / 2};
        // The amber bar is looked for in the bottom quarter of the panel, the curve in the top
        // half.
        const PlotRect bottom{vertical.x, vertical.y + vertical.height * 3 / 4, vertical.width, vertical.height / 4};
        EXPECT_EQ(picture.count(upper, layout.xOf(from + 0.1f), layout.xOf(to - 0.1f), kAmber) > 0, c.marked);
        EXPECT_EQ(picture.count(bottom, layout.xOf(from + 0.1f), layout.xOf(to - 0.1f), kAmber) > 0, c.marked);
        // Amber must stop within 0.2 s after the stretch and not appear before it.
        EXPECT_EQ(picture.count(vertical, layout.xOf(to + 0.2f), float(vertical.x + vertical.width), kAmber), 0);
        EXPECT_EQ(picture.count(vertical, float(vertical.x), layout.xOf(from - 0.2f), kAmber), 0);
        EXPECT_EQ(picture.count(vertical, 0.0f, float(kWidth), kRed), 0) << "4.5 g is inside the band";
    }
}

TEST(RidePlot, MarksEachMaximumWhereTheValuePeaked) {
    RidePlotData data = calmRide(10.0f, true);
    data.markMaxima = true;
    // 3.2 g at 6 s is the panel's highest value and 0.2 g at 3 s its lowest. Both are expected to
    // get a gold dot.
    spike(data, data.verticalG, 6.0f, 3.2f);
    spike(data, data.verticalG, 3.0f, 0.2f);
    spike(data, data.lateralG, 8.0f, -1.2f);
    spike(data, data.jerk, 2.0f, 9.0f);
    const struct {
        PlotPanel panel;
        std::vector<float> peaks;  // s
    } cases[] = {
        {PlotPanel::VerticalG, {3.0f, 6.0f}},
        {PlotPanel::LateralG, {8.0f}},
        {PlotPanel::Jerk, {2.0f}},
    };
    // The larger picture spreads the peaks far enough apart for the 10-pixel gaps below.
    const Picture picture = paint(data, 1200, 700);
    const PlotLayout layout = layoutOf(data, 1200, 700);
    for (const auto& c : cases) {
        const PlotRect& panel = panelOf(layout, c.panel);
        // The first gap runs from the window's start to the first peak, then from each peak to the
        // next.
        float previous = layout.windowStart;
        for (const float peak : c.peaks) {
            // Speed is not among the cases because its curve is itself gold, so a dot there could
            // not be told apart.
            EXPECT_GT(picture.count(panel, layout.xOf(peak) - 4.0f, layout.xOf(peak) + 4.0f, kGold), 0)
                << int(c.panel) << " at " << peak;
            // No dot in between: the gold dot is where the value peaked and nowhere else.
            EXPECT_EQ(picture.count(panel, layout.xOf(previous) + 10.0f, layout.xOf(peak) - 10.0f, kGold), 0);
            previous = peak;
        }
    }
    // The same data without maxima must leave no gold in the vertical panel. The layout from the
    // marked picture is reused to find that panel.
    data.markMaxima = false;
    const Picture plain = paint(data, 1200, 700);
    EXPECT_EQ(plain.count(panelOf(layout, PlotPanel::VerticalG), kGold), 0);
}

TEST(RidePlot, BrokenInputNeverCrashesAndGivesAPictureOnlyOfAValidSize) {
    struct Case {
        const char* name;
        std::function<void(RidePlotData&)> spoil;
        int width;
        int height;
        bool painted;
    };
    // Sides from 16 to 8192 are accepted. 15, 8193, zero, negative and INT_MAX sizes give an empty
    // picture and no panels.
    const Case cases[] = {
        {"no samples", [](RidePlotData& d) { d = RidePlotData{}; }, kWidth, kHeight, true},
        {"one sample", [](RidePlotData& d) { d = calmRide(0.0f, true); }, kWidth, kHeight, true},
        {"NaN and infinite samples",
         [](RidePlotData& d) {
             d.time[10] = kNaN;
             d.speed[20] = kInfinity;
             d.verticalG[30] = -kInfinity;
             d.lateralG.assign(d.lateralG.size(), kNaN);
             d.jerk[40] = kNaN;
         },
         kWidth, kHeight, true},
        {"huge values",
         [](RidePlotData& d) {
             d.verticalG[50] = std::numeric_limits<float>::max();
             d.lateralG[60] = -std::numeric_limits<float>::max();
             d.jerk[70] = 1e30f;
         },
         kWidth, kHeight, true},
        // Fresh short vectors, so reading past their ends is caught by the sanitizers.
        {"speed shorter, time longer",
         [](RidePlotData& d) {
             d.speed = std::vector<float>(5, 20.0f);
             d.time.push_back(11.0f);
         },
         kWidth, kHeight, true},
        {"jerk shorter", [](RidePlotData& d) { d.jerk = std::vector<float>(3, 0.0f); }, kWidth, kHeight, true},
        {"zero-width window", [](RidePlotData& d) { d.windowEnd = d.windowStart = 4.0f; }, kWidth, kHeight, true},
        {"reversed window", [](RidePlotData& d) { d.windowEnd = -3.0f; }, kWidth, kHeight, true},
        {"NaN window", [](RidePlotData& d) { d.windowStart = d.windowEnd = kNaN; }, kWidth, kHeight, true},
        {"window far out",
         [](RidePlotData& d) {
             d.windowStart = 1e30f;
             d.windowEnd = kInfinity;
         },
         kWidth, kHeight, true},
        {"100 000 samples", [](RidePlotData& d) { d = calmRide(1000.0f, true); }, 1200, 700, true},
        {"smallest", [](RidePlotData&) {}, 16, 16, true},
        {"largest side", [](RidePlotData&) {}, 8192, 16, true},
        {"too narrow", [](RidePlotData&) {}, 15, kHeight, false},
        {"too tall", [](RidePlotData&) {}, kWidth, 8193, false},
        {"no size", [](RidePlotData&) {}, 0, 0, false},
        {"negative", [](RidePlotData&) {}, -340, 200, false},
        {"absurd", [](RidePlotData&) {}, INT_MAX, INT_MAX, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a full 10 s ride with jerk, maxima and a title, then breaks one
        // thing.
        RidePlotData data = calmRide(10.0f, true);
        data.markMaxima = true;
        data.title = "Test run";
        c.spoil(data);
        const std::vector<uint8_t> picture = paintRidePlot(data, c.width, c.height);
        const PlotLayout layout = layoutOf(data, c.width, c.height);
        if (!c.painted) {
            EXPECT_TRUE(picture.empty());
            EXPECT_TRUE(layout.panels.empty());
            continue;
        }
        // Multiplying as size_t keeps the expected size right for the 8192-wide case.
        ASSERT_EQ(picture.size(), size_t(c.width) * size_t(c.height) * 4);
        // Even for zero-width, reversed, NaN or infinite windows, the layout's window comes out as
        // a non-empty range.
        EXPECT_GT(layout.windowEnd, layout.windowStart);
        size_t opaque = 0;
        // Checks that at least one pixel is opaque.
        for (size_t i = 3; i < picture.size(); i += 4) opaque += picture[i] == 255;
        EXPECT_GT(opaque, 0u) << "something is painted";
    }
}

TEST(RidePlot, WritesAReadablePngOrSaysWhyNot) {
    test::TempFolder folder;
    RidePlotData data = calmRide(10.0f, true);
    data.markMaxima = true;
    data.title = "Test run  10.0 s";
    std::string error;
    const std::string path = folder.file("run.png");
    ASSERT_TRUE(writeRidePlotPng(data, 1200, 700, path, &error)) << error;
    const std::string bytes = test::fileBytes(path);
    ASSERT_GE(bytes.size(), 24u);
    // The first 8 bytes must be the PNG signature. After the first chunk's 4-byte length, its type
    // at offset 12 must be IHDR.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(bytes.substr(12, 4), "IHDR");
    auto word = [&](size_t at) {
        uint32_t value = 0;
        // Reads a big-endian 32-bit word, as PNG stores IHDR's width at offset 16 and height at
        // offset 20.
        for (size_t i = 0; i < 4; ++i) value = value << 8 | uint8_t(bytes[at + i]);
        return value;
    };
    EXPECT_EQ(word(16), 1200u);
    EXPECT_EQ(word(20), 700u);

    const struct {
        std::string path;
        int width;
        std::string reason;
    } failures[] = {
        {folder.file("no such folder/run.png"), 1200, "no such folder does not exist"},
        {path, 9000, "9000 x 700"},
    };
    for (const auto& failure : failures) {
        error.clear();
        EXPECT_FALSE(writeRidePlotPng(data, failure.width, 700, failure.path, &error));
        EXPECT_NE(error.find(failure.reason), std::string::npos) << error;
    }
    // A null error pointer is accepted: the write still fails, just without reporting a reason.
    EXPECT_FALSE(writeRidePlotPng(data, 1200, 700, folder.file("no such folder/run.png"), nullptr));
}

}  // namespace
}  // namespace zr::plot
