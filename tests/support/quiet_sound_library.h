// A sound library that plays nothing and answers every call with success:
// the base of test libraries that watch only a few of the calls.
#pragma once

#include "platform/sound_library.h"

#include <string>

namespace zr::test {

class QuietSoundLibrary : public SoundLibrary {
public:
    int32_t init(int32_t, int32_t) override { return 1; }
    int32_t close() override { return 1; }
    void update() override {}
    int32_t setSfxMasterVolume(int32_t) override { return 1; }
    SampleHandle sampleLoad(const std::string&, int32_t) override { return kNoSample; }
    int32_t sampleFree(SampleHandle) override { return 1; }
    int32_t playSound(SampleHandle) override { return kNoChannel; }
    int32_t isPlaying(int32_t) const override { return 0; }
    int32_t stopSound(int32_t) override { return 1; }
    int32_t setFrequency(int32_t, int32_t) override { return 1; }
    int32_t setVolume(int32_t, int32_t) override { return 1; }
    int32_t setPan(int32_t, int32_t) override { return 1; }
    StreamHandle streamOpen(const std::string&) override { return kNoStream; }
    int32_t streamSetEndCallback(StreamHandle, StreamEndCallback, void*) override { return 1; }
    int32_t streamPlay(StreamHandle) override { return kNoChannel; }
    int32_t streamStop(StreamHandle) override { return 1; }
    int32_t streamClose(StreamHandle) override { return 1; }
    int32_t renderMix(float*, int32_t) override { return 0; }
};

}  // namespace zr::test
