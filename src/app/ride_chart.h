// The ride's chart over the 3D view: the last 10 s of speed, vertical and
// lateral g during a ride, the whole run once a test run has ended, with
// jerk on request. Painted from the telemetry a few times a second into a
// picture of the interface (G shows and hides it, J adds jerk).
#pragma once

#include "platform/plot/ride_plot.h"
#include "ride/ride_telemetry.h"
#include "ui/screen_image.h"

#include <memory>
#include <string>

namespace zr {

// Seconds the strip chart shows.
constexpr float kStripSeconds = 10.0f;

// The telemetry as a chart: the whole run with its peaks marked, or the
// last seconds up to the newest sample.
plot::RidePlotData wholeRunPlot(const RideTelemetry& telemetry, const std::string& title, bool jerk);
plot::RidePlotData stripPlot(const RideTelemetry& telemetry, float seconds, bool jerk);

class RideChart {
public:
    explicit RideChart(const ui::UiContext& context);
    ~RideChart();
    RideChart(const RideChart&) = delete;
    RideChart& operator=(const RideChart&) = delete;

    // Draws the chart when shown; wholeRun after a run has ended.
    void draw(const RideTelemetry& telemetry, bool wholeRun, float frameSeconds);

    bool shown = false;
    bool jerk = false;

private:
    void repaint(const RideTelemetry& telemetry, bool wholeRun);

    ui::UiContext context_;
    std::unique_ptr<ui::ScreenImage> picture_;
    int32_t width_ = 0, height_ = 0;  // px of the picture
    float sinceRepaint_ = 0.0f;       // s
    size_t paintedSamples_ = 0;
    bool paintedWholeRun_ = false;
    bool paintedJerk_ = false;
};

}  // namespace zr
