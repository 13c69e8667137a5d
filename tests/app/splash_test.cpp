// The splash video on the headless platform's clock: which frame shows
// when, how long the sound is fed, and how every kind of bad file, damaged
// frame or impatient player ends it with nothing left open.
#include "app/splash.h"
#include "avi_writer.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "platform/headless/headless_platform.h"
#include "support/quiet_sound_library.h"
#include "support/recording_renderer.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace zr {
namespace {

// A sound library whose fed sound plays on the platform's virtual clock:
// buffers are heard one after the other from when they are queued.
class ClockedSoundLibrary final : public test::QuietSoundLibrary {
public:
    explicit ClockedSoundLibrary(Platform& clock) : clock_(clock) {}

    struct Buffer {
        uint32_t queuedMs;
        int32_t frames;
    };
    std::vector<Buffer> buffers;
    int32_t mostQueued = 0;
    int32_t opens = 0;
    int32_t closes = 0;
    uint32_t closedMs = 0;

    StreamHandle pcmOpen(int32_t samplesPerSecond, int32_t channels) override {
        rate_ = samplesPerSecond;
        channels_ = channels;
        ++opens;
        return 7;
    }
    int32_t pcmQueue(StreamHandle, const int16_t*, int32_t frames) override {
        const uint32_t now = clock_.milliseconds();
        buffers.push_back({now, frames});
        // Heard from when the previous one ends, or from now if the sound ran dry.
        const double begins = std::max(ends_.empty() ? 0.0 : ends_.back(), static_cast<double>(now));
        ends_.push_back(begins + frames * 1000.0 / rate_);
        mostQueued = std::max(mostQueued, static_cast<int32_t>(ends_.size()) - reported_);
        return 1;
    }
    int32_t pcmPlayed(StreamHandle) override {
        int32_t played = 0;
        while (reported_ < static_cast<int32_t>(ends_.size()) &&
               ends_[static_cast<size_t>(reported_)] <= clock_.milliseconds()) {
            ++reported_;
            ++played;
        }
        return played;
    }
    int32_t pcmClose(StreamHandle) override {
        ++closes;
        closedMs = clock_.milliseconds();
        return 1;
    }
    int64_t framesQueued() const {
        int64_t total = 0;
        for (const Buffer& b : buffers) total += b.frames;
        return total;
    }

private:
    Platform& clock_;
    int32_t rate_ = 1;
    int32_t channels_ = 1;
    std::vector<double> ends_;  // when each queued buffer has been heard, ms
    int32_t reported_ = 0;
};

constexpr int32_t kWidth = 16;
constexpr int32_t kHeight = 12;

// Frame n is a flat picture whose red says n.
uint8_t redOf(int32_t frame) {
    return static_cast<uint8_t>(20 + 5 * frame);
}

struct Fixture {
    int32_t frames = 40;
    uint32_t rate = 10;
    uint32_t scale = 1;
    bool sound = true;
    int32_t damagedFrame = -1;
    double soundSeconds = 4.0;
};

// Stereo 44.1 kHz: four seconds are more than sixteen 32 KiB buffers.
std::vector<uint8_t> videoBytes(const Fixture& f) {
    assetgen::AviContent content;
    content.video.width = kWidth;
    content.video.height = kHeight;
    content.video.rate = f.rate;
    content.video.scale = f.scale;
    for (int32_t i = 0; i < f.frames; ++i) {
        std::vector<uint8_t> rgb(static_cast<size_t>(kWidth * kHeight * 3));
        for (size_t p = 0; p < rgb.size(); p += 3) {
            rgb[p] = redOf(i);
            rgb[p + 1] = 90;
            rgb[p + 2] = 160;
        }
        content.video.frames.push_back(i == f.damagedFrame ? std::vector<uint8_t>(300, 0x5A)
                                                           : assetgen::encodeJpeg(rgb.data(), kWidth, kHeight, 2));
    }
    if (f.sound) {
        assetgen::AviAudio audio;
        audio.samplesPerSecond = 44100;
        audio.channels = 2;
        audio.samples.resize(static_cast<size_t>(f.soundSeconds * 44100) * 2);
        for (size_t i = 0; i < audio.samples.size(); ++i)
            audio.samples[i] = static_cast<int16_t>((i * 37) % 2000 - 1000);
        content.audio = audio;
    }
    return assetgen::aviBytes(content);
}

class SplashTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer_ = test::startOnRecordingRenderer(engine_, platform_);
        camera_ = std::make_unique<engine::Camera>(engine_, 800, 600, false);
    }

    std::string write(const Fixture& fixture, const std::string& name = "splash.avi") {
        const std::vector<uint8_t> bytes = videoBytes(fixture);
        test::writeFileBytes(folder_.file(name), std::string(bytes.begin(), bytes.end()));
        return folder_.file(name);
    }

    // Plays it, noting each frame shown and the red of the picture shown.
    SplashEnd play(const std::string& path, const std::function<void(int32_t)>& also = {}) {
        SplashTarget target{platform_, engine_, *camera_, &sound_, [&](int32_t frame) {
                                shown_.push_back(frame);
                                const engine::Quad& quad = renderer_->quads.back();
                                reds_.push_back(renderer_->textures.at(quad.texture).rgba[0]);
                                if (also) also(frame);
                            }};
        startMs_ = platform_.milliseconds();
        return playVideo(target, path);
    }

    HeadlessPlatform platform_{false};
    engine::Engine engine_;
    test::RecordingRenderer* renderer_ = nullptr;
    std::unique_ptr<engine::Camera> camera_;
    ClockedSoundLibrary sound_{platform_};
    test::TempFolder folder_;
    std::vector<int32_t> shown_;
    std::vector<int32_t> reds_;
    uint32_t startMs_ = 0;
};

TEST_F(SplashTest, FramesFollowTheClockToTheLastAndTheSoundIsFedAsLongAsThePicture) {
    const Fixture fixture;  // 40 frames at 10 per second
    ASSERT_EQ(play(write(fixture)), SplashEnd::Played);
    ASSERT_FALSE(shown_.empty());
    EXPECT_EQ(shown_.front(), 0);
    EXPECT_EQ(shown_.back(), fixture.frames - 1);
    EXPECT_TRUE(std::is_sorted(shown_.begin(), shown_.end()));
    EXPECT_EQ(std::adjacent_find(shown_.begin(), shown_.end()), shown_.end()) << "a frame drawn twice";
    for (size_t i = 0; i < shown_.size(); ++i) EXPECT_NEAR(reds_[i], redOf(shown_[i]), 6) << "frame " << shown_[i];
    // It ends when the clock reaches frame 40: four seconds.
    EXPECT_NEAR(static_cast<double>(platform_.milliseconds() - startMs_), 4000.0, 15.0);
    // Every frame of the picture stretched over the whole frame buffer.
    EXPECT_FLOAT_EQ(renderer_->quads.back().width, 800.0f);
    EXPECT_FLOAT_EQ(renderer_->quads.back().height, 600.0f);

    // All four seconds of sound went out, never more than sixteen 32 KiB
    // buffers at a time, the last of them while the picture still ran.
    EXPECT_EQ(sound_.framesQueued(), 4 * 44100);
    EXPECT_GT(sound_.buffers.size(), 16u);
    EXPECT_EQ(sound_.buffers.front().frames, SoundStreamer::kBufferBytes / 4);
    EXPECT_LE(sound_.mostQueued, SoundStreamer::kMaxBuffers);
    EXPECT_LT(sound_.buffers.back().queuedMs - startMs_, 4000u);
    EXPECT_EQ(sound_.opens, 1);
    EXPECT_EQ(sound_.closes, 1);
    EXPECT_TRUE(renderer_->textures.empty()) << "the frame's texture is given back";
}

TEST_F(SplashTest, FilesItCannotPlayAreSkippedWithoutAPicture) {
    struct Case {
        const char* name;
        Fixture fixture;
        bool missing = false;
    };
    const Case cases[] = {
        {"missing file", {}, true},
        {"no sound", {.sound = false}},
        {"damaged first frame", {.damagedFrame = 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shown_.clear();
        const std::string path = c.missing ? folder_.file("none.avi") : write(c.fixture, "bad.avi");
        EXPECT_EQ(play(path), SplashEnd::Failed);
        EXPECT_TRUE(shown_.empty());
        EXPECT_TRUE(renderer_->textures.empty());
        EXPECT_EQ(sound_.opens, sound_.closes);
        EXPECT_EQ(platform_.milliseconds(), startMs_) << "refused at once";
    }
    test::writeFileBytes(folder_.file("junk.avi"), std::string(5000, 'x'));
    EXPECT_EQ(play(folder_.file("junk.avi")), SplashEnd::Failed);
}

TEST_F(SplashTest, AFrameRateOrScaleOfZeroStillEnds) {
    // The file's reader takes the main header's frame period instead, or 25
    // frames a second when that is 0 too (as here): never a division by 0,
    // never a video that does not end.
    for (const Fixture fixture : {Fixture{.rate = 0}, Fixture{.scale = 0}}) {
        shown_.clear();
        EXPECT_EQ(play(write(fixture)), SplashEnd::Played);
        ASSERT_FALSE(shown_.empty());
        EXPECT_EQ(shown_.back(), fixture.frames - 1);
        EXPECT_NEAR(static_cast<double>(platform_.milliseconds() - startMs_), 1600.0, 15.0);
    }
}

TEST_F(SplashTest, ADamagedFrameEndsItAtOnceWithTheSoundStopped) {
    Fixture fixture;
    fixture.damagedFrame = 20;
    EXPECT_EQ(play(write(fixture)), SplashEnd::Failed);
    ASSERT_FALSE(shown_.empty());
    EXPECT_EQ(shown_.back(), 19);
    EXPECT_LT(platform_.milliseconds() - startMs_, 2100u);
    EXPECT_EQ(sound_.opens, 1);
    EXPECT_EQ(sound_.closes, 1);
    EXPECT_LT(sound_.closedMs - startMs_, 2100u);
    EXPECT_TRUE(renderer_->textures.empty());
}

TEST_F(SplashTest, EscapeSpaceOrAClickSkipsTheRest) {
    const std::string path = write(Fixture{});
    const std::function<void()> presses[] = {
        [&] { platform_.queueKey(1, true); },   // Escape
        [&] { platform_.queueKey(57, true); },  // Space
        [&] { platform_.queueButton(MouseButton::Left, true); },
    };
    for (const auto& press : presses) {
        shown_.clear();
        const uint32_t closesBefore = static_cast<uint32_t>(sound_.closes);
        EXPECT_EQ(play(path,
                       [&](int32_t frame) {
                           if (frame == 10) press();
                       }),
                  SplashEnd::Skipped);
        EXPECT_EQ(shown_.back(), 10);
        EXPECT_EQ(static_cast<uint32_t>(sound_.closes), closesBefore + 1);
    }
    // Other keys and releases are not a skip.
    shown_.clear();
    EXPECT_EQ(play(path,
                   [&](int32_t frame) {
                       if (frame == 10) {
                           platform_.queueKey(30, true);
                           platform_.queueKey(1, false);
                       }
                   }),
              SplashEnd::Played);
}

TEST_F(SplashTest, WithoutASoundOutputThePictureStillPlays) {
    SplashTarget target{platform_, engine_, *camera_, nullptr, [&](int32_t frame) { shown_.push_back(frame); }};
    EXPECT_EQ(playVideo(target, write(Fixture{})), SplashEnd::Played);
    EXPECT_EQ(shown_.back(), 39);
}

}  // namespace
}  // namespace zr
