// The start-up splash: over the title screen's sunny park, a four-car train
// rides a red rail that swoops in under the lettering, and each letter of
// "Zephyrail" springs up out of the train as it passes; a glint runs over the
// finished logo, which then holds still so the cut to the game is calm. The
// sound follows the same timeline: rail rumble, a whoosh rising with the
// train, a ping per letter and a bright chord as the logo completes.
// Leans on the shared scenery, title lettering and coaster-track painters,
// the sound synth, and the AVI writer.
#include "splash_video.h"

#include "avi_writer.h"
#include "canvas.h"
#include "coaster_track.h"
#include "font_library.h"
#include "scenery.h"
#include "sound_synth.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace assetgen {
namespace {

constexpr const char* kFile = "images/splash.avi";  // relative to the data folder
constexpr int kWidth = 640;                         // pixels; the game stretches the video to its window
constexpr int kHeight = 480;
constexpr int kFramesPerSecond = 15;
constexpr int kFrames = 60;
constexpr double kSeconds = static_cast<double>(kFrames) / kFramesPerSecond;
constexpr int kJpegQuality = 3;  // qscale: keeps the lettering's edges clean, about 2 MB in all
// Each frame averages renders spread over a third of a frame's time, so the
// train blurs along its path instead of jumping from frame to frame.
constexpr int kSubframes = 4;
constexpr double kShutterSeconds = 0.35 / kFramesPerSecond;

constexpr double kFadeInSeconds = 0.35;        // from black
constexpr double kTrainStartDistance = 110.0;  // pixels along the track to the front at the start, off screen
constexpr double kTrainSpeed = 270.0;          // pixels per second along the track at the start
constexpr double kTrainAcceleration = 60.0;    // pixels per second, per second: gathering pace
constexpr double kPopSeconds = 0.36;           // a letter's spring from the train to its place
constexpr double kSparkleSeconds = 0.6;
constexpr double kGlintDelay = 0.3;  // after the last letter lands
constexpr double kGlintSeconds = 0.5;

constexpr std::string_view kWord = "Zephyrail";
// The title screen's lettering, scaled to the video's width.
constexpr TitleStyle kLettering{
    FontStyle::SansBold, 86.0, hexColour(0xFFFFFF), hexColour(0xFFD84A), hexColour(0x1C3F86), 4.3, 5.0, 0.3, 1.7};
constexpr double kBaselineY = 196.0;

constexpr TrackLook kRails{hexColour(0xE0322E), hexColour(0x8E2A2A), 4.0, 5.0, 7.0};
constexpr SupportLook kSupports{hexColour(0x3C6FA8), 3.0, 26.0, 0.0};
constexpr TrainLook kTrain{4, 28.0, hexColour(0xFFC928), hexColour(0xB5531A), hexColour(0x5A3A2A)};

const Ridge kFarHills{318.0, 12.0, 430.0, 0.9, 6.0, 160.0, 2.1};
const Ridge kNearHills{352.0, 6.0, 520.0, 2.4, 3.0, 140.0, 0.4};
const Ridge kMeadow{404.0, 8.0, 760.0, 4.0, 3.0, 220.0, 1.0};

double clamp01(double x)
{
    return std::clamp(x, 0.0, 1.0);
}

// 0 -> 1 with a little overshoot past 1 before settling, like a spring.
double springOut(double x)
{
    constexpr double kOvershoot = 1.2;
    const double u = clamp01(x) - 1.0;
    return 1.0 + u * u * ((kOvershoot + 1.0) * u + kOvershoot);
}

double easeOut(double x)
{
    const double u = 1.0 - clamp01(x);
    return 1.0 - u * u * u;
}

// The rail climbs out of the meadow on the left, dips gently under the
// lettering and sweeps up and away past its right end.
CoasterTrack splashTrack()
{
    CoasterTrack track({-150.0, 380.0});
    track.curveTo({-70.0, 380.0}, {-10.0, 262.0}, {60.0, 256.0});
    track.curveTo({160.0, 248.0}, {220.0, 290.0}, {320.0, 290.0});
    track.curveTo({420.0, 290.0}, {480.0, 256.0}, {560.0, 246.0});
    track.curveTo({620.0, 238.0}, {650.0, 190.0}, {700.0, 120.0});
    track.lineTo({800.0, -20.0});
    return track;
}

struct Letter {
    std::string glyph;
    double centreX;
    Point springFrom;  // just above the train's nose as it passes under the letter
    double popTime;    // seconds: when it starts to spring up
};

// What the pictures and the sound share: the track, when the train is where,
// and when each letter appears.
struct Timeline {
    CoasterTrack track = splashTrack();
    std::vector<Letter> letters;
    double completeTime = 0.0;  // the last letter has landed

    double trainFront(double seconds) const
    {
        return kTrainStartDistance + kTrainSpeed * seconds + 0.5 * kTrainAcceleration * seconds * seconds;
    }
};

Timeline makeTimeline(const Canvas& canvas)
{
    Timeline timeline;
    canvas.setFont(kLettering.font, kLettering.size);
    double x = kWidth / 2.0 - canvas.spacedTextWidth(kWord, kLettering.spacing) / 2.0;
    for (const char c : kWord) {
        const std::string glyph(1, c);
        const double width = canvas.textWidth(glyph);
        timeline.letters.push_back({glyph, x + width / 2.0, {}, 0.0});
        x += width + kLettering.spacing;
    }
    // A letter springs up as the train's front passes under its centre.
    constexpr double kStep = 0.001;
    size_t next = 0;
    for (double t = 0.0; t < kSeconds && next < timeline.letters.size(); t += kStep) {
        const Point front = timeline.track.pointAt(timeline.trainFront(t));
        for (; next < timeline.letters.size() && front.x >= timeline.letters[next].centreX; ++next) {
            timeline.letters[next].popTime = t;
            timeline.letters[next].springFrom = {front.x, front.y - 8.0};
        }
    }
    timeline.completeTime = timeline.letters.back().popTime + kPopSeconds;
    return timeline;
}

// --- Pictures ---

void paintBackdrop(const Canvas& canvas, const Timeline& timeline)
{
    cairo_t* cr = canvas.cr();
    fillVerticalGradient(canvas, 0.0, 380.0,
                         {{0.0, hexColour(0x2F7FD6)}, {0.55, hexColour(0x7DBDF0)}, {1.0, hexColour(0xD4EEFA)}});
    drawSun(cr, 590.0, 58.0, 22.0, hexColour(0xFFF6C8), hexColour(0xFFE27A));
    drawCloud(cr, 24.0, 92.0, 0.7, 0.9);
    drawCloud(cr, 470.0, 300.0, 0.6, 0.85);
    drawCloud(cr, 190.0, 318.0, 0.45, 0.75);
    fillBelowRidge(canvas, kFarHills, {{0.0, hexColour(0x9CC7A4)}, {0.3, hexColour(0x84B58D)}});
    constexpr double kFarTrees[] = {104.0, 122.0, 418.0, 436.0, 452.0};
    for (const double x : kFarTrees) {
        drawTree(cr, x, kFarHills.yAt(x) + 4.0, 20.0, hexColour(0x5E9A6A), hexColour(0x6B5A48), 0.4);
    }
    fillBelowRidge(canvas, kNearHills, {{0.0, hexColour(0x78C35C)}, {0.25, hexColour(0x5DAE4A)}});
    const auto groundAt = [](double x) { return kNearHills.yAt(x) + 6.0; };
    drawSupports(cr, timeline.track, groundAt, kSupports);
    drawRails(cr, timeline.track, kRails);
    fillBelowRidge(canvas, kMeadow,
                   {{0.0, hexColour(0x86CF5E)}, {0.45, hexColour(0x6ABB4C)}, {1.0, hexColour(0x4C9C3C)}});
    drawTree(cr, 30.0, 484.0, 120.0, hexColour(0x2F8A3A), hexColour(0x6B4A2E), 0.6);
    drawTree(cr, 612.0, 480.0, 128.0, hexColour(0x2F8A3A), hexColour(0x6B4A2E), 0.6);
}

// A letter on its way from the train to its place: it grows out of the rail
// below it, overshoots a little and settles; faint while it is small.
void paintLetter(const Canvas& canvas, const Letter& letter, double seconds)
{
    const double progress = (seconds - letter.popTime) / kPopSeconds;
    if (progress <= 0.0) {
        return;
    }
    cairo_t* cr = canvas.cr();
    const double scale = springOut(progress);
    const Point from = letter.springFrom;
    cairo_save(cr);
    cairo_translate(cr, from.x + (letter.centreX - from.x) * easeOut(progress), from.y);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -letter.centreX, -from.y);
    const double opacity = clamp01(progress * 3.0);
    if (opacity < 1.0) {
        cairo_push_group(cr);
    }
    drawTitle(canvas, letter.glyph, letter.centreX, kBaselineY, kLettering);
    if (opacity < 1.0) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, opacity);
    }
    cairo_restore(cr);
}

// A four-pointed twinkle of the given radius.
void sparklePath(cairo_t* cr, Point centre, double radius)
{
    const double waist = radius * 0.28;
    cairo_move_to(cr, centre.x, centre.y - radius);
    cairo_line_to(cr, centre.x + waist, centre.y - waist);
    cairo_line_to(cr, centre.x + radius, centre.y);
    cairo_line_to(cr, centre.x + waist, centre.y + waist);
    cairo_line_to(cr, centre.x, centre.y + radius);
    cairo_line_to(cr, centre.x - waist, centre.y + waist);
    cairo_line_to(cr, centre.x - radius, centre.y);
    cairo_line_to(cr, centre.x - waist, centre.y - waist);
    cairo_close_path(cr);
}

// Twinkles thrown up from where a letter left the train, fading as they fly.
void paintSparkles(cairo_t* cr, const Letter& letter, int index, double seconds)
{
    const double age = (seconds - letter.popTime) / kSparkleSeconds;
    if (age <= 0.0 || age >= 1.0) {
        return;
    }
    constexpr int kSparks = 6;
    const double reach = 26.0 + 40.0 * easeOut(age);
    for (int i = 0; i < kSparks; ++i) {
        // Fanned over the upper half, turned a little per letter so no two bursts match.
        const double angle = std::numbers::pi * (1.08 + 0.84 * (i + 0.5) / kSparks) + 0.23 * index;
        const double spread = reach * (0.75 + 0.25 * ((i * 7 + index * 3) % 4) / 3.0);
        const Point at{letter.springFrom.x + spread * std::cos(angle), letter.springFrom.y + spread * std::sin(angle)};
        sparklePath(cr, at, 7.0 * (1.0 - age) + 1.5);
        setColour(cr, i % 2 == 0 ? hexColour(0xFFF6C8) : hexColour(0xFFD84A), 1.0 - age * age);
        cairo_fill(cr);
    }
}

// A soft diagonal shine crossing the finished lettering once.
void paintGlint(const Canvas& canvas, const Timeline& timeline, double seconds)
{
    const double progress = (seconds - timeline.completeTime - kGlintDelay) / kGlintSeconds;
    if (progress <= 0.0 || progress >= 1.0) {
        return;
    }
    cairo_t* cr = canvas.cr();
    canvas.setFont(kLettering.font, kLettering.size);
    const double width = canvas.spacedTextWidth(kWord, kLettering.spacing);
    const double left = kWidth / 2.0 - width / 2.0;
    const double x = left - 80.0 + (width + 160.0) * progress;
    cairo_save(cr);
    cairo_new_path(cr);
    canvas.spacedTextPath(kWord, left, kBaselineY, kLettering.spacing);
    cairo_clip(cr);
    CairoPatternPtr shine(cairo_pattern_create_linear(x - 24.0, kBaselineY, x + 24.0, kBaselineY - 48.0));
    cairo_pattern_add_color_stop_rgba(shine.get(), 0.0, 1.0, 1.0, 1.0, 0.0);
    cairo_pattern_add_color_stop_rgba(shine.get(), 0.5, 1.0, 1.0, 1.0, 0.9);
    cairo_pattern_add_color_stop_rgba(shine.get(), 1.0, 1.0, 1.0, 1.0, 0.0);
    cairo_set_source(cr, shine.get());
    cairo_paint(cr);
    cairo_restore(cr);
}

void paintFrame(const Canvas& canvas, const Canvas& backdrop, const Timeline& timeline, double seconds)
{
    cairo_t* cr = canvas.cr();
    cairo_set_source_surface(cr, cairo_get_target(backdrop.cr()), 0.0, 0.0);
    cairo_paint(cr);
    for (const auto& letter : timeline.letters) {
        paintLetter(canvas, letter, seconds);
    }
    drawTrain(cr, timeline.track, timeline.trainFront(seconds), kTrain);
    for (size_t i = 0; i < timeline.letters.size(); ++i) {
        paintSparkles(cr, timeline.letters[i], static_cast<int>(i), seconds);
    }
    paintGlint(canvas, timeline, seconds);
    const double dark = 1.0 - clamp01(seconds / kFadeInSeconds);
    if (dark > 0.0) {
        setColour(cr, hexColour(0x000000), dark * dark);
        cairo_paint(cr);
    }
}

// Adds the canvas's pixels to running RGB sums.
void accumulate(const Canvas& canvas, std::vector<uint32_t>& sums)
{
    cairo_surface_t* surface = cairo_get_target(canvas.cr());
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < kHeight; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < kWidth; ++x) {
            uint32_t* sum = &sums[(static_cast<size_t>(y) * kWidth + x) * 3];
            sum[0] += (row[x] >> 16) & 0xFFu;
            sum[1] += (row[x] >> 8) & 0xFFu;
            sum[2] += row[x] & 0xFFu;
        }
    }
}

// Frame `frame` as RGB bytes, blurred over the shutter time.
std::vector<uint8_t> renderFrame(const Canvas& canvas, const Canvas& backdrop, const Timeline& timeline, int frame)
{
    std::vector<uint32_t> sums(static_cast<size_t>(kWidth) * kHeight * 3, 0);
    for (int sub = 0; sub < kSubframes; ++sub) {
        const double seconds = (frame + 0.0) / kFramesPerSecond + kShutterSeconds * sub / kSubframes;
        paintFrame(canvas, backdrop, timeline, seconds);
        accumulate(canvas, sums);
    }
    std::vector<uint8_t> rgb(sums.size());
    std::transform(sums.begin(), sums.end(), rgb.begin(),
                   [](uint32_t sum) { return static_cast<uint8_t>((sum + kSubframes / 2) / kSubframes); });
    return rgb;
}

// --- Sound ---

// Noise for the whole sting; each user filters its own copy.
Signal noise(uint64_t seed, size_t samples)
{
    NoiseSource rng(seed);
    Signal out(samples);
    for (double& x : out) {
        x = rng.next();
    }
    return out;
}

// Multiplies signal by a level that rises from 0 at `from` to 1 at `peak`
// and falls back to 0 at `to` (seconds), smoothly.
void shapeSwell(Signal& signal, double from, double peak, double to)
{
    for (size_t i = 0; i < signal.size(); ++i) {
        const double t = static_cast<double>(i) / kSoundRate;
        const double x = t < peak ? (t - from) / (peak - from) : (to - t) / (to - peak);
        const double level = clamp01(x);
        signal[i] *= level * level * (3.0 - 2.0 * level);
    }
}

// Rumble of wheels on the rail while the train is in view, and a whoosh made
// of noise bands that take over from each other upwards as it speeds past.
void addTrainSound(Signal& sting, const Timeline& timeline)
{
    const double enter = timeline.letters.front().popTime - 0.45;
    const double leave = timeline.completeTime + 0.4;
    Signal rumble = noise(0x5B1A'54A7ull, sting.size());
    lowPassLooped(rumble, 160.0);
    lowPassLooped(rumble, 160.0);
    normalise(rumble, 1.0);
    shapeSwell(rumble, enter, enter + 0.5, leave);
    mixInto(sting, rumble, 0.30);

    constexpr double kBands[] = {350.0, 700.0, 1400.0, 2800.0, 5200.0};
    const double span = leave - enter;
    for (size_t band = 0; band < std::size(kBands); ++band) {
        Signal whoosh = noise(0xA11C'E000ull + band, sting.size());
        bandPassLooped(whoosh, kBands[band], 2.5);
        normalise(whoosh, 1.0);
        const double peak = enter + span * (0.25 + 0.6 * band / (std::size(kBands) - 1.0));
        shapeSwell(whoosh, peak - 0.55, peak, peak + 0.45);
        mixInto(sting, whoosh, 0.16 - 0.015 * band);
    }
}

// A ping per letter, up a major pentatonic scale, as each one springs up.
void addLetterPings(Signal& sting, const Timeline& timeline)
{
    constexpr int kScale[] = {72, 74, 76, 79, 81, 84, 86, 88, 91};  // C5 D5 E5 G5 A5 C6 D6 E6 G6
    const Wavetable bell({1.0, 0.0, 0.35, 0.0, 0.12});
    const Envelope strike{0.004, 0.12, 0.0, 0.1};
    for (size_t i = 0; i < timeline.letters.size(); ++i) {
        const double hz = noteHz(kScale[std::min(i, std::size(kScale) - 1)]);
        const double at = timeline.letters[i].popTime + 0.05;
        addNote(sting, {at, 0.1, hz, 0.11}, bell, strike);
        addRing(sting, at, hz * 2.0, 0.03, 0.18);
    }
}

// The logo's chord: C major spread over two octaves, bright and swelling a
// little, with bell tones on top, ringing into the fade at the end.
void addCompletionChord(Signal& sting, const Timeline& timeline)
{
    const double at = timeline.completeTime - 0.12;
    const Wavetable brass({1.0, 0.55, 0.35, 0.22, 0.12, 0.06});
    const Envelope swell{0.03, 0.5, 0.55, 0.35};
    const Vibrato shimmer{5.5, 0.004, 0.3};
    constexpr int kChord[] = {48, 60, 64, 67, 72, 76, 79};  // C3 C4 E4 G4 C5 E5 G5
    const double hold = kSeconds - at - 0.5;
    for (const int note : kChord) {
        addNote(sting, {at, hold, noteHz(note), note < 60 ? 0.12 : 0.075}, brass, swell, shimmer);
    }
    addRing(sting, at, noteHz(96), 0.05, 0.5);         // C7
    addRing(sting, at + 0.08, noteHz(91), 0.04, 0.6);  // G6
}

// The sting as 16-bit samples, exactly as long as the pictures.
std::vector<int16_t> synthesiseSting(const Timeline& timeline)
{
    // Worked on a longer signal so the synth's wrap-around tails and echoes
    // die away in the part that is cut off instead of coming round to the start.
    Signal sting(static_cast<size_t>(samplesFor(kSeconds + 3.0)), 0.0);
    addTrainSound(sting, timeline);
    addLetterPings(sting, timeline);
    addCompletionChord(sting, timeline);
    echoLooped(sting, 0.11, 0.25, 0.18);
    sting.resize(static_cast<size_t>(samplesFor(kSeconds)));
    normalise(sting, 0.5);  // about -6 dB: well clear of clipping
    fadeEnds(sting, 0.02, 0.7);
    std::vector<int16_t> pcm(sting.size());
    std::transform(sting.begin(), sting.end(), pcm.begin(),
                   [](double x) { return static_cast<int16_t>(std::lround(std::clamp(x, -1.0, 1.0) * 32767.0)); });
    return pcm;
}

// --- The file ---

bool splashContent(const FontLibrary& fonts, AviContent& content, AssetLog& log)
{
    const Canvas canvas(kWidth, kHeight, Opacity::Opaque, fonts);
    const Canvas backdrop(kWidth, kHeight, Opacity::Opaque, fonts);
    const Timeline timeline = makeTimeline(canvas);
    paintBackdrop(backdrop, timeline);
    content.video = {kWidth, kHeight, 1, kFramesPerSecond, {}};
    for (int frame = 0; frame < kFrames; ++frame) {
        const auto rgb = renderFrame(canvas, backdrop, timeline, frame);
        content.video.frames.push_back(encodeJpeg(rgb.data(), kWidth, kHeight, kJpegQuality));
        if (content.video.frames.back().empty()) {
            return log.fail({"cannot encode frame ", std::to_string(frame), " of '", kFile, "' as JPEG"});
        }
    }
    if (cairo_status(canvas.cr()) != CAIRO_STATUS_SUCCESS) {
        return log.fail({"drawing '", kFile, "' failed: ", cairo_status_to_string(cairo_status(canvas.cr()))});
    }
    content.audio = AviAudio{static_cast<uint32_t>(kSoundRate), 1, synthesiseSting(timeline)};
    return true;
}

} // namespace

bool writeSplashVideo(const std::filesystem::path& outDir, AssetLog& log)
{
    std::string error;
    const auto fonts = FontLibrary::load(error);
    if (!fonts) {
        return log.fail({error});
    }
    AviContent content;
    if (!splashContent(*fonts, content, log)) {
        return false;
    }
    const std::filesystem::path file = outDir / kFile;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        return log.fail({"cannot create folder '", file.parent_path().string(), "': ", ec.message()});
    }
    const auto bytes = aviBytes(content);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        return log.fail({"cannot write '", file.string(), "'"});
    }
    ++log.filesWritten;
    return true;
}

} // namespace assetgen
