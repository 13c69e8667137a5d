// The ride chart painter: speed, vertical and lateral g and jerk as stacked
// panels over one time axis, in the interface's colours, with the comfort
// band of a real ride shaded and the curve drawn red wherever it leaves it.
// The in-game strip chart repaints this about 15 times a second, so each
// curve is first cut down to one min/max span per pixel column; the cost
// then follows the picture's width, not the number of samples.
#include "platform/plot/ride_plot.h"

#include "platform/file_system.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <numbers>

namespace zr::plot {
namespace {

// Picture sizes accepted, px per side.
constexpr int kMinSide = 16;
constexpr int kMaxSide = 8192;

// The comfort band of a real ride, and what counts as sustained.
constexpr float kVerticalLowG = -1.5f;     // g
constexpr float kVerticalHighG = 5.0f;     // g
constexpr float kLateralLimitG = 1.8f;     // g, either side
constexpr float kSustainedG = 4.0f;        // g: vertical g above this ...
constexpr float kSustainedSeconds = 1.0f;  // s: ... for longer than this is marked

constexpr float kKmhPerMs = 3.6f;
constexpr float kMinSpeedRange = 20.0f;  // km/h: the speed panel's top at the very least
constexpr float kMinJerkRange = 2.0f;    // g/s: either side
constexpr float kMaxGapSeconds = 0.25f;  // s: a hole in the record longer than 25 ride steps is left open
constexpr float kDefaultSpan = 10.0f;    // s: shown when the window is empty or reversed
constexpr float kMaxTime = 1.0e6f;       // s: window ends beyond this are clamped
constexpr int kMaxGridLines = 40;
constexpr double kPi = std::numbers::pi;

struct Colour {
    double r, g, b;
};

constexpr Colour hex(unsigned rgb) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}

constexpr Colour kFillTop = hex(0x2C5DA3);
constexpr Colour kFillBottom = hex(0x1A3B73);
constexpr Colour kEdge = hex(0x0B1F4A);
constexpr Colour kRim = hex(0x7AA6E6);
constexpr Colour kText = hex(0xFFFFFF);
constexpr Colour kMutedText = hex(0xA9C3EA);
constexpr Colour kGold = hex(0xFFD84A);
constexpr Colour kVerticalCurve = hex(0x63CF62);
constexpr Colour kLateralCurve = hex(0x8EC1FF);
constexpr Colour kJerkCurve = hex(0xF0F0F0);
constexpr Colour kTooIntense = hex(0xF26A5E);
// Lighter than kTooIntense, so a band limit never reads as a curve over it.
constexpr Colour kBandLimit = hex(0xFFA89F);
constexpr Colour kSustained = hex(0xFFBE45);
constexpr double kBackgroundAlpha = 0.85;  // the chart is drawn over the 3D view
constexpr double kPlotShadeAlpha = 0.35;
constexpr double kOutsideBandAlpha = 0.22;
constexpr double kGridAlpha = 0.14;
constexpr double kLabelBackingAlpha = 0.75;
constexpr const char* kFontFamily = "DejaVu Sans";

// Sizes in px for one picture, tuned at the in-game 340 x 200 and grown with
// the square root of the picture's size, so the 1200 x 700 file keeps its
// text readable without shouting.
struct Metrics {
    double scale = 1.0;
    double font = 10.0;
    double pad = 6.0;
    double radius = 9.0;
    double curve = 2.0;
};

Metrics metricsFor(int width, int height) {
    Metrics m;
    m.scale = std::clamp(std::sqrt(std::min(width / 340.0, height / 200.0)), 0.5, 3.0);
    m.font = 10.0 * m.scale;
    m.pad = 6.0 * m.scale;
    m.radius = 9.0 * m.scale;
    m.curve = std::max(2.0, 1.5 * m.scale);  // 2 px at least, so a curve always covers whole pixels
    return m;
}

bool validSize(int width, int height) {
    return width >= kMinSide && height >= kMinSide && width <= kMaxSide && height <= kMaxSide;
}

// ---- The data ---------------------------------------------------------------

struct Window {
    float start;  // s
    float end;    // s, always > start
};

Window windowOf(const RidePlotData& data) {
    const float start = std::isfinite(data.windowStart) ? std::clamp(data.windowStart, -kMaxTime, kMaxTime) : 0.0f;
    float end = std::isfinite(data.windowEnd) ? std::clamp(data.windowEnd, -kMaxTime, kMaxTime) : start;
    if (!(end > start)) end = start + kDefaultSpan;
    return {start, end};
}

// Every vector is read as far as the shortest.
size_t sampleCount(const RidePlotData& data) {
    size_t count = std::min({data.time.size(), data.speed.size(), data.verticalG.size(), data.lateralG.size()});
    if (!data.jerk.empty()) count = std::min(count, data.jerk.size());
    return count;
}

struct Channel {
    PlotPanel panel;
    const char* name;
    const float* values;
    float factor;  // from the data's unit to the one shown
    Colour colour;
    bool banded;     // has a comfort band
    float bandLow;   // g
    float bandHigh;  // g
};

std::vector<Channel> channelsOf(const RidePlotData& data) {
    std::vector<Channel> channels = {
        {PlotPanel::Speed, "Speed", data.speed.data(), kKmhPerMs, kGold, false, 0.0f, 0.0f},
        {PlotPanel::VerticalG, "Vertical g", data.verticalG.data(), 1.0f, kVerticalCurve, true, kVerticalLowG,
         kVerticalHighG},
        {PlotPanel::LateralG, "Lateral g", data.lateralG.data(), 1.0f, kLateralCurve, true, -kLateralLimitG,
         kLateralLimitG},
    };
    if (!data.jerk.empty()) {
        channels.push_back({PlotPanel::Jerk, "Jerk", data.jerk.data(), 1.0f, kJerkCurve, false, 0.0f, 0.0f});
    }
    return channels;
}

bool outsideBand(const Channel& channel, float value) {
    return channel.banded && (value < channel.bandLow || value > channel.bandHigh);
}

// The samples inside the window: [begin, end) is found by bisection, as the
// times ascend; shown() still checks each one, so a broken time cannot put a
// sample outside the window.
struct SampleView {
    const float* time;
    size_t begin;
    size_t end;
    Window window;

    bool shown(const Channel& channel, size_t i) const {
        return time[i] >= window.start && time[i] <= window.end && std::isfinite(channel.values[i]);
    }
};

SampleView viewOf(const float* time, size_t count, Window window) {
    const float* first = std::lower_bound(time, time + count, window.start, [](float t, float s) { return t < s; });
    const float* last = std::upper_bound(first, time + count, window.end, [](float e, float t) { return e < t; });
    return {time, size_t(first - time), size_t(last - time), window};
}

// The stretches of time where vertical g stays above kSustainedG for longer
// than kSustainedSeconds, over the whole run so a stretch begun before the
// window still counts. Unreadable samples neither start nor end a stretch.
struct Stretch {
    float start;  // s
    float end;    // s
};

std::vector<Stretch> sustainedStretches(const float* time, const float* g, size_t count) {
    std::vector<Stretch> stretches;
    Stretch current{0.0f, 0.0f};
    bool inside = false;
    auto close = [&] {
        if (inside && current.end - current.start > kSustainedSeconds) stretches.push_back(current);
        inside = false;
    };
    for (size_t i = 0; i < count; ++i) {
        if (!std::isfinite(time[i]) || !std::isfinite(g[i])) continue;
        if (g[i] <= kSustainedG) {
            close();
            continue;
        }
        if (!inside) current.start = time[i];
        current.end = time[i];
        inside = true;
    }
    close();
    return stretches;
}

// ---- One pass over a channel --------------------------------------------------

// One pixel column's share of a curve, in the shown unit: its lowest and
// highest value and which came last, so the curve runs through both in time
// order.
struct Column {
    float low = 0.0f;
    float high = 0.0f;
    bool highLast = false;
    float firstTime = 0.0f;  // s
    float lastTime = 0.0f;   // s
    bool used = false;
};

struct Curve {
    std::vector<Column> columns;  // one per pixel column of the panel
    bool leavesBand = false;      // some shown value is outside the comfort band
};

// A sample that stands out: where a value peaked, or the last one shown.
struct Extreme {
    bool found = false;
    float time = 0.0f;   // s
    float value = 0.0f;  // in the shown unit
};

// Everything a panel needs from its channel's samples, gathered in a single
// pass so a long run costs one walk over the samples per panel.
struct ChannelSummary {
    Curve curve;
    Extreme highest;
    Extreme lowest;
    Extreme largest;  // furthest from 0, either way
    Extreme last;
};

void addColumnSample(Column& column, float time, float value) {
    if (!column.used) {
        column = {value, value, false, time, time, true};
        return;
    }
    column.lastTime = time;
    if (value > column.high) {
        column.high = value;
        column.highLast = true;
    } else if (value < column.low) {
        column.low = value;
        column.highLast = false;
    }
}

ChannelSummary summarise(const Channel& channel, const SampleView& view, int columns) {
    ChannelSummary summary;
    std::vector<Column>& out = summary.curve.columns;
    out.resize(size_t(std::max(columns, 0)));
    const double perSecond = columns / double(view.window.end - view.window.start);
    for (size_t i = view.begin; i < view.end; ++i) {
        if (!view.shown(channel, i)) continue;
        const float time = view.time[i];
        const float value = channel.values[i] * channel.factor;
        const Extreme sample{true, time, value};
        if (!summary.highest.found || value > summary.highest.value) summary.highest = sample;
        if (!summary.lowest.found || value < summary.lowest.value) summary.lowest = sample;
        if (!summary.largest.found || std::fabs(value) > std::fabs(summary.largest.value)) summary.largest = sample;
        summary.last = sample;
        summary.curve.leavesBand = summary.curve.leavesBand || outsideBand(channel, value);
        if (!out.empty())
            addColumnSample(out[size_t(std::min(int((time - view.window.start) * perSecond), columns - 1))], time,
                            value);
    }
    return summary;
}

struct Range {
    double low;
    double high;  // > low

    double yOf(double value, const PlotRect& rect) const {
        return rect.y + rect.height * (high - value) / (high - low);
    }
};

// Each g panel always shows its band limits with room beyond them, so the
// band is visible, and grows to the data; speed starts at 0 km/h and jerk is
// centred on 0.
Range rangeOf(const Channel& channel, const ChannelSummary& summary) {
    double low = summary.lowest.found ? summary.lowest.value : 0.0;
    double high = summary.highest.found ? summary.highest.value : 0.0;
    if (channel.banded) {
        low = std::min(low, double(channel.bandLow));
        high = std::max(high, double(channel.bandHigh));
        const double margin = 0.12 * (high - low);
        return {low - margin, high + margin};
    }
    if (channel.panel == PlotPanel::Jerk) {
        const double reach = 1.1 * std::max({-low, high, double(kMinJerkRange)});
        return {-reach, reach};
    }
    low = std::min(low, 0.0);
    high = std::max(high, double(kMinSpeedRange));
    const double margin = 0.1 * (high - low);
    return {low < 0.0 ? low - margin : low, high + margin};
}

// The columns [from, to) of the curve as a path through each column's
// extremes, joined to the previous column unless the samples have a gap
// between them. A column whose extremes lie within a pixel gives one vertex:
// the stroker's cost follows the vertices, and most columns of a ride are
// that flat.
void traceCurve(cairo_t* cr, const Curve& curve, size_t from, size_t to, const PlotRect& rect, const Range& range) {
    bool open = false;
    float previousTime = 0.0f;
    for (size_t c = from; c < to; ++c) {
        const Column& column = curve.columns[c];
        if (!column.used) continue;
        const double x = rect.x + double(c) + 0.5;
        double y0 = range.yOf(column.highLast ? column.low : column.high, rect);
        const double y1 = range.yOf(column.highLast ? column.high : column.low, rect);
        const bool flat = std::fabs(y1 - y0) < 1.0;
        if (flat) y0 = (y0 + y1) / 2.0;
        if (open && column.firstTime - previousTime <= kMaxGapSeconds) {
            cairo_line_to(cr, x, y0);
        } else {
            cairo_move_to(cr, x, y0);
            // A segment of no length, so a lone sample still shows as a dot.
            if (flat) cairo_line_to(cr, x, y0);
        }
        if (!flat) cairo_line_to(cr, x, y1);
        open = true;
        previousTime = column.lastTime;
    }
}

// The columns [from, to) widened to the used column on each side, so a stroke
// of part of the curve joins up with the rest.
void traceRun(cairo_t* cr, const Curve& curve, size_t from, size_t to, const PlotRect& rect, const Range& range) {
    while (from > 0 && !curve.columns[--from].used) {
    }
    while (to < curve.columns.size() && !curve.columns[to++].used) {
    }
    traceCurve(cr, curve, from, to, rect, range);
}

// Only the runs of columns where the curve leaves the band, so the red
// stroke costs what the red part does.
void traceOutside(cairo_t* cr, const Curve& curve, const Channel& channel, const PlotRect& rect, const Range& range) {
    const std::vector<Column>& columns = curve.columns;
    auto outside = [&](size_t c) {
        return columns[c].used && (outsideBand(channel, columns[c].low) || outsideBand(channel, columns[c].high));
    };
    for (size_t c = 0; c < columns.size();) {
        if (!outside(c)) {
            ++c;
            continue;
        }
        size_t end = c + 1;  // past the run's last outside column; empty columns do not end a run
        for (size_t next = end; next < columns.size() && (!columns[next].used || outside(next)); ++next) {
            if (outside(next)) end = next + 1;
        }
        traceRun(cr, curve, c, end, rect, range);
        c = end;
    }
}

// ---- The time axis ------------------------------------------------------------

struct TimeTicks {
    double major = 1.0;  // s between labelled ticks
    double minor = 0.0;  // s between unlabelled ticks; 0: none
};

double niceStep(double rough) {
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double factor : {1.0, 2.0, 2.5, 5.0}) {
        if (factor * power >= rough) return factor * power;
    }
    return 10.0 * power;
}

// Labels every 1, 2, 5, 10, 20, 30 or 60 s (longer for very long runs): the
// shortest step that gives at most ten labels with room for each.
TimeTicks ticksFor(const Window& window, int plotWidth, const Metrics& m) {
    static constexpr double kSteps[] = {1, 2, 5, 10, 20, 30, 60, 120, 300, 600, 1200, 1800, 3600};
    const double span = double(window.end) - window.start;
    const double pxPerSecond = plotWidth / span;
    const double widest = std::max(std::fabs(window.start), std::fabs(window.end));
    const int characters = int(std::log10(std::max(widest, 1.0))) + 1 + (window.start < 0.0f ? 1 : 0) + 2;
    const double labelWidth = m.font * (0.65 * characters + 1.0);  // "45 s" and a gap
    TimeTicks ticks{niceStep(span / 8.0), 0.0};
    for (const double step : kSteps) {
        if (span / step <= 10.0 && step * pxPerSecond >= labelWidth) {
            ticks.major = step;
            break;
        }
    }
    if (ticks.major > 1.0 && pxPerSecond >= 4.0) ticks.minor = 1.0;
    return ticks;
}

// ---- Layout -------------------------------------------------------------------

// A wide picture has room for a legend, so it always gets a title row.
bool hasTitleRow(const RidePlotData& data, int width) {
    return !data.title.empty() || width >= 600;
}

PlotLayout layoutFor(const RidePlotData& data, int width, int height, const Metrics& m) {
    PlotLayout layout;
    const Window window = windowOf(data);
    layout.windowStart = window.start;
    layout.windowEnd = window.end;
    layout.frame = {0, 0, width, height};
    const int panelCount = data.jerk.empty() ? 3 : 4;
    const double top = m.pad + (hasTitleRow(data, width) ? m.font * 1.6 : 0.0);
    const double axisHeight = m.font * 1.6;
    const double bottom = height - m.pad * 0.6 - axisHeight;
    const double gap = m.pad * 0.8;
    const double panelHeight = std::max(0.0, (bottom - top - gap * (panelCount - 1)) / panelCount);
    // Value labels beside the grid only where the panels are tall enough to read them.
    const double gutter = panelHeight >= m.font * 6.0 ? m.font * 2.6 : 0.0;
    const int left = int(std::lround(m.pad + gutter));
    const int plotWidth = std::max(0, int(std::lround(width - m.pad)) - left);
    for (int i = 0; i < panelCount; ++i) {
        const double y = top + i * (panelHeight + gap);
        const int y0 = int(std::lround(y));
        layout.panels.push_back({left, y0, plotWidth, std::max(0, int(std::lround(y + panelHeight)) - y0)});
    }
    layout.timeAxis = {left, int(std::lround(bottom)), plotWidth, int(std::lround(axisHeight))};
    return layout;
}

// ---- Cairo helpers --------------------------------------------------------------

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;

void setColour(cairo_t* cr, const Colour& colour, double alpha = 1.0) {
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, alpha);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
    radius = std::max(0.0, std::min({radius, w / 2.0, h / 2.0}));
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - radius, y + radius, radius, -kPi / 2.0, 0.0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0.0, kPi / 2.0);
    cairo_arc(cr, x + radius, y + h - radius, radius, kPi / 2.0, kPi);
    cairo_arc(cr, x + radius, y + radius, radius, kPi, 1.5 * kPi);
    cairo_close_path(cr);
}

void rect(cairo_t* cr, const PlotRect& r) {
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
}

void setFont(cairo_t* cr, double size, bool bold) {
    cairo_select_font_face(cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

double textWidth(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    return extents.x_advance;
}

void showText(cairo_t* cr, double x, double baseline, const std::string& text, const Colour& colour) {
    setColour(cr, colour);
    cairo_move_to(cr, x, baseline);
    cairo_show_text(cr, text.c_str());
}

template <typename... Args>
std::string format(const char* pattern, Args... args) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}

// A label of coloured pieces on a dark rounded backing, so it reads over the
// grid and the curves. Bold, at the picture's text size.
struct TextRun {
    std::string text;
    Colour colour;
};

struct LabelBox {
    double width;
    double height;
};

LabelBox measureLabel(cairo_t* cr, const std::vector<TextRun>& runs, const Metrics& m) {
    setFont(cr, m.font, true);
    double width = m.font * 0.7;
    for (const TextRun& run : runs) width += textWidth(cr, run.text);
    return {width, m.font * 1.4};
}

void drawLabelBacking(cairo_t* cr, double x, double y, const std::vector<TextRun>& runs, const Metrics& m) {
    const LabelBox box = measureLabel(cr, runs, m);
    roundedRect(cr, x, y, box.width, box.height, m.font * 0.3);
    setColour(cr, kEdge, kLabelBackingAlpha);
    cairo_fill(cr);
}

void drawLabelText(cairo_t* cr, double x, double y, const std::vector<TextRun>& runs, const Metrics& m) {
    setFont(cr, m.font, true);
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    double penX = x + m.font * 0.35;
    const double baseline = y + (m.font * 1.4 + font.ascent - font.descent) / 2.0;
    for (const TextRun& run : runs) {
        showText(cr, penX, baseline, run.text, run.colour);
        penX += textWidth(cr, run.text);
    }
}

void drawLabel(cairo_t* cr, double x, double y, const std::vector<TextRun>& runs, const Metrics& m) {
    drawLabelBacking(cr, x, y, runs, m);
    drawLabelText(cr, x, y, runs, m);
}

// ---- Painting -----------------------------------------------------------------

// Everything one paint reads, worked out once.
struct Scene {
    const RidePlotData& data;
    SampleView view;
    Metrics metrics;
    PlotLayout layout;
    TimeTicks ticks;
    std::vector<Stretch> sustained;
    bool valueLabels;  // grid values in the left gutter
};

void paintBackground(cairo_t* cr, const Scene& scene) {
    const Metrics& m = scene.metrics;
    const PlotRect& frame = scene.layout.frame;
    const double edge = std::max(1.5, 1.2 * m.scale);
    const double inset = edge / 2.0;
    roundedRect(cr, inset, inset, frame.width - edge, frame.height - edge, m.radius);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0.0, 0.0, 0.0, frame.height);
    cairo_pattern_add_color_stop_rgba(fill, 0.0, kFillTop.r, kFillTop.g, kFillTop.b, kBackgroundAlpha);
    cairo_pattern_add_color_stop_rgba(fill, 1.0, kFillBottom.r, kFillBottom.g, kFillBottom.b, kBackgroundAlpha);
    cairo_set_source(cr, fill);
    // The picture starts clear, so the fill may replace rather than blend: a third cheaper.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_fill_preserve(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_pattern_destroy(fill);
    setColour(cr, kEdge);
    cairo_set_line_width(cr, edge);
    cairo_stroke(cr);
    const double rim = std::max(1.0, 0.8 * m.scale);
    const double rimInset = edge + rim / 2.0;
    roundedRect(cr, rimInset, rimInset, frame.width - 2.0 * rimInset, frame.height - 2.0 * rimInset, m.radius - edge);
    setColour(cr, kRim);
    cairo_set_line_width(cr, rim);
    cairo_stroke(cr);
}

// A red and an amber swatch with what they mean, right-aligned in the title row.
void paintLegend(cairo_t* cr, const Scene& scene, double baseline, double minX) {
    const Metrics& m = scene.metrics;
    const TextRun entries[] = {{"outside comfort band", kTooIntense},
                               {format("over %.0f g for over %.0f s", kSustainedG, kSustainedSeconds), kSustained}};
    setFont(cr, m.font * 0.9, false);
    const double swatch = m.font * 0.8;
    double width = 0.0;
    for (const TextRun& entry : entries) width += swatch + m.font * 0.4 + textWidth(cr, entry.text) + m.font;
    double x = scene.layout.frame.width - m.pad * 1.5 - width + m.font;
    if (x < minX) return;
    for (const TextRun& entry : entries) {
        setColour(cr, entry.colour);
        cairo_rectangle(cr, x, baseline - swatch, swatch, swatch);
        cairo_fill(cr);
        x += swatch + m.font * 0.4;
        showText(cr, x, baseline, entry.text, kMutedText);
        x += textWidth(cr, entry.text) + m.font;
    }
}

void paintTitleRow(cairo_t* cr, const Scene& scene) {
    if (!hasTitleRow(scene.data, scene.layout.frame.width)) return;
    const Metrics& m = scene.metrics;
    const double baseline = m.pad + m.font * 1.15;
    setFont(cr, m.font * 1.15, true);
    showText(cr, m.pad * 1.5, baseline, scene.data.title, kText);
    const double titleEnd = m.pad * 1.5 + textWidth(cr, scene.data.title) + m.font * 2.0;
    paintLegend(cr, scene, baseline, titleEnd);
}

// Faint lines at round values, and at each labelled second.
void paintGrid(cairo_t* cr, const Scene& scene, const PlotRect& plot, const Range& range) {
    const double step = niceStep((range.high - range.low) / 4.0);
    cairo_set_line_width(cr, 1.0);
    setColour(cr, kText, kGridAlpha);
    int lines = 0;
    for (double v = std::ceil(range.low / step) * step; v <= range.high && lines < kMaxGridLines; v += step, ++lines) {
        const double y = std::round(range.yOf(v, plot)) + 0.5;
        cairo_move_to(cr, plot.x, y);
        cairo_line_to(cr, plot.x + plot.width, y);
    }
    const double major = scene.ticks.major;
    for (double t = std::ceil(scene.layout.windowStart / major) * major; t <= scene.layout.windowEnd; t += major) {
        const double x = std::round(scene.layout.xOf(float(t))) + 0.5;
        cairo_move_to(cr, x, plot.y);
        cairo_line_to(cr, x, plot.y + plot.height);
    }
    cairo_stroke(cr);
    if (!scene.valueLabels) return;
    setFont(cr, scene.metrics.font * 0.85, false);
    lines = 0;
    for (double v = std::ceil(range.low / step) * step; v <= range.high && lines < kMaxGridLines; v += step, ++lines) {
        const std::string text = format("%g", std::fabs(v) < step * 1e-3 ? 0.0 : v);
        const double x = plot.x - scene.metrics.font * 0.3 - textWidth(cr, text);
        showText(cr, x, range.yOf(v, plot) + scene.metrics.font * 0.3, text, kMutedText);
    }
}

// The rows of a panel from one y to another, rounded to whole pixels.
void addRows(cairo_t* cr, const PlotRect& plot, double top, double bottom) {
    const double y0 = std::round(std::clamp(top, double(plot.y), double(plot.y + plot.height)));
    const double y1 = std::round(std::clamp(bottom, double(plot.y), double(plot.y + plot.height)));
    if (y1 > y0) cairo_rectangle(cr, plot.x, y0, plot.width, y1 - y0);
}

// The band's outside shaded red and its limits dashed.
void paintBand(cairo_t* cr, const Scene& scene, const Channel& channel, const PlotRect& plot, const Range& range) {
    const double high = range.yOf(channel.bandHigh, plot);
    const double low = range.yOf(channel.bandLow, plot);
    setColour(cr, kTooIntense, kOutsideBandAlpha);
    addRows(cr, plot, plot.y, high);
    addRows(cr, plot, low, plot.y + plot.height);
    cairo_fill(cr);
    const double dash[] = {4.0 * scene.metrics.scale, 3.0 * scene.metrics.scale};
    cairo_set_dash(cr, dash, 2, 0.0);
    cairo_set_line_width(cr, std::max(1.0, 0.8 * scene.metrics.scale));
    setColour(cr, kBandLimit, 0.9);
    for (const double y : {high, low}) {
        cairo_move_to(cr, plot.x, y);
        cairo_line_to(cr, plot.x + plot.width, y);
    }
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0.0);
}

// Strokes the path inside the clip made of the rectangles added before it
// (whole pixels, so Cairo clips by region, much cheaper than by mask), and
// drops the clip.
void strokeClipped(cairo_t* cr, const Colour& colour) {
    setColour(cr, colour);
    cairo_stroke(cr);
    cairo_reset_clip(cr);
}

bool stretchShown(const Scene& scene, const Stretch& stretch) {
    return stretch.end >= scene.layout.windowStart && stretch.start <= scene.layout.windowEnd;
}

// The panel's columns [first, last) under a sustained stretch.
std::pair<size_t, size_t> stretchColumns(const Scene& scene, const PlotRect& plot, const Stretch& stretch) {
    auto column = [&](float seconds) {
        return size_t(std::clamp(std::round(double(scene.layout.xOf(seconds))) - plot.x, 0.0, double(plot.width)));
    };
    return {column(stretch.start), column(stretch.end)};
}

void addStretches(cairo_t* cr, const Scene& scene, const PlotRect& plot) {
    for (const Stretch& stretch : scene.sustained) {
        const auto [first, last] = stretchColumns(scene, plot, stretch);
        if (stretchShown(scene, stretch) && last > first) {
            cairo_rectangle(cr, plot.x + double(first), plot.y, double(last - first), plot.height);
        }
    }
}

// The curve in its own colour inside the band, red outside it and amber where
// vertical g is sustained.
void paintCurve(cairo_t* cr, const Scene& scene, const Channel& channel, const Curve& curve, const PlotRect& plot,
                const Range& range) {
    // Bevel joins and Cairo's fast antialiasing: at a curve's width nobody
    // sees the difference, and they stroke the strip chart over twice as fast.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_FAST);
    cairo_set_line_width(cr, scene.metrics.curve);
    const double high = channel.banded ? range.yOf(channel.bandHigh, plot) : plot.y;
    const double low = channel.banded ? range.yOf(channel.bandLow, plot) : plot.y + plot.height;
    cairo_new_path(cr);
    addRows(cr, plot, high, low);
    cairo_clip(cr);
    traceCurve(cr, curve, 0, curve.columns.size(), plot, range);
    strokeClipped(cr, channel.colour);
    if (curve.leavesBand) {
        addRows(cr, plot, plot.y, high);
        addRows(cr, plot, low, plot.y + plot.height);
        cairo_clip(cr);
        traceOutside(cr, curve, channel, plot, range);
        strokeClipped(cr, kTooIntense);
    }
    if (channel.panel != PlotPanel::VerticalG) return;
    addStretches(cr, scene, plot);
    if (!cairo_has_current_point(cr)) return;
    cairo_clip(cr);
    addRows(cr, plot, high, low);
    cairo_clip(cr);
    for (const Stretch& stretch : scene.sustained) {
        const auto [first, last] = stretchColumns(scene, plot, stretch);
        if (stretchShown(scene, stretch) && last > first) traceRun(cr, curve, first, last, plot, range);
    }
    strokeClipped(cr, kSustained);
}

// An amber bar along the bottom of the vertical panel under each sustained stretch.
void paintSustainedBars(cairo_t* cr, const Scene& scene, const PlotRect& plot) {
    const double bar = std::round(std::max(3.0, 4.0 * scene.metrics.scale));
    cairo_new_path(cr);
    addStretches(cr, scene, plot);
    if (!cairo_has_current_point(cr)) return;
    cairo_save(cr);
    cairo_clip(cr);
    cairo_rectangle(cr, plot.x, plot.y + plot.height - bar, plot.width, bar);
    setColour(cr, kSustained);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Speed and jerk always carry their unit; a g panel's name already says it.
std::string valueText(PlotPanel panel, float value, bool withUnit) {
    switch (panel) {
        case PlotPanel::Speed: return format("%.0f km/h", value);
        case PlotPanel::Jerk: return format("%+.1f g/s", value);
        default: return format(withUnit ? "%+.2f g" : "%+.2f", value);
    }
}

// "Vertical g  +2.41": the name and the last value shown, red when it is
// outside the band, at the panel's top left.
struct PanelLabel {
    double x;
    double y;
    std::vector<TextRun> runs;
};

PanelLabel panelLabelOf(const Scene& scene, const Channel& channel, const ChannelSummary& summary,
                        const PlotRect& plot) {
    std::string name = channel.name;
    if (channel.banded && scene.data.markMaxima) name += " (measured)";
    TextRun value{"--", kText};
    if (summary.last.found) {
        const float current = summary.last.value;
        value = {valueText(channel.panel, current, false), outsideBand(channel, current) ? kTooIntense : kText};
    }
    const double inset = scene.metrics.pad * 0.5;
    return {plot.x + inset, plot.y + inset, {{name + "  ", kMutedText}, value}};
}

enum class Pick { Highest, Lowest, Largest };

// A gold dot where the value peaked and "max 87 km/h at 23.4 s" beside it,
// kept inside the panel.
void paintExtreme(cairo_t* cr, const Scene& scene, const Channel& channel, const PlotRect& plot, const Range& range,
                  const Extreme& extreme, Pick pick) {
    if (!extreme.found) return;
    const Metrics& m = scene.metrics;
    const double x = scene.layout.xOf(extreme.time);
    const double y = range.yOf(extreme.value, plot);
    cairo_new_path(cr);  // the text left a current point, which cairo_arc would join up to
    cairo_arc(cr, x, y, 3.0 * m.scale, 0.0, 2.0 * kPi);
    setColour(cr, kGold);
    cairo_fill_preserve(cr);
    setColour(cr, kEdge);
    cairo_set_line_width(cr, std::max(1.0, 0.8 * m.scale));
    cairo_stroke(cr);
    const char* word = pick == Pick::Highest ? "max " : pick == Pick::Lowest ? "min " : "peak ";
    const std::string text = word + valueText(channel.panel, extreme.value, true) + format(" at %.1f s", extreme.time);
    const std::vector<TextRun> runs = {{text, outsideBand(channel, extreme.value) ? kTooIntense : kText}};
    const LabelBox box = measureLabel(cr, runs, m);
    const double gap = m.pad * 0.8;
    double left = x + gap;
    if (left + box.width > plot.x + plot.width) left = x - gap - box.width;
    const bool above = pick == Pick::Highest || (pick == Pick::Largest && extreme.value >= 0.0f);
    double top = above ? y - gap - box.height : y + gap;
    if (top < plot.y || top + box.height > plot.y + plot.height) top = above ? y + gap : y - gap - box.height;
    left = std::max(double(plot.x), std::min(left, plot.x + plot.width - box.width));
    top = std::max(double(plot.y), std::min(top, plot.y + plot.height - box.height));
    drawLabel(cr, left, top, runs, m);
}

void paintExtremes(cairo_t* cr, const Scene& scene, const Channel& channel, const ChannelSummary& summary,
                   const PlotRect& plot, const Range& range) {
    switch (channel.panel) {
        case PlotPanel::Speed: paintExtreme(cr, scene, channel, plot, range, summary.highest, Pick::Highest); break;
        case PlotPanel::VerticalG:
            paintExtreme(cr, scene, channel, plot, range, summary.highest, Pick::Highest);
            paintExtreme(cr, scene, channel, plot, range, summary.lowest, Pick::Lowest);
            break;
        default: paintExtreme(cr, scene, channel, plot, range, summary.largest, Pick::Largest); break;
    }
}

void paintPanel(cairo_t* cr, const Scene& scene, const Channel& channel) {
    const PlotRect& plot = scene.layout.panels[size_t(channel.panel)];
    if (plot.width < 2 || plot.height < 2) return;
    const ChannelSummary summary = summarise(channel, scene.view, plot.width);
    const Range range = rangeOf(channel, summary);
    const PanelLabel label = panelLabelOf(scene, channel, summary, plot);
    roundedRect(cr, plot.x, plot.y, plot.width, plot.height, scene.metrics.radius * 0.4);
    setColour(cr, kEdge, kPlotShadeAlpha);
    cairo_fill(cr);
    cairo_save(cr);
    rect(cr, plot);
    cairo_clip(cr);
    if (channel.banded) paintBand(cr, scene, channel, plot, range);
    cairo_restore(cr);
    if (channel.panel == PlotPanel::VerticalG) paintSustainedBars(cr, scene, plot);
    paintGrid(cr, scene, plot, range);
    // The label's backing goes under the curve and its text over it, so the
    // label never hides where the ride was too intense.
    drawLabelBacking(cr, label.x, label.y, label.runs, scene.metrics);
    cairo_save(cr);
    paintCurve(cr, scene, channel, summary.curve, plot, range);
    cairo_restore(cr);
    drawLabelText(cr, label.x, label.y, label.runs, scene.metrics);
    if (scene.data.markMaxima) paintExtremes(cr, scene, channel, summary, plot, range);
}

// Ticks every labelled step (and every second where they fit) and "45 s" under them.
void paintTimeAxis(cairo_t* cr, const Scene& scene) {
    const PlotLayout& layout = scene.layout;
    const PlotRect& axis = layout.timeAxis;
    const Metrics& m = scene.metrics;
    setColour(cr, kMutedText);
    cairo_set_line_width(cr, 1.0);
    for (const double step : {scene.ticks.minor, scene.ticks.major}) {
        if (step <= 0.0) continue;
        const double length = (step == scene.ticks.major ? 0.45 : 0.25) * m.font;
        for (double t = std::ceil(layout.windowStart / step) * step; t <= layout.windowEnd; t += step) {
            const double x = std::round(layout.xOf(float(t))) + 0.5;
            cairo_move_to(cr, x, axis.y);
            cairo_line_to(cr, x, axis.y + length);
        }
    }
    cairo_stroke(cr);
    setFont(cr, m.font * 0.9, false);
    const double baseline = axis.y + m.font * 1.3;
    double nextFree = -1e9;
    const double major = scene.ticks.major;
    for (double t = std::ceil(layout.windowStart / major) * major; t <= layout.windowEnd; t += major) {
        const std::string text = format("%.0f s", t);
        const double width = textWidth(cr, text);
        const double x = std::clamp(layout.xOf(float(t)) - width / 2.0, m.pad, layout.frame.width - m.pad - width);
        if (x < nextFree) continue;
        showText(cr, x, baseline, text, kMutedText);
        nextFree = x + width + m.font * 0.5;
    }
}

// Cairo and fontconfig keep the chart's fonts for the rest of the run. They
// are let go at exit, so the sanitizer runs of the tests see only real leaks:
// safe there, as nothing else in the game uses either library and no paint
// outlives the game's threads.
struct FontCachesReleasedAtExit {
    ~FontCachesReleasedAtExit() {
        cairo_debug_reset_static_data();
        FcFini();
    }
};

// Paints the chart into `pixels`, width * height cleared Cairo ARGB32 words
// (premultiplied, native-endian), through a surface that borrows them; false
// if Cairo cannot use them.
bool paintPixels(const RidePlotData& data, int width, int height, uint8_t* pixels) {
    if (cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width) != width * 4) return false;
    const SurfacePtr surface(
        cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, height, width * 4));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return false;
    // Built on the first paint, so it is destroyed before the leak checker
    // looks (that check was registered at start-up, and exit runs in reverse).
    static const FontCachesReleasedAtExit fontCaches;
    const ContextPtr context(cairo_create(surface.get()));
    cairo_t* cr = context.get();
    const Metrics metrics = metricsFor(width, height);
    const PlotLayout layout = layoutFor(data, width, height, metrics);
    const size_t count = sampleCount(data);
    const Window window{layout.windowStart, layout.windowEnd};
    const Scene scene{data,
                      viewOf(data.time.data(), count, window),
                      metrics,
                      layout,
                      ticksFor(window, layout.timeAxis.width, metrics),
                      sustainedStretches(data.time.data(), data.verticalG.data(), count),
                      layout.panels[0].x > metrics.pad * 2.0};
    paintBackground(cr, scene);
    paintTitleRow(cr, scene);
    for (const Channel& channel : channelsOf(data)) paintPanel(cr, scene, channel);
    paintTimeAxis(cr, scene);
    cairo_surface_flush(surface.get());
    return cairo_status(cr) == CAIRO_STATUS_SUCCESS;
}

// 255 / alpha in 16.16 fixed point for each alpha, so undoing the
// premultiplication takes no division.
const std::array<uint32_t, 256>& straightScales() {
    static const std::array<uint32_t, 256> scales = [] {
        std::array<uint32_t, 256> table{};
        for (uint32_t alpha = 1; alpha < 256; ++alpha) table[alpha] = (255u * 65536u + alpha / 2) / alpha;
        return table;
    }();
    return scales;
}

// Cairo keeps premultiplied native-endian ARGB words; the game wants straight
// RGBA bytes. Turned in place a whole word at a time and without branches
// (the scale for alpha 255 leaves a colour as it is): twice as fast as bytes.
void straightenInPlace(std::vector<uint8_t>& pixels) {
    const std::array<uint32_t, 256>& scales = straightScales();
    uint8_t* pixel = pixels.data();
    for (size_t i = 0; i < pixels.size() / 4; ++i, pixel += 4) {
        uint32_t argb;
        std::memcpy(&argb, pixel, 4);
        const uint32_t alpha = argb >> 24;
        const uint32_t scale = scales[alpha];
        const uint32_t r = std::min<uint32_t>(255, (((argb >> 16) & 0xFF) * scale + 32768u) >> 16);
        const uint32_t g = std::min<uint32_t>(255, (((argb >> 8) & 0xFF) * scale + 32768u) >> 16);
        const uint32_t b = std::min<uint32_t>(255, ((argb & 0xFF) * scale + 32768u) >> 16);
        const uint32_t rgba = std::endian::native == std::endian::little ? r | g << 8 | b << 16 | alpha << 24
                                                                         : r << 24 | g << 16 | b << 8 | alpha;
        std::memcpy(pixel, &rgba, 4);
    }
}

void setError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

float PlotLayout::xOf(float seconds) const {
    return timeAxis.x + (seconds - windowStart) / (windowEnd - windowStart) * timeAxis.width;
}

PlotLayout layoutOf(const RidePlotData& data, int width, int height) {
    if (!validSize(width, height)) return {};
    return layoutFor(data, width, height, metricsFor(width, height));
}

std::vector<uint8_t> paintRidePlot(const RidePlotData& data, int width, int height) {
    if (!validSize(width, height)) return {};
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    if (!paintPixels(data, width, height, pixels.data())) return {};
    straightenInPlace(pixels);
    return pixels;
}

bool writeRidePlotPng(const RidePlotData& data, int width, int height, const std::string& path, std::string* error) {
    if (!validSize(width, height)) {
        setError(error, format("a ride chart of %d x %d px cannot be painted: each side must be %d to %d px", width,
                               height, kMinSide, kMaxSide));
        return false;
    }
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    if (!paintPixels(data, width, height, pixels.data())) {
        setError(error, "cannot paint the ride chart");
        return false;
    }
    const SurfacePtr surface(
        cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_ARGB32, width, height, width * 4));
    std::string png;
    const cairo_status_t status = cairo_surface_write_to_png_stream(surface.get(), &appendBytes, &png);
    if (status != CAIRO_STATUS_SUCCESS) {
        setError(error, std::string("cannot encode the ride chart: ") + cairo_status_to_string(status));
        return false;
    }
    std::string reason;
    if (!fs::replaceFile(path, png, &reason)) {
        const std::filesystem::path folder = std::filesystem::path(path).parent_path();
        if (!folder.empty() && !fs::directoryExists(folder.string())) {
            reason = "the folder " + folder.string() + " does not exist";
        }
        setError(error, "cannot write the ride chart " + path + ": " + reason);
        return false;
    }
    return true;
}

}  // namespace zr::plot
