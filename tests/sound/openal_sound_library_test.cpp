// The OpenAL sound library, checked on what it actually mixes: the loopback
// output renders on demand, so every sample of the mix can be inspected.
// Runs without a sound card (and with ALSOFT_DRIVERS=null).
#include "platform/sound_library.h"
#include "sound/sound_bank.h"
#include "support/temp_folder.h"
#include "test_wav.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zr {
namespace {

// Mix rate given to every library's init and the rate most test WAVs are written at, so one file
// frame is one mix frame there; toneHz also uses it to turn crossings per frame into hertz.
constexpr int32_t kRate = 44100;
// render asks for whole blocks of this size, so it renders at least the frames requested, rounded
// up: render(library, 2205 + 512) runs 6 blocks, which is 3072 frames.
constexpr int32_t kBlockFrames = 512;  // one "game frame" of mixing between updates

// The rendered output split into its two sides. Index n is frame n counted from the start of that
// one render call.
struct Mix {
    std::vector<float> left;
    std::vector<float> right;
};

// Renders `frames` frames in blocks, pumping after each block as the game
// does once per frame: through the bank when there is one.
Mix render(SoundLibrary& library, int32_t frames, sound::SoundBank* bank = nullptr) {
    Mix mix;
    // One block of interleaved stereo, left at even indices and right at odd ones, hence twice the
    // frame count.
    std::vector<float> block(2 * static_cast<size_t>(kBlockFrames));
    for (int32_t done = 0; done < frames; done += kBlockFrames) {
        // The loopback library reports 1 for a rendered block; the no-device test shows renderMix
        // returning 0 there, so this also catches a library that rendered nothing.
        EXPECT_EQ(library.renderMix(block.data(), kBlockFrames), 1);
        for (size_t i = 0; i < block.size(); i += 2) {
            mix.left.push_back(block[i]);
            mix.right.push_back(block[i + 1]);
        }
        // Pumps once per block, after rendering, as a game would once per frame. When a bank is
        // given its update is used instead of the library's, since the bank sits between the game
        // and the library.
        bank != nullptr ? bank->update() : library.update();
    }
    return mix;
}

// Root mean square over [from, from + count). Nothing checks the range against the signal's size,
// and a count of 0 divides by zero. A steady 0.5 gives 0.5; a sine of amplitude 0.5 gives about
// 0.354.
double rms(const std::vector<float>& signal, size_t from, size_t count) {
    double sum = 0.0;
    for (size_t i = from; i < from + count; ++i) {
        sum += static_cast<double>(signal[i]) * signal[i];
    }
    return std::sqrt(sum / static_cast<double>(count));
}

// Rising zero crossings per second of a tone.
double toneHz(const std::vector<float>& signal, size_t from, size_t count) {
    // A crossing counts where one sample is negative and the next is zero or above. So each cycle
    // of a sine counts once.
    int32_t crossings = 0;
    for (size_t i = from + 1; i < from + count; ++i) {
        crossings += signal[i - 1] < 0.0f && signal[i] >= 0.0f;
    }
    // Crossings per frame times the rate. For example, 220 crossings over 22050 frames gives 220 ×
    // 44100 / 22050 = 440 Hz. The first frame in the range has no predecessor, so the result can
    // fall slightly low; callers allow 10 Hz either way.
    return crossings * static_cast<double>(kRate) / static_cast<double>(count);
}

// Loopback output renders only when renderMix is called, with no sound card. The library is
// returned without init; tests that use it directly call init themselves.
std::unique_ptr<SoundLibrary> loopbackLibrary() {
    OpenAlOptions options;
    options.output = SoundOutput::kLoopback;
    return createOpenAlSoundLibrary(options);
}

// The folder is entered, so relative paths such as ./data/music resolve inside an empty folder for
// the whole test.
class OpenAlLibraryTest : public testing::Test {
protected:
    // The effects' ./data/music files are not in this empty folder: silence.
    test::TempFolder folder{true};
};

// The mix must match the file sample for sample across three passes, including at each seam where
// the last frame leads back to frame 0.
TEST_F(OpenAlLibraryTest, MusicStartsAgainFromItsFirstFrameRightAfterItsLast) {
    struct Case {
        const char* name;
        int32_t frames;
    };
    // Shorter than one streamed chunk, and longer than the whole queue.
    const Case cases[] = {{"short", 11025}, {"long", 100000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto signal = test::distinctSignal(c.frames, kRate);
        const std::string path = folder.file(std::string(c.name) + ".wav");
        ASSERT_TRUE(test::writeMonoWav(path, signal, kRate));
        float frameSeconds = 0.0f;
        sound::SoundBank bank(loopbackLibrary(), &frameSeconds);
        bank.playMusic(path);
        ASSERT_NE(bank.stream(), kNoStream);

        const auto length = static_cast<size_t>(c.frames);
        // Three full passes plus two blocks of slack. For "short", 3 × 11025 + 1024 = 34099
        // frames, rounded up to 67 blocks, which is 34304 frames.
        const Mix mix = render(bank.library(), static_cast<int32_t>(3 * length) + 2 * kBlockFrames, &bank);
        // The mix is the file scaled by the centred pan, over and over from frame 0.
        const double gain = rms(mix.left, 0, length) / rms(signal, 0, length);
        EXPECT_GT(gain, 0.3);
        double worst = 0.0;
        for (size_t n = 0; n < 3 * length; ++n) {
            // Uses n % length, so a missing or repeated frame at a seam shifts every later frame
            // out of step and pushes the error past 0.01.
            worst = std::max(worst, std::abs(mix.left[n] - gain * signal[n % length]));
            // With a centred pan, the two sides must carry the same signal.
            worst = std::max(worst, std::abs(static_cast<double>(mix.right[n] - mix.left[n])));
        }
        EXPECT_LT(worst, 0.01);
        // Still playing after three passes: the music does not stop at its end.
        EXPECT_EQ(bank.library().isPlaying(bank.channel()), 1);
    }
}

TEST_F(OpenAlLibraryTest, MusicIsReadFromItsFileAsItPlays) {
    // Four seconds of tone, of which only the first two are still there by the
    // time the stream gets to them (it keeps about 1.5 s queued): a stream
    // holding the whole file would play on.
    const std::string path = folder.file("music.wav");
    // 4 × 441 cycles over four seconds at kRate is a 441 Hz tone at amplitude 0.5.
    ASSERT_TRUE(test::writeMonoWav(path, test::loopedSine(4 * kRate, 4 * 441, 0.5f), kRate));
    float frameSeconds = 0.0f;
    sound::SoundBank bank(loopbackLibrary(), &frameSeconds);
    bank.playMusic(path);
    // The file is changed after playMusic has opened it. Frames from the two-second mark on become
    // silence, so only a stream still reading the file will play that silence.
    ASSERT_TRUE(test::silenceFramesFrom(path, 2 * kRate));

    const Mix mix = render(bank.library(), 7 * kRate / 2, &bank);
    // Three and a half seconds are rendered. The first second must carry the tone: a sine of
    // amplitude 0.5 has an RMS near 0.35 before panning.
    EXPECT_GT(rms(mix.left, 0, kRate), 0.2);
    // The second measured starts one block past the two-second mark as a margin, and ends at 3 s +
    // 512 frames, still inside the render.
    EXPECT_LT(rms(mix.left, 2 * kRate + kBlockFrames, kRate), 1e-4);
}

TEST_F(OpenAlLibraryTest, StoppedMusicFallsSilentAndFreesItsChannel) {
    const std::string path = folder.file("music.wav");
    ASSERT_TRUE(test::writeMonoWav(path, test::loopedSine(22050, 441, 0.5f), kRate));
    auto library = loopbackLibrary();
    library->init(kRate, 1);
    const StreamHandle stream = library->streamOpen(path);
    const int32_t channel = library->streamPlay(stream);
    ASSERT_NE(channel, kNoChannel);
    render(*library, 4096);
    EXPECT_EQ(library->streamStop(stream), 1);
    EXPECT_EQ(library->isPlaying(channel), 0);
    // Exactly zero: with the stream stopped, nothing else is left in the mix.
    EXPECT_EQ(rms(render(*library, 4096).left, 0, 4096), 0.0);
    EXPECT_NE(library->streamPlay(stream), kNoChannel);  // the only channel is free again
    EXPECT_EQ(library->streamClose(stream), 1);
}

TEST_F(OpenAlLibraryTest, OneShotSamplesEndAndTheirOldChannelHandleGoesStale) {
    const std::string path = folder.file("click.wav");
    // 2205 frames is 50 ms at kRate.
    ASSERT_TRUE(test::writeMonoWav(path, test::loopedSine(2205, 50, 0.5f), kRate));
    auto library = loopbackLibrary();
    library->init(kRate, 1);
    // The second argument is 0 here; the looped-sample tests pass 1.
    const SampleHandle sample = library->sampleLoad(path, 0);
    ASSERT_NE(sample, kNoSample);

    const int32_t first = library->playSound(sample);
    ASSERT_NE(first, kNoChannel);
    EXPECT_EQ(library->isPlaying(first), 1);
    EXPECT_EQ(library->playSound(sample), kNoChannel);  // the one channel is busy
    // Renders 3072 frames, past the click's 2205, with an update after each block.
    render(*library, 2205 + kBlockFrames);
    EXPECT_EQ(library->isPlaying(first), 0);

    const int32_t second = library->playSound(sample);
    ASSERT_NE(second, kNoChannel);
    // Even with one channel, the new handle differs from the old one. So the stale handle reads as
    // not playing, and stopSound(first) returns 0 without touching the new sound.
    EXPECT_NE(second, first);
    EXPECT_EQ(library->isPlaying(first), 0);
    EXPECT_EQ(library->stopSound(first), 0);  // cannot stop the new sound
    EXPECT_EQ(library->isPlaying(second), 1);
    // Freeing the sample also ends the sound that is playing it.
    EXPECT_EQ(library->sampleFree(sample), 1);
    EXPECT_EQ(library->isPlaying(second), 0);
}

TEST_F(OpenAlLibraryTest, LoopedSamplesRepeatAtTheFrequencySet) {
    const std::string path = folder.file("hum.wav");
    // 441 Hz at a native rate of 22050 Hz, 44 whole cycles.
    ASSERT_TRUE(test::writeMonoWav(path, test::loopedSine(2200, 44, 0.5f), 22050));
    auto library = loopbackLibrary();
    library->init(kRate, 4);
    const int32_t channel = library->playSound(library->sampleLoad(path, 1));
    ASSERT_NE(channel, kNoChannel);

    // 22050 frames, rounded up to 44 blocks; toneHz then counts over the whole rendered length.
    const Mix native = render(*library, kRate / 2);
    EXPECT_NEAR(toneHz(native.left, 0, native.left.size()), 441.0, 10.0);
    // 44100 is twice the file's rate, so the same cycles play in half the time, at 882 Hz.
    EXPECT_EQ(library->setFrequency(channel, 44100), 1);
    const Mix doubled = render(*library, kRate / 2);
    EXPECT_NEAR(toneHz(doubled.left, 0, doubled.left.size()), 882.0, 10.0);
    EXPECT_EQ(library->isPlaying(channel), 1);
    // The last 4096 frames are still loud, so the loop keeps going after the rate change.
    EXPECT_GT(rms(doubled.left, doubled.left.size() - 4096, 4096), 0.1);
}

TEST_F(OpenAlLibraryTest, VolumePanAndEffectsMasterShapeTheMix) {
    const std::string path = folder.file("tone.wav");
    // 100 cycles in 4410 frames at 44100 Hz is a 1000 Hz tone.
    ASSERT_TRUE(test::writeMonoWav(path, test::loopedSine(4410, 100, 0.5f), kRate));
    auto library = loopbackLibrary();
    library->init(kRate, 4);
    const int32_t channel = library->playSound(library->sampleLoad(path, 1));
    auto level = [&] {
        // The first 2048 frames are thrown away. Only the next 8192 are measured.
        render(*library, 2048);  // let the gain ramp settle
        const Mix mix = render(*library, 8192);
        return std::pair{rms(mix.left, 0, 8192), rms(mix.right, 0, 8192)};
    };
    const auto full = level();
    // The default pan is centred: both sides within 1% of each other.
    EXPECT_NEAR(full.first, full.second, 0.01 * full.first);

    library->setVolume(channel, 128);
    const auto half = level();
    // Volume runs from 0 to 255 and scales amplitude linearly: 128 should give 128/255, about
    // 0.502, of full.
    EXPECT_NEAR(half.first / full.first, 128.0 / 255.0, 0.02);

    library->setVolume(channel, 255);
    library->setPan(channel, 0);
    const auto hardLeft = level();
    // Pan 0 puts the sound hard left: the right side must stay under 5% of the left.
    EXPECT_LT(hardLeft.second, 0.05 * hardLeft.first);

    library->setPan(channel, kStereoPan);
    // The effects master at 0 silences the effect exactly, whatever its own volume and pan.
    library->setSfxMasterVolume(0);
    EXPECT_EQ(level().first, 0.0);
}

TEST_F(OpenAlLibraryTest, MissingFilesPlayNothingAndNothingFails) {
    // With no data files in the entered folder, every sound the bank tries to load is missing.
    float frameSeconds = 0.1f;
    sound::SoundBank bank(loopbackLibrary(), &frameSeconds);
    // Play and stop both report success even though nothing plays.
    EXPECT_EQ(bank.lift->play(), 1);
    EXPECT_EQ(bank.lift->isPlaying(), 0);
    EXPECT_EQ(bank.lift->stop(), 1);
    EXPECT_EQ(bank.playMusic("./data/music/title.wav"), 1);
    // playMusic reports success without opening a stream.
    EXPECT_EQ(bank.stream(), kNoStream);
    // Fading out with no stream must not fail; the render below must still be exact silence.
    bank.fadeMusicOut();
    const Mix mix = render(bank.library(), 4096);
    EXPECT_EQ(rms(mix.left, 0, 4096), 0.0);
    EXPECT_EQ(bank.stopMusic(), 1);
}

TEST_F(OpenAlLibraryTest, WithoutADeviceEverythingSucceedsSilently) {
    const std::string path = folder.file("tone.wav");
    ASSERT_TRUE(test::writeMonoWav(path, test::loopedSine(4410, 100, 0.5f), kRate));
    OpenAlOptions options;
    // A device name that does not exist, so the library runs without a device.
    options.deviceName = "zephyrail test: no such device";
    auto library = createOpenAlSoundLibrary(options);
    EXPECT_EQ(library->init(kRate, 32), 1);
    const SampleHandle sample = library->sampleLoad(path, 1);
    const StreamHandle stream = library->streamOpen(path);
    // The handles are still real values, so game code can use them as usual.
    EXPECT_NE(sample, kNoSample);
    EXPECT_NE(stream, kNoStream);
    const int32_t channel = library->playSound(sample);
    EXPECT_NE(channel, kNoChannel);
    // A braced list evaluates its items in written order, so close runs last. isPlaying and
    // renderMix below therefore run on a closed library.
    const int32_t results[] = {library->setSfxMasterVolume(255),
                               library->setFrequency(channel, 8000),
                               library->setVolume(channel, 10),
                               library->setPan(channel, kStereoPan),
                               library->stopSound(channel),
                               library->streamSetEndCallback(stream, nullptr, nullptr),
                               library->streamPlay(stream) >= 0,
                               library->streamStop(stream),
                               library->streamClose(stream),
                               library->sampleFree(sample),
                               library->close()};
    for (const int32_t result : results) {
        EXPECT_EQ(result, 1);
    }
    EXPECT_EQ(library->isPlaying(channel), 0);
    std::vector<float> block(64);
    // 32 stereo frames fit the 64 floats. The result is 0: nothing was rendered.
    EXPECT_EQ(library->renderMix(block.data(), 32), 0);
}

TEST_F(OpenAlLibraryTest, AFedSoundPlaysItsBuffersInOrderAndTellsWhenEachIsHeard) {
    auto library = loopbackLibrary();
    ASSERT_EQ(library->init(kRate, 1), 1);
    // Only one channel is accepted here; 3 is rejected with kNoStream.
    EXPECT_EQ(library->pcmOpen(kRate, 3), kNoStream);
    const StreamHandle fed = library->pcmOpen(kRate, 1);
    ASSERT_NE(fed, kNoStream);
    // Three buffers of 4096 frames at the levels 1, 2 and 3.
    constexpr int32_t kFrames = 4096;
    // Constant levels 6000, 12000 and 18000. Each buffer's RMS is then proportional to its number,
    // which the ratios below rely on.
    const auto level = [](int32_t n) { return std::vector<int16_t>(kFrames, static_cast<int16_t>(6000 * n)); };
    for (int32_t n = 1; n <= 3; ++n) ASSERT_EQ(library->pcmQueue(fed, level(n).data(), kFrames), 1);

    int32_t heard = 0;
    Mix mix;
    std::vector<float> block(2 * static_cast<size_t>(kBlockFrames));
    // 3 × 4096 + 1024 = 13312 frames, which is 26 blocks. This loop calls neither update nor
    // render, only renderMix and pcmPlayed.
    for (int32_t done = 0; done < 3 * kFrames + 2 * kBlockFrames; done += kBlockFrames) {
        ASSERT_EQ(library->renderMix(block.data(), kBlockFrames), 1);
        for (size_t i = 0; i < block.size(); i += 2) mix.left.push_back(block[i]);
        // Summed over the loop, the buffers reported must total 3, so each finished buffer is
        // counted once.
        heard += library->pcmPlayed(fed);
    }
    EXPECT_EQ(heard, 3);
    // Windows of 256 frames taken from the middle of each buffer, at frames 2048, 6144 and 10240,
    // away from the edges between buffers.
    const double first = rms(mix.left, kFrames / 2, 256);
    EXPECT_GT(first, 0.05);
    EXPECT_NEAR(rms(mix.left, kFrames + kFrames / 2, 256) / first, 2.0, 0.05);
    EXPECT_NEAR(rms(mix.left, 2 * kFrames + kFrames / 2, 256) / first, 3.0, 0.05);
    EXPECT_LT(rms(mix.left, 3 * kFrames + kBlockFrames, kBlockFrames), 1e-4) << "silent once it ran dry";

    // Fed again after running dry, it plays again.
    ASSERT_EQ(library->pcmQueue(fed, level(1).data(), kFrames), 1);
    // render also calls library update after each block, unlike the loop above.
    const Mix again = render(*library, kFrames + 2 * kBlockFrames);
    EXPECT_NEAR(rms(again.left, kFrames / 2, 256), first, 0.01);
    EXPECT_EQ(library->pcmPlayed(fed), 1);

    ASSERT_EQ(library->pcmQueue(fed, level(1).data(), kFrames), 1);
    // Closing with a buffer still queued succeeds. After that the handle is dead: queueing,
    // polling and closing again all return 0.
    EXPECT_EQ(library->pcmClose(fed), 1);
    EXPECT_EQ(library->pcmQueue(fed, level(1).data(), kFrames), 0);
    EXPECT_EQ(library->pcmPlayed(fed), 0);
    EXPECT_EQ(library->pcmClose(fed), 0);
    EXPECT_EQ(library->close(), 1);
}

// The default options pick whatever output the machine has, possibly none, so only the results are
// checked, never the mix.
TEST_F(OpenAlLibraryTest, TheDefaultOutputRunsTheBankWhateverTheMachineHas) {
    const std::string path = folder.file("music.wav");
    ASSERT_TRUE(test::writeMonoWav(path, test::loopedSine(4410, 100, 0.5f), kRate));
    float frameSeconds = 0.016f;
    sound::SoundBank bank(createOpenAlSoundLibrary(), &frameSeconds);
    EXPECT_EQ(bank.playMusic(path), 1);
    // Ten 16 ms frames of fading, each followed by an update.
    for (int frame = 0; frame < 10; ++frame) {
        bank.fadeMusicOut();
        bank.update();
    }
    EXPECT_EQ(bank.stopMusic(), 1);
}

}  // namespace
}  // namespace zr
