// The splash video: the sound streamer and the loop that shows the frames.
#include "app/splash.h"

#include "engine/camera.h"
#include "engine/engine.h"
#include "platform/platform.h"
#include "platform/video/video_file.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace zr {

bool SoundStreamer::open(VideoFile& video) {
    // Returns true at once when an output is already open, without reading the format again. Only
    // 16-bit samples are accepted: the sample size must equal two bytes a channel (4 for stereo)
    // and fit in one buffer, or nothing is opened.
    if (output_ != kNoStream) return true;
    if (!video.hasAudio()) return false;
    const AudioStreamInfo& info = video.audio();
    if (info.sampleSize < 1 || info.sampleSize > kBufferBytes || info.channels < 1 ||
        info.sampleSize != info.channels * static_cast<int32_t>(sizeof(int16_t))) {
        return false;
    }
    // A failed open leaves every field as it was, so the streamer stays closed.
    output_ = library_.pcmOpen(info.samplesPerSecond, info.channels);
    if (output_ == kNoStream) return false;
    video_ = &video;
    sampleSize_ = info.sampleSize;
    streamLength_ = info.length;
    // One buffer's worth of 16-bit values: 32768 / 2 = 16384 of them.
    buffer_.assign(static_cast<size_t>(kBufferBytes / static_cast<int32_t>(sizeof(int16_t))), 0);
    queued_ = 0;
    playing_ = false;
    return true;
}

// With play(-1, -1), start becomes 0 and end becomes streamLength_. An empty range, such as a
// stream of length 0, returns false.
bool SoundStreamer::play(int64_t start, int64_t end) {
    if (start < 0) start = 0;
    if (end < 0) end = streamLength_;
    if (start >= end || output_ == kNoStream) return false;
    if (!playing_) {
        readPosition_ = start;
        playEnd_ = end;
        playing_ = true;
    } else {
        playEnd_ = end;
    }
    fill();
    return true;
}

void SoundStreamer::service() {
    if (output_ == kNoStream) return;
    // The max with 0 keeps the count from going negative if the library reports more buffers
    // played than were counted as queued.
    queued_ = std::max(queued_ - library_.pcmPlayed(output_), 0);
    fill();
}

bool SoundStreamer::fill() {
    if (!playing_) return false;
    while (queued_ < kMaxBuffers && readPosition_ < playEnd_) {
        // Each buffer holds at most kBufferBytes / sampleSize_ sample frames (32768 / 4 = 8192 for
        // stereo), and fewer at the end of the range. That bound also keeps the count within
        // int32_t.
        const int64_t wanted = std::min<int64_t>(playEnd_ - readPosition_, kBufferBytes / sampleSize_);
        const auto count = static_cast<int32_t>(wanted);
        // A short read or a refused queue returns without moving readPosition_, so the next
        // service() tries again from the same frame.
        if (video_->readAudio(readPosition_, count, buffer_.data()) < count) return false;
        if (!library_.pcmQueue(output_, buffer_.data(), count)) return false;
        readPosition_ += count;
        ++queued_;
    }
    // Everything heard and nothing left to read: the range has played.
    if (queued_ == 0 && readPosition_ >= playEnd_) stop();
    return true;
}

// Does nothing once closed, so the destructor can call it after an earlier stop().
void SoundStreamer::stop() {
    if (output_ == kNoStream) return;
    library_.pcmClose(output_);
    output_ = kNoStream;
    playing_ = false;
    queued_ = 0;
    video_ = nullptr;
}

namespace {

constexpr uint32_t kLongestWaitMs = 10;  // input and sound are looked after at least this often

// The frame's texture, given back on every way out.
class FrameTexture {
public:
    // The texture is made once from frame 0's pixels at the video's size; later frames overwrite
    // it in place.
    FrameTexture(engine::Renderer& renderer, int32_t width, int32_t height, const std::vector<uint8_t>& rgba)
        : renderer_(renderer),
          id_(renderer.createTexture(width, height, rgba.data(), engine::TextureFormat::Rgba8888)) {}
    ~FrameTexture() {
        // A zero id is skipped.
        if (id_) renderer_.destroyTexture(id_);
    }
    FrameTexture(const FrameTexture&) = delete;
    FrameTexture& operator=(const FrameTexture&) = delete;
    engine::TextureId id() const { return id_; }

private:
    engine::Renderer& renderer_;
    engine::TextureId id_;
};

// Clears the camera to opaque black and stretches one quad over its whole target. If beginUpdate
// fails, nothing is drawn, reported or presented.
void showFrame(SplashTarget& target, engine::TextureId texture, int32_t frame) {
    engine::Camera& camera = target.camera;
    engine::Renderer& renderer = target.engine.renderer();
    camera.clear(engine::Colour{0, 0, 0, 255}, engine::kClearColour);
    if (!camera.beginUpdate()) return;
    renderer.setStates(engine::RenderStates{});
    const engine::Target area = camera.target();
    engine::Quad quad;
    quad.width = static_cast<float>(area.width);
    quad.height = static_cast<float>(area.height);
    quad.texture = texture;
    renderer.drawQuad(quad);
    camera.endUpdate();
    if (target.frameShown) target.frameShown(frame);
    target.engine.present(camera);
}

}  // namespace

SplashEnd playVideo(SplashTarget& target, const std::string& path) {
    const DebugPrinter debug = target.platform.debugPrinter();
    std::string why;
    std::unique_ptr<VideoFile> video = VideoFile::open(path, &why);
    if (!video) {
        debug("Failed to open video steam");
        debug(why.c_str());
        return SplashEnd::Failed;
    }
    if (!video->hasAudio()) {
        debug("Failed to load sound stream");
        return SplashEnd::Failed;
    }
    const VideoStreamInfo& info = video->video();
    std::vector<uint8_t> rgba;
    // A zero rate or scale would divide by zero at the frames-per-second line below. Frame 0 is
    // decoded here so the texture can be made at its size.
    if (info.rate == 0 || info.scale == 0 || info.length <= 0 || !video->decodeFrame(0, &rgba)) {
        debug("Failed to open get frame");
        return SplashEnd::Failed;
    }
    if (!target.engine.started() || !target.camera.valid()) return SplashEnd::Failed;
    engine::Renderer& renderer = target.engine.renderer();
    const FrameTexture texture(renderer, info.width, info.height, rgba);

    // Declared after the video: the sound stops before the video is closed.
    std::optional<SoundStreamer> sound;
    if (target.sound) {
        sound.emplace(*target.sound);
        // A sound that will not open or play leaves the video playing silently.
        if (sound->open(*video)) sound->play(-1, -1);
    }

    const double framesPerSecond = static_cast<double>(info.rate) / static_cast<double>(info.scale);
    const uint32_t startMs = target.platform.milliseconds();
    int32_t loaded = 0;
    int32_t drawn = -1;
    for (;;) {
        // Unsigned subtraction still gives the right elapsed time if the millisecond counter wraps
        // past zero.
        const uint32_t elapsedMs = target.platform.milliseconds() - startMs;
        // At 15 frames a second, 1000 ms gives frame 15. When the loop falls behind, frames are
        // skipped instead of shown late.
        const auto frame = static_cast<int64_t>(std::floor(elapsedMs * 0.001 * framesPerSecond));
        if (frame >= info.length) return SplashEnd::Played;
        const auto index = static_cast<int32_t>(frame);
        // loaded starts at 0 because frame 0 is already in the texture; drawn starts at -1 so
        // frame 0 is still shown on the first pass.
        if (index != loaded) {
            if (!video->decodeFrame(index, &rgba)) {
                debug("Failed to decode a frame of the video");
                return SplashEnd::Failed;
            }
            renderer.updateTexture(texture.id(), rgba.data());
            loaded = index;
        }
        if (index != drawn) {
            showFrame(target, texture.id(), index);
            drawn = index;
        }
        if (sound) sound->service();
        const BusyInput input = target.platform.pumpWhileBusy();
        if (input == BusyInput::Quit) return SplashEnd::Quit;
        if (input == BusyInput::Skip) return SplashEnd::Skipped;
        // Until the next frame is due, but looking after input and sound.
        const double nextMs = std::ceil((frame + 1) * 1000.0 / framesPerSecond);
        const double waitMs = nextMs - (target.platform.milliseconds() - startMs);
        target.platform.sleepMilliseconds(static_cast<uint32_t>(std::clamp(waitMs, 1.0, double{kLongestWaitMs})));
    }
}

}  // namespace zr
