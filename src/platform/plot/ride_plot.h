// The ride chart: a ride's telemetry (speed, vertical and lateral g, jerk)
// painted as stacked panels over one time axis, with the comfort band of a
// real ride marked so a player sees where a ride is too intense. The game
// shows it as the strip chart during a ride and as the whole run's chart
// after a test run; the command line writes it as a PNG file. Cairo does the
// painting and never shows outside src/platform/plot/.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zr::plot {

struct RidePlotData {
    // One entry per sample, all the same length; time ascending, in seconds.
    // Longer vectors are read only as far as the shortest; NaN and infinite
    // samples are skipped.
    std::vector<float> time;
    std::vector<float> speed;      // m/s (drawn in km/h)
    std::vector<float> verticalG;  // g, along the car's up axis (1 at rest)
    std::vector<float> lateralG;   // g, along the car's right axis
    std::vector<float> jerk;       // g/s of vertical g; empty: no jerk panel
    float windowStart = 0.0f;      // s: the time span shown (the strip chart shows the last 10 s);
    float windowEnd = 10.0f;       // an empty or reversed span shows 10 s from windowStart
    bool markMaxima = false;       // whole run: mark where each value peaked
    std::string title;             // e.g. "Test run  56.5 s" or "Last 10 s"; may be empty
};

// A rectangle of the picture in px, x right and y down from the top left.
struct PlotRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

enum class PlotPanel { Speed = 0, VerticalG = 1, LateralG = 2, Jerk = 3 };

// Where paintRidePlot puts things, for the game to lay text or a cursor over
// the chart.
struct PlotLayout {
    PlotRect frame;                // the rounded background; 0 x 0 when the size is refused
    std::vector<PlotRect> panels;  // the curve areas, indexed by PlotPanel; Jerk only when given
    PlotRect timeAxis;             // the second ticks and their labels, under the last panel
    float windowStart = 0.0f;      // s: the span drawn, after an empty or reversed one is repaired
    float windowEnd = 10.0f;

    // The picture's x in px of a time in s; every panel shares the time axis.
    float xOf(float seconds) const;
};

// Pictures are 16 to 8192 px a side; other sizes give an empty picture, an
// empty layout and a failed write.
PlotLayout layoutOf(const RidePlotData& data, int width, int height);

// Straight (not premultiplied) RGBA bytes, rows top first, width * height * 4
// bytes. The background is slightly translucent, for drawing over the 3D view.
std::vector<uint8_t> paintRidePlot(const RidePlotData& data, int width, int height);

// The same picture written as a PNG file; false with a reason on failure.
bool writeRidePlotPng(const RidePlotData& data, int width, int height, const std::string& path, std::string* error);

}  // namespace zr::plot
