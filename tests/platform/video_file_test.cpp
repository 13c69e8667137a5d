// The splash video reader: which files it refuses, frames by index in any
// order, a damaged picture failing on its own, and the sound read back
// sample for sample. The fixtures are small AVIs from the generator's own
// writer; each frame is two flat colours, top and bottom, that tell which
// frame it is and which way up it came out.
#include "platform/video/video_file.h"

#include "../support/temp_folder.h"
#include "avi_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace zr {
namespace {

constexpr int32_t kWidth = 32;
constexpr int32_t kHeight = 24;
constexpr int32_t kTopRows = 16;  // a whole JPEG block row, so the colours do not bleed
constexpr int kColourTolerance = 4;

struct Rgb {
    int r, g, b;
};

Rgb topColour(int frame) {
    return {20 + 40 * frame, 200 - 30 * frame, 90};
}
Rgb bottomColour(int frame) {
    return {200 - 30 * frame, 60, 20 + 40 * frame};
}

std::vector<uint8_t> framePicture(int frame) {
    std::vector<uint8_t> rgb;
    for (int y = 0; y < kHeight; ++y) {
        const Rgb c = y < kTopRows ? topColour(frame) : bottomColour(frame);
        for (int x = 0; x < kWidth; ++x) rgb.insert(rgb.end(), {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b)});
    }
    return rgb;
}

assetgen::AviContent movie(int frames) {
    assetgen::AviContent content;
    content.video.width = kWidth;
    content.video.height = kHeight;
    for (int f = 0; f < frames; ++f) {
        content.video.frames.push_back(assetgen::encodeJpeg(framePicture(f).data(), kWidth, kHeight, 2));
    }
    return content;
}

// A stereo sound whose every value differs from its neighbours.
assetgen::AviAudio stereoSound(int32_t sampleFrames) {
    assetgen::AviAudio sound;
    sound.samplesPerSecond = 8000;
    sound.channels = 2;
    for (int32_t i = 0; i < 2 * sampleFrames; ++i) sound.samples.push_back(static_cast<int16_t>(i * 7 - 3000));
    return sound;
}

std::unique_ptr<VideoFile> openBytes(std::vector<uint8_t> bytes) {
    std::string why;
    auto file = VideoFile::openMemory(std::move(bytes), &why);
    EXPECT_TRUE(file) << why;
    return file;
}

bool near(const uint8_t* pixel, Rgb c) {
    return std::abs(pixel[0] - c.r) <= kColourTolerance && std::abs(pixel[1] - c.g) <= kColourTolerance &&
           std::abs(pixel[2] - c.b) <= kColourTolerance && pixel[3] == 255;
}

// Frame `frame`'s colours, right way up, in a picture of the right size.
::testing::AssertionResult showsFrame(const std::vector<uint8_t>& rgba, int frame) {
    if (rgba.size() != size_t{kWidth} * kHeight * 4) return ::testing::AssertionFailure() << "size " << rgba.size();
    const uint8_t* top = &rgba[(4 * kWidth + kWidth / 2) * 4];
    const uint8_t* bottom = &rgba[((kHeight - 4) * kWidth + kWidth / 2) * 4];
    if (near(top, topColour(frame)) && near(bottom, bottomColour(frame))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "top " << int(top[0]) << "," << int(top[1]) << "," << int(top[2])
                                         << " bottom " << int(bottom[0]) << "," << int(bottom[1]) << ","
                                         << int(bottom[2]) << " for frame " << frame;
}

// Where a stream's 'strh' and 'strf' bodies start in the file.
size_t streamHeader(const std::vector<uint8_t>& bytes, const char* type) {
    for (size_t i = 0; i + 12 <= bytes.size(); ++i) {
        if (std::memcmp(&bytes[i], "strh", 4) == 0 && std::memcmp(&bytes[i + 8], type, 4) == 0) return i + 8;
    }
    ADD_FAILURE() << "no " << type << " stream header";
    return 0;
}

// Where the 'strf' body after a stream's 56-byte 'strh' starts.
size_t streamFormat(const std::vector<uint8_t>& bytes, size_t strh) {
    EXPECT_EQ(std::memcmp(&bytes[strh + 56], "strf", 4), 0);
    return strh + 56 + 8;
}

void put(std::vector<uint8_t>& bytes, size_t at, uint32_t value, int size) {
    for (int k = 0; k < size; ++k) bytes[at + k] = static_cast<uint8_t>(value >> (8 * k));
}

TEST(VideoFile, RefusesFilesItCannotPlayWithAReason) {
    assetgen::AviContent tooFast = movie(2);
    tooFast.video.rate = 241;
    assetgen::AviContent tooLarge = movie(2);
    tooLarge.video.width = kMaxVideoSide + 1;
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"nothing", {}},
        {"junk", std::vector<uint8_t>(4000, 0x5a)},
        {"an AVI without frames", assetgen::aviBytes(movie(0))},
        {"more than 240 frames per second", assetgen::aviBytes(tooFast)},
        {"a picture wider than the limit", assetgen::aviBytes(tooLarge)},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(VideoFile::openMemory(c.bytes, &why)) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
    }
    test::TempFolder folder;
    std::string why;
    EXPECT_FALSE(VideoFile::open(folder.file("splash.avi"), &why));
    EXPECT_NE(why.find("splash.avi"), std::string::npos) << why;
}

TEST(VideoFile, ReportsBothStreamsOfAFileOnDisk) {
    assetgen::AviContent content = movie(4);
    content.video.scale = 2;
    content.video.rate = 30;
    content.audio = stereoSound(1000);
    test::TempFolder folder;
    const std::vector<uint8_t> bytes = assetgen::aviBytes(content);
    test::writeFileBytes(folder.file("splash.avi"), std::string(bytes.begin(), bytes.end()));
    std::string why;
    const auto file = VideoFile::open(folder.file("splash.avi"), &why);
    ASSERT_TRUE(file) << why;
    const VideoStreamInfo& video = file->video();
    EXPECT_EQ(video.width, kWidth);
    EXPECT_EQ(video.height, kHeight);
    // 2/30 comes back reduced, as FFmpeg's time base.
    EXPECT_EQ(video.scale, 1u);
    EXPECT_EQ(video.rate, 15u);
    EXPECT_EQ(video.length, 4);
    ASSERT_TRUE(file->hasAudio());
    EXPECT_EQ(file->audio().samplesPerSecond, 8000);
    EXPECT_EQ(file->audio().channels, 2);
    EXPECT_EQ(file->audio().sampleSize, 4);
    EXPECT_EQ(file->audio().length, 1000);
}

TEST(VideoFile, AFileWithoutSoundPlaysSilent) {
    const auto file = openBytes(assetgen::aviBytes(movie(2)));
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->hasAudio());
    EXPECT_EQ(file->audio().length, 0);
    int16_t out[8] = {};
    EXPECT_EQ(file->readAudio(0, 4, out), 0);
    std::vector<uint8_t> rgba;
    EXPECT_TRUE(file->decodeFrame(1, &rgba));
}

// FFmpeg's AVI reader mends a 0 rate or scale itself: with no frame period in
// the main header either it plays the stream at 25 frames per second. The
// game only needs a finite, positive rate within its limit.
TEST(VideoFile, AZeroRateOrScaleEndsUpFinite) {
    for (const auto& [scale, rate] : {std::pair{1u, 0u}, {0u, 15u}, {0u, 0u}}) {
        assetgen::AviContent content = movie(3);
        content.video.scale = scale;
        content.video.rate = rate;
        const auto file = openBytes(assetgen::aviBytes(content));
        ASSERT_TRUE(file) << scale << "/" << rate;
        const VideoStreamInfo& video = file->video();
        EXPECT_GT(video.scale, 0u);
        EXPECT_GT(video.rate, 0u);
        EXPECT_LE(video.rate, 240u * video.scale);
        EXPECT_EQ(video.length, 3);
    }
}

TEST(VideoFile, DecodesFramesForwardSkippingAndBack) {
    // Frame 3 is an empty chunk: a dropped frame, which repeats frame 2.
    assetgen::AviContent content = movie(6);
    content.video.frames[3].clear();
    const auto file = openBytes(assetgen::aviBytes(content));
    ASSERT_TRUE(file);
    ASSERT_EQ(file->video().length, 6);
    std::vector<uint8_t> rgba;
    for (int n : {0, 1, 1, 4, 2, 5, 0, 3}) {
        ASSERT_TRUE(file->decodeFrame(n, &rgba)) << n;
        EXPECT_TRUE(showsFrame(rgba, n == 3 ? 2 : n));
    }
    for (int n : {6, -1, 1000}) EXPECT_FALSE(file->decodeFrame(n, &rgba)) << n;
}

// Uncompressed pictures are stored bottom row first, as BGR.
TEST(VideoFile, RawPicturesComeOutTopRowFirst) {
    assetgen::AviContent content = movie(0);
    for (int f = 0; f < 2; ++f) {
        const std::vector<uint8_t> rgb = framePicture(f);
        std::vector<uint8_t> bgr;
        for (int y = kHeight - 1; y >= 0; --y) {
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t* p = &rgb[size_t(y * kWidth + x) * 3];
                bgr.insert(bgr.end(), {p[2], p[1], p[0]});
            }
        }
        content.video.frames.push_back(bgr);
    }
    std::vector<uint8_t> bytes = assetgen::aviBytes(content);
    const size_t strh = streamHeader(bytes, "vids");
    put(bytes, strh + 4, 0, 4);                        // no codec
    put(bytes, streamFormat(bytes, strh) + 16, 0, 4);  // the bitmap header's compression: none
    const auto file = openBytes(bytes);
    ASSERT_TRUE(file);
    std::vector<uint8_t> rgba;
    for (int n : {1, 0}) {
        ASSERT_TRUE(file->decodeFrame(n, &rgba));
        EXPECT_TRUE(showsFrame(rgba, n));
    }
}

// Where a JPEG's entropy-coded data starts: after the start-of-scan header.
size_t scanData(const std::vector<uint8_t>& jpeg) {
    for (size_t i = 0; i + 3 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xff && jpeg[i + 1] == 0xda) return i + 2 + size_t(jpeg[i + 2] << 8 | jpeg[i + 3]);
    }
    ADD_FAILURE() << "no scan";
    return jpeg.size();
}

// The last two are pictures FFmpeg would conceal and hand out if errors were
// not fatal.
TEST(VideoFile, ADamagedPictureFailsAloneAndStaysFailed) {
    const struct {
        const char* name;
        void (*damage)(std::vector<uint8_t>* jpeg);
    } cases[] = {
        {"junk", [](std::vector<uint8_t>* jpeg) { std::fill(jpeg->begin(), jpeg->end(), uint8_t{0x33}); }},
        {"garbled scan",
         [](std::vector<uint8_t>* jpeg) {
             std::fill(jpeg->begin() + long(scanData(*jpeg)), jpeg->end() - 2, uint8_t{0x55});
         }},
        {"scan cut short",
         [](std::vector<uint8_t>* jpeg) {
             const size_t scan = scanData(*jpeg);
             jpeg->erase(jpeg->begin() + long(scan + (jpeg->size() - scan) / 3), jpeg->end() - 2);
         }},
    };
    for (const auto& c : cases) {
        assetgen::AviContent content = movie(5);
        c.damage(&content.video.frames[2]);
        const auto file = openBytes(assetgen::aviBytes(content));
        ASSERT_TRUE(file) << c.name;
        std::vector<uint8_t> rgba;
        for (int n : {0, 1, 2, 3, 4, 2, 1}) {
            EXPECT_EQ(file->decodeFrame(n, &rgba), n != 2) << c.name << " frame " << n;
            if (n != 2) {
                EXPECT_TRUE(showsFrame(rgba, n)) << c.name;
            }
        }
    }
}

TEST(VideoFile, ReadsTheSoundBackSampleForSample) {
    constexpr int32_t kLength = 1000;
    assetgen::AviContent content = movie(3);
    content.audio = stereoSound(kLength);
    const std::vector<int16_t>& written = content.audio->samples;
    const auto file = openBytes(assetgen::aviBytes(content));
    ASSERT_TRUE(file);
    ASSERT_EQ(file->audio().length, kLength);
    // In this order: each chunk holds a frame's worth (533 sample frames), so
    // reads cross chunks, run off the end and go back.
    const struct {
        int64_t start;
        int32_t count;
        int32_t expected;
    } reads[] = {
        {0, 100, 100}, {500, 100, 100}, {990, 20, 10}, {kLength, 5, 0}, {5000, 5, 0}, {3, 600, 600}, {-1, 5, 0},
    };
    for (const auto& r : reads) {
        std::vector<int16_t> out(size_t(r.count) * 2, int16_t{12345});
        ASSERT_EQ(file->readAudio(r.start, r.count, out.data()), r.expected) << r.start;
        for (int32_t i = 0; i < 2 * r.expected; ++i) {
            ASSERT_EQ(out[size_t(i)], written[size_t(2 * r.start + i)]) << r.start << "+" << i;
        }
    }
}

// The writer stores 16-bit sound; rewriting its headers makes the same bytes
// 8-bit unsigned sound of twice the sample frames.
TEST(VideoFile, WidensEightBitSoundAroundTheMiddle) {
    assetgen::AviContent content = movie(2);
    content.audio = assetgen::AviAudio{};
    content.audio->samplesPerSecond = 8000;
    content.audio->channels = 1;
    // Little-endian, these are the bytes 0x00 0x80 0xff 0x7f.
    content.audio->samples = {int16_t(0x8000), int16_t(0x7fff)};
    std::vector<uint8_t> bytes = assetgen::aviBytes(content);
    const size_t strh = streamHeader(bytes, "auds");
    put(bytes, strh + 20, 1, 4);     // scale: one byte per sample frame
    put(bytes, strh + 24, 8000, 4);  // rate: bytes per second
    put(bytes, strh + 32, 4, 4);     // length
    put(bytes, strh + 44, 1, 4);     // sample size
    const size_t strf = streamFormat(bytes, strh);
    put(bytes, strf + 8, 8000, 4);  // bytes per second
    put(bytes, strf + 12, 1, 2);    // block align
    put(bytes, strf + 14, 8, 2);    // bits
    const auto file = openBytes(bytes);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->hasAudio());
    ASSERT_EQ(file->audio().length, 4);
    EXPECT_EQ(file->audio().sampleSize, 2);
    int16_t out[4] = {};
    ASSERT_EQ(file->readAudio(0, 4, out), 4);
    EXPECT_EQ(out[0], -32768);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 127 * 256);
    EXPECT_EQ(out[3], -256);
}

}  // namespace
}  // namespace zr
