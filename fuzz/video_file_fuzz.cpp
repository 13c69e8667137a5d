// Fuzzes the splash video reader. Any input may be refused, but none may
// crash it or make it hang, and a file it accepts must keep within the
// limits it promises: picture size, frame rate, length, sound format, and
// frames and sound handed out only within their bounds. A broken rule stops
// the run with the rule's name.
#include "fuzz_check.h"
#include "platform/video/video_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using zr::VideoFile;

using zr::fuzz::check;

void checkPictures(VideoFile& file) {
    const zr::VideoStreamInfo& video = file.video();
    check(
        video.width >= 1 && video.width <= zr::kMaxVideoSide && video.height >= 1 && video.height <= zr::kMaxVideoSide,
        "a picture size within the limit");
    check(video.scale > 0 && video.rate > 0, "a non-zero scale and rate");
    check(uint64_t{video.rate} <= uint64_t{video.scale} * zr::kMaxVideoFramesPerSecond, "at most 240 frames a second");
    check(video.length >= 1, "at least one frame");
    check(int64_t{video.length} * video.scale <= int64_t{zr::kMaxVideoSeconds} * video.rate,
          "at most 120 seconds of frames");

    const size_t pictureBytes = size_t(video.width) * size_t(video.height) * 4;
    std::vector<uint8_t> rgba;
    std::vector<uint8_t> first;
    // The first two, the last, and the first again after seeking back.
    for (int32_t n : {0, 1, video.length - 1, 0}) {
        if (n >= video.length) continue;
        rgba.clear();
        const bool ok = file.decodeFrame(n, &rgba);
        check(!ok || rgba.size() == pictureBytes, "a picture of width x height x 4 bytes");
        if (n != 0) continue;
        if (first.empty()) {
            first = ok ? rgba : std::vector<uint8_t>{0};
        } else {
            check((ok ? rgba : std::vector<uint8_t>{0}) == first, "frame 0 the same after seeking back");
        }
    }
    for (int32_t n : {-1, video.length}) check(!file.decodeFrame(n, &rgba), "no frame out of range");
}

// Reads count sample frames at start into a buffer with guard values after
// what the reader may fill; returns how many it read.
int32_t guardedRead(VideoFile& file, int64_t start, int32_t count) {
    constexpr int16_t kGuard = 0x5a5a;
    const int32_t channels = file.hasAudio() ? file.audio().channels : 1;
    std::vector<int16_t> out(size_t(count + 4) * size_t(channels), kGuard);
    const int32_t got = file.readAudio(start, count, out.data());
    check(got >= 0 && got <= count, "no more sound than asked for");
    for (size_t i = size_t(count) * size_t(channels); i < out.size(); ++i) {
        check(out[i] == kGuard, "nothing written past the sound asked for");
    }
    return got;
}

void checkSound(VideoFile& file) {
    const zr::AudioStreamInfo& audio = file.audio();
    if (!file.hasAudio()) {
        check(audio.length == 0 && audio.channels == 0, "no sound described without sound");
        check(guardedRead(file, 0, 16) == 0, "no sound read without sound");
        return;
    }
    check(audio.samplesPerSecond >= 8000 && audio.samplesPerSecond <= 96000, "a sample rate within the limits");
    check(audio.channels == 1 || audio.channels == 2, "1 or 2 channels");
    check(audio.sampleSize == audio.channels * 2, "16-bit sample frames");
    check(audio.length >= 1 && audio.length <= int64_t{zr::kMaxVideoSeconds} * audio.samplesPerSecond,
          "a sound length within the limit");
    check(guardedRead(file, 0, 256) <= audio.length, "no sound past its length");
    check(guardedRead(file, audio.length - 1, 8) <= 1, "the last sample frame ends the sound");
    check(guardedRead(file, audio.length, 8) == 0, "no sound past its end");
    guardedRead(file, 0, 8);  // back to the start
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string why;
    const auto file = VideoFile::openMemory(std::vector<uint8_t>(data, data + size), &why);
    check(file || !why.empty(), "a refusal with a reason");
    if (!file) return 0;
    checkPictures(*file);
    checkSound(*file);
    return 0;
}
