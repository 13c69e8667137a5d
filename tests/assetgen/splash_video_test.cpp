// The AVI writer and the splash video, read back through FFmpeg's own AVI
// demuxer and decoders as the game reads them: stream layout, timing, the
// sound's exact bytes and pictures close to what was encoded; the splash's
// length, size, animation, held ending and sound.
#include "splash_video.h"
#include "avi_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using assetgen::AviAudio;
using assetgen::aviBytes;
using assetgen::AviContent;
using assetgen::encodeJpeg;
using Picture = std::vector<uint8_t>;  // RGB, top row first

// What FFmpeg makes of an AVI file.
struct DecodedAvi {
    bool opened = false;
    int streams = 0;
    int width = 0;
    int height = 0;
    AVRational frameRate{0, 1};
    std::vector<Picture> pictures;  // every decoded frame
    double lastFrameEndSeconds = 0.0;
    int audioRate = 0;
    int audioChannels = 0;
    std::vector<int16_t> audio;  // every audio packet's samples, in order
    double audioEndSeconds = 0.0;
};

struct MemoryFile {
    const std::vector<uint8_t>& bytes;
    size_t at = 0;
};

// AVIO read callback over the in-memory file. It copies at most `size` bytes from the cursor and
// returns AVERROR_EOF once nothing is left, which ends the demuxer's reads.
int readMemory(void* opaque, uint8_t* buffer, int size)
{
    auto& file = *static_cast<MemoryFile*>(opaque);
    // seekMemory keeps `at` no larger than the byte count, so this subtraction never wraps.
    const size_t count = std::min(static_cast<size_t>(size), file.bytes.size() - file.at);
    if (count == 0) {
        return AVERROR_EOF;
    }
    std::memcpy(buffer, file.bytes.data() + file.at, count);
    file.at += count;
    return static_cast<int>(count);
}

// AVIO seek callback. It lets the AVI demuxer jump around the buffer, for example to the trailing
// index, and returns the new position or -1 on failure.
int64_t seekMemory(void* opaque, int64_t offset, int whence)
{
    auto& file = *static_cast<MemoryFile*>(opaque);
    const auto size = static_cast<int64_t>(file.bytes.size());
    // FFmpeg uses AVSEEK_SIZE to ask for the total length without moving the cursor.
    if ((whence & AVSEEK_SIZE) != 0) {
        return size;
    }
    // SEEK_SET and any other mode count from 0, SEEK_CUR counts from the cursor, and SEEK_END
    // counts from the byte count.
    const int64_t base = whence == SEEK_CUR ? static_cast<int64_t>(file.at) : whence == SEEK_END ? size : 0;
    // Positions before the start or past the end are refused and the cursor stays put. Seeking
    // exactly to the end is allowed.
    if (base + offset < 0 || base + offset > size) {
        return -1;
    }
    file.at = static_cast<size_t>(base + offset);
    return base + offset;
}

// Full-range BT.601, worked in floating point (independent of the writer's integers).
Picture rgbOf(const AVFrame& frame)
{
    // The chroma planes are sampled at (x/2, y/2), which fits 4:2:0 only. decodePicture passes
    // only those two pixel formats. Luma is used as-is with no 16–235 stretch, so mid-grey
    // Y=Cb=Cr=128 gives RGB 128,128,128.
    Picture rgb(static_cast<size_t>(frame.width) * frame.height * 3);
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const double luma = frame.data[0][y * frame.linesize[0] + x];
            const double cb = frame.data[1][(y / 2) * frame.linesize[1] + x / 2] - 128.0;
            const double cr = frame.data[2][(y / 2) * frame.linesize[2] + x / 2] - 128.0;
            const double channels[3] = {luma + 1.402 * cr, luma - 0.344136 * cb - 0.714136 * cr, luma + 1.772 * cb};
            for (int c = 0; c < 3; ++c) {
                // Each channel is rounded and then clamped. For example, luma 250 with cr +20
                // gives red 278, which is stored as 255.
                rgb[(static_cast<size_t>(y) * frame.width + x) * 3 + c] =
                    static_cast<uint8_t>(std::clamp(std::lround(channels[c]), 0L, 255L));
            }
        }
    }
    return rgb;
}

// Owns the demuxer's context and custom IO. The format context is closed before the IO buffer and
// context are freed. The buffer is freed through io->buffer because AVIO may replace the buffer it
// was given.
struct Demuxer {
    AVFormatContext* format = nullptr;
    AVIOContext* io = nullptr;
    ~Demuxer()
    {
        avformat_close_input(&format);
        if (io != nullptr) {
            av_freep(&io->buffer);
        }
        avio_context_free(&io);
    }
};

struct DecoderDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
using Decoder = std::unique_ptr<AVCodecContext, DecoderDeleter>;

// Looks up a decoder for the stream's codec, copies in the stream parameters and opens it. Any
// failure gives an empty Decoder, and decodeAvi's packet loop then reads nothing.
Decoder openDecoder(const AVStream& stream)
{
    Decoder decoder(avcodec_alloc_context3(avcodec_find_decoder(stream.codecpar->codec_id)));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream.codecpar) < 0 ||
        avcodec_open2(decoder.get(), nullptr, nullptr) < 0) {
        return nullptr;
    }
    return decoder;
}

// Sends one packet, then drains every frame it yields. Frames in formats other than 4:2:0 YUV are
// dropped, so they show up as a wrong picture count in the tests.
void decodePicture(AVCodecContext& decoder, const AVPacket& packet, DecodedAvi& out)
{
    AVFrame* frame = av_frame_alloc();
    if (avcodec_send_packet(&decoder, &packet) >= 0) {
        while (avcodec_receive_frame(&decoder, frame) >= 0) {
            if (frame->format == AV_PIX_FMT_YUVJ420P || frame->format == AV_PIX_FMT_YUV420P) {
                out.pictures.push_back(rgbOf(*frame));
            }
        }
    }
    av_frame_free(&frame);
}

// Reads the bytes through the memory callbacks with the AVI demuxer forced. It records stream
// layout and rates, decodes every video packet to RGB, and copies audio packets raw. On an open
// failure or a missing video stream it returns early with only the fields gathered so far.
DecodedAvi decodeAvi(const std::vector<uint8_t>& bytes)
{
    DecodedAvi out;
    MemoryFile file{bytes};
    Demuxer demuxer;
    constexpr int kBufferSize = 4096;
    // Ownership of this buffer passes to AVIO, and Demuxer's destructor frees it.
    auto* buffer = static_cast<uint8_t*>(av_malloc(kBufferSize));
    // Write flag 0 and no write callback, so the context is read-only. The seek callback is
    // required for the AVI demuxer to reach its index.
    demuxer.io = avio_alloc_context(buffer, kBufferSize, 0, &file, readMemory, nullptr, seekMemory);
    demuxer.format = avformat_alloc_context();
    // Setting pb before opening makes FFmpeg read through the callbacks, so no file name is
    // passed.
    demuxer.format->pb = demuxer.io;
    if (avformat_open_input(&demuxer.format, nullptr, av_find_input_format("avi"), nullptr) < 0 ||
        avformat_find_stream_info(demuxer.format, nullptr) < 0) {
        return out;
    }
    out.opened = true;
    out.streams = static_cast<int>(demuxer.format->nb_streams);
    const int videoIndex = av_find_best_stream(demuxer.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int audioIndex = av_find_best_stream(demuxer.format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (videoIndex < 0) {
        return out;
    }
    const AVStream& video = *demuxer.format->streams[videoIndex];
    out.width = video.codecpar->width;
    out.height = video.codecpar->height;
    // The average frame rate is what the tests compare with the writer's rate/scale pair.
    out.frameRate = video.avg_frame_rate;
    if (audioIndex >= 0) {
        const AVCodecParameters& audio = *demuxer.format->streams[audioIndex]->codecpar;
        out.audioRate = audio.sample_rate;
        out.audioChannels = audio.ch_layout.nb_channels;
    }
    const Decoder decoder = openDecoder(video);
    AVPacket* packet = av_packet_alloc();
    // Stops at the end of the packets, or at once if the decoder failed to open.
    while (decoder && av_read_frame(demuxer.format, packet) >= 0) {
        const AVStream& stream = *demuxer.format->streams[packet->stream_index];
        // End time of the packet in seconds. For a stream at scale 2 and rate 25, the 7th frame
        // (pts 6, duration 1) ends at 7 × 2/25 = 0.56 s.
        const double end = static_cast<double>(packet->pts + packet->duration) * av_q2d(stream.time_base);
        if (packet->stream_index == videoIndex) {
            decodePicture(*decoder, *packet, out);
            out.lastFrameEndSeconds = std::max(out.lastFrameEndSeconds, end);
        } else if (packet->stream_index == audioIndex) {
            // Audio is not decoded. The payload is taken as 16-bit samples so it can be compared
            // sample for sample with what was written. An odd trailing byte would be dropped by
            // the halving.
            const auto* samples = reinterpret_cast<const int16_t*>(packet->data);
            out.audio.insert(out.audio.end(), samples, samples + packet->size / 2);
            out.audioEndSeconds = std::max(out.audioEndSeconds, end);
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    return out;
}

// Mean per-byte difference. Sizes that differ and empty pictures score 255, the largest possible
// difference.
double meanAbsoluteError(const Picture& a, const Picture& b)
{
    if (a.size() != b.size() || a.empty()) {
        return 255.0;
    }
    double sum = 0.0;
    for (size_t i = 0; i < a.size(); ++i) {
        // The subtraction happens in int, so 10 − 20 gives 10 rather than wrapping.
        sum += std::abs(a[i] - b[i]);
    }
    return sum / static_cast<double>(a.size());
}

// A smooth picture with a hard-edged square that moves with the frame number,
// so each frame is different and JPEG still keeps it close.
Picture testPicture(int width, int height, int frame)
{
    // The background ramps red across and green down, with a flat blue that grows by 10 per frame.
    // The square's centre is at x = 3·frame mod width. With width 64 and frame 4 the centre is at
    // 12 and the square spans x 1..23.
    Picture rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            const bool square = std::abs(x - (frame * 3) % width) < width / 5 && std::abs(y - height / 2) < height / 5;
            p[0] = square ? 240 : static_cast<uint8_t>(255 * x / width);
            p[1] = square ? 200 : static_cast<uint8_t>(255 * y / height);
            p[2] = square ? 30 : static_cast<uint8_t>(90 + frame * 10);
        }
    }
    return rgb;
}

struct RoundTrip {
    const char* name;
    int width;
    int height;
    // Frame rate is rate/scale, so scale 2 and rate 25 give 12.5 frames per second.
    uint32_t scale;
    uint32_t rate;
    int frames;
    std::optional<AviAudio> audio;  // samples filled from seconds below
    double audioSeconds;
};

std::vector<int16_t> testTone(uint32_t samplesPerSecond, uint16_t channels, double seconds)
{
    // Interleaved sample count is round(seconds × rate) × channels. For example, 0.6 s at 22050 Hz
    // mono gives 13230 samples.
    std::vector<int16_t> samples(static_cast<size_t>(std::lround(seconds * samplesPerSecond)) * channels);
    for (size_t i = 0; i < samples.size(); ++i) {
        // A 9000-amplitude sine plus i mod 7 peaks near 9006, well inside int16.
        samples[i] = static_cast<int16_t>(std::lround(9000.0 * std::sin(0.05 * static_cast<double>(i))) + i % 7);
    }
    return samples;
}

class AviRoundTrip : public testing::TestWithParam<RoundTrip> {};

// Odd sizes give odd JPEG lengths (padded chunks) and half-filled chroma
// blocks; sound longer than the pictures must still all come back in order.
INSTANTIATE_TEST_SUITE_P(
    Avi, AviRoundTrip,
    testing::Values(RoundTrip{"MonoAtFifteen", 64, 48, 1, 15, 9, AviAudio{22050, 1, {}}, 9.0 / 15.0},
                    RoundTrip{"StereoAtTwelveAndAHalf", 37, 29, 2, 25, 7, AviAudio{44100, 2, {}}, 1.5},
                    RoundTrip{"PicturesOnly", 40, 30, 1, 30, 5, std::nullopt, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(AviRoundTrip, FFmpegReadsBackStreamsTimingSoundAndPictures)
{
    const RoundTrip& trip = GetParam();
    AviContent content;
    // The fields are, in order, width, height, scale, rate and an empty frame list.
    content.video = {trip.width, trip.height, trip.scale, trip.rate, {}};
    std::vector<Picture> inputs;
    for (int i = 0; i < trip.frames; ++i) {
        inputs.push_back(testPicture(trip.width, trip.height, i));
        // The last argument sets coarseness: the AviJpeg test shows 20 gives fewer bytes than 2.
        content.video.frames.push_back(encodeJpeg(inputs.back().data(), trip.width, trip.height, 2));
        ASSERT_FALSE(content.video.frames.back().empty());
    }
    content.audio = trip.audio;
    if (content.audio) {
        content.audio->samples = testTone(content.audio->samplesPerSecond, content.audio->channels, trip.audioSeconds);
    }

    const DecodedAvi decoded = decodeAvi(aviBytes(content));
    ASSERT_TRUE(decoded.opened);
    EXPECT_EQ(decoded.streams, content.audio ? 2 : 1);
    EXPECT_EQ(decoded.width, trip.width);
    EXPECT_EQ(decoded.height, trip.height);
    // The expected rate is rate/scale as a fraction, for example 25/2 for the stereo case.
    EXPECT_EQ(av_cmp_q(decoded.frameRate, AVRational{static_cast<int>(trip.rate), static_cast<int>(trip.scale)}), 0)
        << decoded.frameRate.num << "/" << decoded.frameRate.den;
    // The video ends after frames × scale/rate seconds. For the stereo case that is 7 × 2/25 =
    // 0.56 s.
    EXPECT_NEAR(decoded.lastFrameEndSeconds, trip.frames * double(trip.scale) / trip.rate, 1e-6);
    ASSERT_EQ(decoded.pictures.size(), inputs.size());
    EXPECT_LT(meanAbsoluteError(decoded.pictures.front(), inputs.front()), 6.0);
    EXPECT_LT(meanAbsoluteError(decoded.pictures.back(), inputs.back()), 6.0);
    // Requiring the first and last decoded pictures to differ shows distinct frames came back, not
    // one repeated picture.
    EXPECT_GT(meanAbsoluteError(decoded.pictures.front(), decoded.pictures.back()), 10.0);
    if (content.audio) {
        EXPECT_EQ(decoded.audioRate, static_cast<int>(content.audio->samplesPerSecond));
        EXPECT_EQ(decoded.audioChannels, content.audio->channels);
        EXPECT_EQ(decoded.audio, content.audio->samples);
        // The tolerance is one sample period, for example 1/44100 s for 1.5 s of stereo sound.
        EXPECT_NEAR(decoded.audioEndSeconds, trip.audioSeconds, 1.0 / content.audio->samplesPerSecond);
    }
}

// One chunk of a RIFF file: lists are named "LIST:form"; `at` is the header's offset.
struct RiffChunk {
    std::string id;
    size_t at;
    // The size excludes the 8-byte header and any pad byte.
    uint32_t size;
};

uint32_t le32(const std::vector<uint8_t>& bytes, size_t at)
{
    // The top byte is widened before the 24-bit shift so it cannot overflow a signed int.
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// Walks [from, to) depth first; false when a chunk overruns its parent or the
// children leave bytes over (a missing pad byte or a wrong size shows as either).
bool walkRiff(const std::vector<uint8_t>& bytes, size_t from, size_t to, std::vector<RiffChunk>& chunks)
{
    while (from < to) {
        if (to - from < 8) {
            return false;
        }
        std::string id(reinterpret_cast<const char*>(&bytes[from]), 4);
        const uint32_t size = le32(bytes, from + 4);
        // Chunks are padded to even length. A size of 101 puts the next chunk 8 + 101 + 1 = 110
        // bytes on.
        const size_t next = from + 8 + size + size % 2;
        if (next > to) {
            return false;
        }
        const bool list = id == "RIFF" || id == "LIST";
        if (list) {
            // RIFF and LIST chunks take their four-byte form type into the id, giving names such
            // as "LIST:movi".
            id.append(1, ':').append(reinterpret_cast<const char*>(&bytes[from + 8]), 4);
        }
        chunks.push_back({id, from, size});
        // Children start after the 12 bytes of id, size and form, and must fill the list's
        // unpadded size exactly.
        if (list && !walkRiff(bytes, from + 12, from + 8 + size, chunks)) {
            return false;
        }
        from = next;
    }
    return true;
}

// What FFmpeg forgives but other readers need: exact chunk sizes with even
// padding, the index pointing at each chunk from the 'movi' form type, and
// each frame followed by that frame's share of the sound.
TEST(AviLayout, ChunksNestExactlyTheIndexPointsAtThemAndSoundFollowsEachFrame)
{
    AviContent content;
    // Scale 2 and rate 25 give 0.08 s per frame.
    content.video = {32, 16, 2, 25, {}};
    for (const size_t size : {101u, 57u, 64u, 33u}) {
        content.video.frames.emplace_back(size, static_cast<uint8_t>(size));
    }
    // Half a second of stereo sound is 22050 frames, or 88200 bytes. Four video frames take 4 ×
    // 14112 bytes, which leaves 31752 for the chunks after the last frame.
    content.audio = AviAudio{44100, 2, testTone(44100, 2, 0.5)};
    const auto bytes = aviBytes(content);

    std::vector<RiffChunk> chunks;
    ASSERT_TRUE(walkRiff(bytes, 0, bytes.size(), chunks));
    ASSERT_FALSE(chunks.empty());
    EXPECT_EQ(chunks.front().id, "RIFF:AVI ");
    // The RIFF size plus its 8-byte header must equal the file length.
    EXPECT_EQ(chunks.front().size + 8, bytes.size());
    std::vector<std::string> ids;
    for (const auto& chunk : chunks) {
        ids.push_back(chunk.id);
    }
    // There is one stream list for video and one for audio, followed by the movi list.
    const std::vector<std::string> header = {"RIFF:AVI ", "LIST:hdrl", "avih", "LIST:strl", "strh",
                                             "strf",      "LIST:strl", "strh", "strf",      "LIST:movi"};
    ASSERT_GT(ids.size(), header.size() + 1);
    EXPECT_EQ(std::vector<std::string>(ids.begin(), ids.begin() + header.size()), header);
    EXPECT_EQ(ids.back(), "idx1");

    // Frame, then 2 / 25 s of stereo sound (14112 bytes); the rest of the sound after the last frame.
    const std::vector<RiffChunk> movi(chunks.begin() + header.size(), chunks.end() - 1);
    for (size_t frame = 0; frame < content.video.frames.size(); ++frame) {
        ASSERT_GT(movi.size(), 2 * frame + 1);
        EXPECT_EQ(movi[2 * frame].id, "00dc");
        EXPECT_EQ(movi[2 * frame].size, content.video.frames[frame].size());
        EXPECT_EQ(movi[2 * frame + 1].id, "01wb");
        // 44100 × 2/25 gives 3528 sample frames, times 2 channels and 2 bytes each.
        EXPECT_EQ(movi[2 * frame + 1].size, 14112u);
    }

    // Index offsets count from the 'movi' form type, which sits 8 bytes past the LIST header.
    const size_t moviForm = chunks[header.size() - 1].at + 8;
    const RiffChunk& idx1 = chunks.back();
    // Each entry is 16 bytes: chunk id, flags, offset and size.
    ASSERT_EQ(idx1.size, movi.size() * 16);
    for (size_t i = 0; i < movi.size(); ++i) {
        const size_t entry = idx1.at + 8 + i * 16;
        EXPECT_EQ(std::string(bytes.begin() + entry, bytes.begin() + entry + 4), movi[i].id);
        EXPECT_EQ(le32(bytes, entry + 4), 0x10u) << "key frame flag";
        // Offset plus the movi form position must land on the chunk's header.
        EXPECT_EQ(moviForm + le32(bytes, entry + 8), movi[i].at);
        EXPECT_EQ(le32(bytes, entry + 12), movi[i].size);
    }
}

TEST(AviJpeg, SameBytesEveryTimeAndCoarserIsSmaller)
{
    const Picture input = testPicture(96, 64, 3);
    const auto fine = encodeJpeg(input.data(), 96, 64, 2);
    EXPECT_EQ(fine, encodeJpeg(input.data(), 96, 64, 2));
    const auto coarse = encodeJpeg(input.data(), 96, 64, 20);
    EXPECT_LT(coarse.size(), fine.size());
    // A zero width gives no output at all.
    EXPECT_TRUE(encodeJpeg(input.data(), 0, 64, 2).empty());
}

// The splash stage run twice into scratch folders; the first copy is read back.
class SplashVideo : public testing::Test {
protected:
    // Writes the splash twice so the determinism test can compare bytes, then decodes the first
    // copy once for all tests. The process id keeps concurrent runs in separate folders, and
    // leftovers from an earlier run are removed first.
    static void SetUpTestSuite()
    {
        root_ = std::filesystem::temp_directory_path() / ("assetgen-splash-" + std::to_string(getpid()));
        std::filesystem::remove_all(root_);
        for (const char* run : {"first", "second"}) {
            assetgen::AssetLog log;
            ASSERT_TRUE(assetgen::writeSplashVideo(root_ / run, log)) << log.error;
            // Each run must write exactly one file.
            EXPECT_EQ(log.filesWritten, 1);
        }
        bytes_ = readAll(root_ / "first" / "images" / "splash.avi");
        decoded_ = decodeAvi(bytes_);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(root_); }

    // A file that cannot be opened reads as empty.
    static std::vector<uint8_t> readAll(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // These static members are shared by every test in the suite and are filled once in
    // SetUpTestSuite.
    static inline std::filesystem::path root_;
    static inline std::vector<uint8_t> bytes_;
    static inline DecodedAvi decoded_;
};

TEST_F(SplashVideo, IsAFewSecondsOf640By480AtFifteenFramesWithinItsSizeBudget)
{
    ASSERT_TRUE(decoded_.opened);
    EXPECT_EQ(decoded_.streams, 2);
    EXPECT_EQ(decoded_.width, 640);
    EXPECT_EQ(decoded_.height, 480);
    EXPECT_EQ(av_cmp_q(decoded_.frameRate, AVRational{15, 1}), 0);
    // Duration comes from the picture count at 15 per second. Allowing 3 to 5 s means 45 to 75
    // frames.
    const double seconds = decoded_.pictures.size() / 15.0;
    EXPECT_GE(seconds, 3.0);
    EXPECT_LE(seconds, 5.0);
    // The last frame ending at count/15 shows the timing has no gaps or skipped frames.
    EXPECT_NEAR(decoded_.lastFrameEndSeconds, seconds, 1e-6);
    EXPECT_LE(bytes_.size(), 3'200'000u);
}

TEST_F(SplashVideo, GeneratesTheSameBytesEveryTime)
{
    EXPECT_FALSE(bytes_.empty());
    EXPECT_TRUE(bytes_ == readAll(root_ / "second" / "images" / "splash.avi"));
}

// Moving in the middle, then still on the finished logo for its last 0.6 s
// or more, so the cut to the game is calm.
TEST_F(SplashVideo, AnimatesThenHoldsTheFinishedLogo)
{
    const auto& pictures = decoded_.pictures;
    // 45 frames is the 3-second minimum at 15 per second.
    ASSERT_GE(pictures.size(), 45u);
    EXPECT_GT(meanAbsoluteError(pictures.front(), pictures[pictures.size() / 2]), 5.0);
    EXPECT_GT(meanAbsoluteError(pictures[pictures.size() / 2], pictures.back()), 1.0);
    // Ten frames is about 0.67 s at 15 per second. Each of them must match the last frame to
    // within 0.5 on average.
    for (size_t i = pictures.size() - 10; i < pictures.size(); ++i) {
        EXPECT_LT(meanAbsoluteError(pictures[i], pictures.back()), 0.5) << "frame " << i;
    }
}

// Mono 22050 Hz sound as long as the pictures: audible, below clipping, and
// faded out by the last frame.
TEST_F(SplashVideo, SoundLastsAsLongAsThePicturesAndStaysBelowClipping)
{
    EXPECT_EQ(decoded_.audioRate, 22050);
    EXPECT_EQ(decoded_.audioChannels, 1);
    // The sound and pictures must end within one frame period of each other.
    EXPECT_NEAR(decoded_.audioEndSeconds, decoded_.lastFrameEndSeconds, 1.0 / 15.0);
    ASSERT_FALSE(decoded_.audio.empty());
    int peak = 0;
    for (const int16_t sample : decoded_.audio) {
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    // The peak must be at least 10% of full scale (3276) and at most 80% (26213).
    EXPECT_GT(peak, 32767 / 10);
    EXPECT_LT(peak, 32767 * 8 / 10);
    // 220 samples at 22050 Hz is just under 10 ms.
    const size_t tail = decoded_.audio.size() - 220;  // the last 10 ms
    for (size_t i = tail; i < decoded_.audio.size(); ++i) {
        EXPECT_LT(std::abs(decoded_.audio[i]), 300) << "sample " << i;
    }
}

} // namespace
