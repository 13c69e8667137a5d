// A small AVI (RIFF) writer for the splash video: Motion-JPEG pictures and an
// optional 16-bit PCM sound track, with the JPEG frames encoded through
// libavcodec so the game's FFmpeg decoder reads back exactly what we mean.
// Also used by the game's tests to build fixture files, so it depends on
// nothing else in the generator.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace assetgen {

struct AviVideo {
    int32_t width = 0, height = 0;
    // Frames per second = rate / scale, written as-is (even 0, for tests of broken files).
    uint32_t scale = 1, rate = 15;
    std::vector<std::vector<uint8_t>> frames;  // each one complete JPEG image (the 'MJPG' codec)
};

struct AviAudio {
    uint32_t samplesPerSecond = 22050;
    uint16_t channels = 1;
    std::vector<int16_t> samples;  // interleaved 16-bit PCM
};

struct AviContent {
    AviVideo video;
    std::optional<AviAudio> audio;  // none: a file with a video stream only
};

// A complete RIFF AVI file: hdrl (avih, video strl with strh 'vids'/'MJPG' and a BITMAPINFOHEADER
// strf, audio strl with strh 'auds' and a WAVEFORMATEX PCM strf), movi ('00dc' frame chunks and
// '01wb' audio chunks interleaved, roughly one audio chunk per frame's worth of sound) and idx1.
std::vector<uint8_t> aviBytes(const AviContent& content);

// One RGB picture (width*height*3 bytes, top row first) as a baseline JPEG, encoded with libavcodec's
// MJPEG encoder, bit-exact and single-threaded so the bytes never vary between runs or CPUs.
// quality 1..31 (qscale, lower = better). Empty when the encoder refuses the picture.
std::vector<uint8_t> encodeJpeg(const uint8_t* rgb, int32_t width, int32_t height, int32_t quality);

} // namespace assetgen
