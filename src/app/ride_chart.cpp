// Telemetry to chart data, and the chart's picture kept over the 3D view.
#include "app/ride_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zr {
namespace {

// Where the chart stands: its bottom-left corner and size in the 800 x 600
// layout, left of the middle, between the statistics and the corner menu.
constexpr float kChartX = 8.0f;
constexpr float kChartY = 96.0f;
constexpr float kChartWidth = 340.0f;
constexpr float kChartHeight = 210.0f;
// How often the picture is painted again while samples come in, s.
constexpr float kRepaintSeconds = 1.0f / 15.0f;

// Copies samples from index first to the end into parallel series; a first beyond the end gives
// empty series through the min. The jerk series stays empty unless asked for, while the others are
// filled.
plot::RidePlotData plotOf(const RideTelemetry& telemetry, size_t first, bool jerk) {
    plot::RidePlotData data;
    const auto& samples = telemetry.samples();
    const size_t count = samples.size() - std::min(first, samples.size());
    for (auto* series : {&data.time, &data.speed, &data.verticalG, &data.lateralG}) series->reserve(count);
    for (size_t i = first; i < samples.size(); ++i) {
        const TelemetrySample& s = samples[i];
        data.time.push_back(s.time);
        data.speed.push_back(s.speed);
        data.verticalG.push_back(s.verticalG);
        data.lateralG.push_back(s.lateralG);
        if (jerk) data.jerk.push_back(s.jerk);
    }
    return data;
}

}  // namespace

plot::RidePlotData wholeRunPlot(const RideTelemetry& telemetry, const std::string& title, bool jerk) {
    plot::RidePlotData data = plotOf(telemetry, 0, jerk);
    data.windowStart = 0.0f;
    // The window ends at the last sample, but at least 1 s: a last sample at 0.4 s gives 0 .. 1.
    // With no samples it spans kStripSeconds.
    data.windowEnd = data.time.empty() ? kStripSeconds : std::max(data.time.back(), 1.0f);
    data.markMaxima = true;
    data.title = title;
    return data;
}

plot::RidePlotData stripPlot(const RideTelemetry& telemetry, float seconds, bool jerk) {
    const auto& samples = telemetry.samples();
    // The window ends at the later of the last sample and seconds, so early in a ride it stays 0
    // .. seconds: with 10 s and a last sample at 3.2 s it is 0 .. 10; at 25 s it is 15 .. 25.
    const float end = samples.empty() ? seconds : std::max(samples.back().time, seconds);
    // Binary search for the first sample at or after the window start; it relies on samples being
    // in time order.
    const auto first = std::lower_bound(samples.begin(), samples.end(), end - seconds,
                                        [](const TelemetrySample& s, float t) { return s.time < t; });
    plot::RidePlotData data = plotOf(telemetry, static_cast<size_t>(first - samples.begin()), jerk);
    data.windowStart = end - seconds;
    data.windowEnd = end;
    char title[32];
    std::snprintf(title, sizeof title, "Last %.0f s", static_cast<double>(seconds));
    data.title = title;
    return data;
}

RideChart::RideChart(const ui::UiContext& context) : context_(context) {
    // The layout size scaled to screen pixels, never below 16: a scaleX of 1.6 gives 544.
    width_ = std::max(16, static_cast<int32_t>(std::lround(kChartWidth * context_.scaleX)));
    height_ = std::max(16, static_cast<int32_t>(std::lround(kChartHeight * context_.scaleY)));
}

RideChart::~RideChart() = default;

void RideChart::repaint(const RideTelemetry& telemetry, bool wholeRun) {
    char title[48];
    const float seconds = telemetry.samples().empty() ? 0.0f : telemetry.samples().back().time;
    std::snprintf(title, sizeof title, "The whole run  %.1f s", static_cast<double>(seconds));
    const plot::RidePlotData data =
        wholeRun ? wholeRunPlot(telemetry, title, jerk) : stripPlot(telemetry, kStripSeconds, jerk);
    const std::vector<uint8_t> pixels = plot::paintRidePlot(data, width_, height_);
    // Nothing is recorded on an empty paint, so draw keeps finding a change and tries again.
    if (pixels.empty()) return;
    // Created on the first paint only; later paints replace pixels in place, which works because
    // the size is fixed in the constructor.
    if (!picture_) {
        picture_ = std::make_unique<ui::ScreenImage>(context_, pixels.data(), kChartX * context_.scaleX,
                                                     kChartY * context_.scaleY, width_, height_);
        // The picture is painted at the screen's own pixel size.
        picture_->w = static_cast<float>(width_);
        picture_->h = static_cast<float>(height_);
    } else {
        picture_->updatePixels(pixels.data());
    }
    // What was painted is remembered so draw can tell when the picture is stale.
    paintedSamples_ = telemetry.samples().size();
    paintedWholeRun_ = wholeRun;
    paintedJerk_ = jerk;
    sinceRepaint_ = 0.0f;
}

void RideChart::draw(const RideTelemetry& telemetry, bool wholeRun, float frameSeconds) {
    // While hidden the repaint timer does not advance.
    if (!shown || !context_.engine || !context_.host) return;
    sinceRepaint_ += frameSeconds;
    // A repaint happens when there is no picture yet, the mode or the jerk choice changed, the
    // sample count fell (the telemetry restarted), or new samples came and 1/15 s has passed; at
    // 60 frames a second that is about every fourth frame.
    const bool changed = !picture_ || wholeRun != paintedWholeRun_ || jerk != paintedJerk_ ||
                         telemetry.samples().size() < paintedSamples_ ||
                         (telemetry.samples().size() != paintedSamples_ && sinceRepaint_ >= kRepaintSeconds);
    if (changed) repaint(telemetry, wholeRun);
    if (picture_) picture_->draw(context_.host->menuCamera(), 0.0f, 0.0f);
}

}  // namespace zr
