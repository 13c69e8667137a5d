// The splash video played once at start-up, between showing the window and
// the game's second set-up step: its pictures follow the clock, stretched
// over the window, and its sound is streamed to the sound library in 32 KiB
// buffers that are filled again as they are heard.
#pragma once

#include "platform/sound_library.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zr {

class Platform;
class VideoFile;

namespace engine {
class Camera;
class Engine;
}  // namespace engine

inline constexpr const char* kSplashVideo = "data/images/splash.avi";

// A range of the video's sound, played once through a fed sound of the
// library: at most kMaxBuffers buffers of kBufferBytes are queued at a time,
// and each one heard is filled again with what comes next.
class SoundStreamer {
public:
    static constexpr int32_t kBufferBytes = 32768;
    static constexpr int32_t kMaxBuffers = 16;

    explicit SoundStreamer(SoundLibrary& library) : library_(library) {}
    ~SoundStreamer() { stop(); }
    SoundStreamer(const SoundStreamer&) = delete;
    SoundStreamer& operator=(const SoundStreamer&) = delete;

    // Takes the video's sound format and opens the output; false when the
    // video has no sound or nothing can be heard.
    bool open(VideoFile& video);
    // Plays sample frames [start, end); a negative start is the stream's
    // start, a negative end its end. While playing, only the end moves.
    bool play(int64_t start, int64_t end);
    // The buffers heard since the last call are filled again. Called often
    // (every pass of the video loop), so the sound lasts as long as it is.
    void service();
    // Stops the sound and closes the output.
    void stop();

    bool playing() const { return playing_; }
    int32_t queued() const { return queued_; }
    int64_t readPosition() const { return readPosition_; }

private:
    bool fill();

    SoundLibrary& library_;
    VideoFile* video_ = nullptr;
    StreamHandle output_ = kNoStream;
    int32_t sampleSize_ = 0;
    int64_t streamLength_ = 0;
    int32_t queued_ = 0;
    int64_t playEnd_ = 0;
    int64_t readPosition_ = 0;
    bool playing_ = false;
    std::vector<int16_t> buffer_;
};

enum class SplashEnd {
    Played,   // to its last frame
    Skipped,  // Escape, Space or a click
    Quit,     // the window was closed: the game ends
    Failed,   // no file, no sound stream, a frame that would not decode...
};

struct SplashTarget {
    Platform& platform;
    engine::Engine& engine;
    engine::Camera& camera;  // its frame buffer is stretched over the window
    SoundLibrary* sound = nullptr;
    // Tests: told of each frame as it is drawn, before it is shown.
    std::function<void(int32_t frame)> frameShown;
};

// Plays the video once. Every way it ends leaves nothing open.
SplashEnd playVideo(SplashTarget& target, const std::string& path);

}  // namespace zr
