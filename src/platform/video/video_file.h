// The splash video: an AVI's picture stream decoded frame by frame to RGBA
// and its sound read as 16-bit PCM, the two streams read independently of
// each other. Decoding is FFmpeg's; none of its types appear here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zr {

// The largest video the game plays.
inline constexpr int32_t kMaxVideoSide = 4096;  // pixels, each way
inline constexpr int32_t kMaxVideoFramesPerSecond = 240;
inline constexpr int32_t kMaxVideoSeconds = 120;  // longer streams are cut here
inline constexpr size_t kMaxVideoFileBytes = size_t{256} << 20;

// What the picture stream says about itself; frames per second = rate / scale.
struct VideoStreamInfo {
    int32_t width = 0;
    int32_t height = 0;
    uint32_t scale = 0;
    uint32_t rate = 0;
    int32_t length = 0;  // frames
};

// The sound, always delivered as interleaved 16-bit PCM whatever the file stores.
struct AudioStreamInfo {
    int32_t samplesPerSecond = 0;
    int32_t channels = 0;
    int32_t sampleSize = 0;  // bytes per sample frame as delivered
    int64_t length = 0;      // sample frames
};

class VideoFile {
public:
    // nullptr, with a reason in *why, unless the file is a video the game can
    // play: an AVI with a picture stream in MJPEG or raw video no larger than
    // kMaxVideoSide each way, a non-zero frame rate and scale, at most
    // kMaxVideoFramesPerSecond and at least one frame. Both streams are cut
    // at kMaxVideoSeconds. A sound stream is optional: PCM of 8 or 16 bits,
    // 1 or 2 channels, 8000 to 96000 Hz; any other sound counts as none.
    static std::unique_ptr<VideoFile> open(const std::string& path, std::string* why);
    static std::unique_ptr<VideoFile> openMemory(std::vector<uint8_t> bytes, std::string* why);
    ~VideoFile();
    VideoFile(const VideoFile&) = delete;
    VideoFile& operator=(const VideoFile&) = delete;

    const VideoStreamInfo& video() const;
    bool hasAudio() const;
    const AudioStreamInfo& audio() const;  // all zero without sound

    // Frame n (0 <= n < length) as width * height * 4 RGBA bytes, top row
    // first. Frames are read in order: a later n reads past the frames
    // between (both codecs code every frame whole, so only n is decoded), an
    // earlier one reads again from the first. A frame the file leaves out
    // shows the one before it. false when n is out of range or the frame is
    // damaged.
    bool decodeFrame(int32_t n, std::vector<uint8_t>* rgba);
    // Up to count sample frames from sample frame start into out (count *
    // channels values); a gap in the stream reads as silence. Returns how
    // many were read: fewer at the end, 0 past it, without sound or when
    // the stream is damaged there.
    int32_t readAudio(int64_t start, int32_t count, int16_t* out);

private:
    struct Streams;
    explicit VideoFile(std::unique_ptr<Streams> streams);

    std::unique_ptr<Streams> streams_;
};

}  // namespace zr
