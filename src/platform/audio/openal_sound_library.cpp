// The OpenAL Soft sound library. All sources are 2D: placed relative to the
// listener with no distance attenuation, so pan is the only placement.
#define AL_ALEXT_PROTOTYPES 1
#include "platform/audio/openal_sound_library.h"

#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace zr::audio {
namespace {

// The play counter keeps 31 - kIndexBits bits. Shifted above the index bits it stays below bit 31,
// so handles are never negative.
constexpr uint32_t kPlaysMask = (1u << (31 - OpenAlSoundLibrary::kIndexBits)) - 1u;
// The highest pan that setPan accepts.
constexpr int32_t kPanRight = 255;
// Each stream buffer ends the file at most once, so this many end reports per
// update cover even a file shorter than one chunk.
constexpr int32_t kMaxEndReportsPerUpdate = OpenAlStream::kBufferCount + 1;

// Maps 0..kMaxVolume onto OpenAL's 0..1 gain; half of kMaxVolume gives 0.5.
float unitGain(int32_t volume) {
    return static_cast<float>(volume) / static_cast<float>(kMaxVolume);
}

// Pan 0..255 around 128 to a direction on the front half circle.
void placeSource(ALuint source, int32_t pan) {
    // kStereoPan is placed straight ahead. For other pans, kPanCentre+127 gives side 1, an angle
    // of pi/2 and position (1,0,0), hard right. kPanCentre gives (0,0,-1), in front of the
    // listener. Anything past 127 either way is clamped.
    const float side = pan == kStereoPan ? 0.0f : std::clamp((pan - kPanCentre) / 127.0f, -1.0f, 1.0f);
    const float angle = side * std::numbers::pi_v<float> / 2.0f;
    alSource3f(source, AL_POSITION, std::sin(angle), 0.0f, -std::cos(angle));
}

}  // namespace

// Only stores the options; no device is opened until init.
OpenAlSoundLibrary::OpenAlSoundLibrary(OpenAlOptions options) : options_(std::move(options)) {}

OpenAlSoundLibrary::~OpenAlSoundLibrary() {
    close();
}

// Every AL call acts on the current context, so each entry point calls this first. The context is
// switched only when another one is current.
void OpenAlSoundLibrary::bind() const {
    if (alcGetCurrentContext() != context_) {
        alcMakeContextCurrent(context_);
    }
}

int32_t OpenAlSoundLibrary::init(int32_t mixRate, int32_t channels) {
    // Any earlier output is released first, so calling init twice does not leak devices or
    // sources.
    close();
    if (!openOutput(mixRate)) {
        // When no output can be opened, calls fall through to silent_ because each entry point
        // checks live().
        return silent_.init(mixRate, channels);
    }
    bind();
    // Turns off distance attenuation, so a source's placement only affects its direction.
    alDistanceModel(AL_NONE);
    // makeChannels may stop short of this count, so channels_.size() is the real channel count.
    makeChannels(std::clamp(channels, 1, kMaxChannels));
    return 1;
}

// Returns 1 with both device_ and context_ set. On any failure it returns 0 with both left null.
int32_t OpenAlSoundLibrary::openOutput(int32_t mixRate) {
    const bool loopback = options_.output == SoundOutput::kLoopback;
    if (loopback) {
        // Loopback output needs the ALC_SOFT_loopback extension; without it, no device is opened.
        if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
            return 0;
        }
        device_ = alcLoopbackOpenDeviceSOFT(nullptr);
    } else {
        // An empty device name opens the default device.
        device_ = alcOpenDevice(options_.deviceName.empty() ? nullptr : options_.deviceName.c_str());
    }
    if (device_ == nullptr) {
        return 0;
    }
    // The loopback mix is float stereo, with nothing in the output stage
    // (limiter, HRTF) that would make it differ from the plain sum.
    const ALCint loopbackAttributes[] = {ALC_FREQUENCY,
                                         mixRate,
                                         ALC_FORMAT_CHANNELS_SOFT,
                                         ALC_STEREO_SOFT,
                                         ALC_FORMAT_TYPE_SOFT,
                                         ALC_FLOAT_SOFT,
                                         ALC_HRTF_SOFT,
                                         ALC_FALSE,
                                         ALC_OUTPUT_LIMITER_SOFT,
                                         ALC_FALSE,
                                         0};
    const ALCint deviceAttributes[] = {ALC_FREQUENCY, mixRate, 0};
    // Only loopback output has to confirm the float stereo format before a context is made; a
    // plain device skips the check.
    const bool formatOk =
        !loopback || alcIsRenderFormatSupportedSOFT(device_, mixRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT) == ALC_TRUE;
    context_ = formatOk ? alcCreateContext(device_, loopback ? loopbackAttributes : deviceAttributes) : nullptr;
    if (context_ == nullptr) {
        alcCloseDevice(device_);
        device_ = nullptr;
        return 0;
    }
    return 1;
}

void OpenAlSoundLibrary::makeChannels(int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        ALuint source = 0;
        // Clears any pending error, so the check that follows reports only alGenSources.
        alGetError();
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) {
            break;  // fewer channels than asked for: the device's limit
        }
        // Relative sources with rolloff 0 stay at their placed direction whatever the listener
        // does.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);  // stereo files straight to left and right
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        placeSource(source, kPanCentre);
        channels_.push_back(Channel{.source = source});
    }
}

// Releases in a fixed order: streams and fed sounds first, then channel sources with their buffers
// detached, then sample buffers. A buffer still attached to a source cannot be deleted. The
// context is made non-current before it is destroyed.
int32_t OpenAlSoundLibrary::close() {
    if (!live()) {
        return silent_.close();
    }
    bind();
    streams_.clear();  // each stream takes its buffers off its source first
    for (auto& [handle, fed] : fed_) {
        closeFed(fed);
    }
    fed_.clear();
    for (auto& channel : channels_) {
        alSourceStop(channel.source);
        alSourcei(channel.source, AL_BUFFER, 0);
        alDeleteSources(1, &channel.source);
    }
    channels_.clear();
    for (auto& [handle, sample] : samples_) {
        alDeleteBuffers(1, &sample.buffer);
    }
    samples_.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
    context_ = nullptr;
    device_ = nullptr;
    return 1;
}

const OpenAlSoundLibrary::Channel* OpenAlSoundLibrary::channelFor(int32_t handle) const {
    if (handle < 0) {
        return nullptr;
    }
    // A handle packs the channel index in its low bits (masked by kMaxChannels - 1) and the
    // channel's play count above them. If channel 3 is played for the fifth time, its handle is (5
    // << kIndexBits) | 3. The next resetChannel moves plays to 6, so the old handle then finds no
    // channel.
    const auto index = static_cast<size_t>(handle & (kMaxChannels - 1));
    const auto plays = static_cast<uint32_t>(handle) >> kIndexBits;
    if (index >= channels_.size() || (channels_[index].plays & kPlaysMask) != plays) {
        return nullptr;
    }
    return &channels_[index];
}

OpenAlSoundLibrary::Channel* OpenAlSoundLibrary::channelFor(int32_t handle) {
    // Forwards to the const lookup so both versions share one decoding.
    return const_cast<Channel*>(std::as_const(*this).channelFor(handle));
}

int32_t OpenAlSoundLibrary::handleOf(size_t index) const {
    // The inverse of channelFor: packs the channel's current play count above its index.
    return static_cast<int32_t>(((channels_[index].plays & kPlaysMask) << kIndexBits) | index);
}

// A channel neither streaming nor sounding; the search rotates so a channel
// just stopped is the last to be reused.
int32_t OpenAlSoundLibrary::claimFreeChannel() {
    // Tries each channel once, starting at nextChannel_, and returns -1 when every channel is
    // streaming, playing or paused.
    for (size_t step = 0; step < channels_.size(); ++step) {
        const size_t index = (nextChannel_ + step) % channels_.size();
        const Channel& channel = channels_[index];
        ALint state = AL_STOPPED;
        alGetSourcei(channel.source, AL_SOURCE_STATE, &state);
        if (channel.stream == kNoStream && state != AL_PLAYING && state != AL_PAUSED) {
            // May equal channels_.size(); the modulo in the next search wraps it back to 0.
            nextChannel_ = index + 1;
            return static_cast<int32_t>(index);
        }
    }
    return -1;
}

// A fresh play: full volume, centred, native rate, a new handle.
void OpenAlSoundLibrary::resetChannel(Channel& channel, int32_t rate) {
    // Stops the source and detaches its buffer before the new play sets anything up.
    alSourceStop(channel.source);
    alSourcei(channel.source, AL_BUFFER, 0);
    alSourcef(channel.source, AL_PITCH, 1.0f);
    placeSource(channel.source, kPanCentre);
    // The play count wraps within kPlaysMask, and bumping it makes every earlier handle of this
    // channel stale.
    channel.plays = (channel.plays + 1) & kPlaysMask;
    channel.rate = rate;
    channel.volume = kMaxVolume;
    channel.sample = kNoSample;
    channel.stream = kNoStream;
}

void OpenAlSoundLibrary::applyGain(const Channel& channel) const {
    // The sound-effect master volume scales only channels playing a sample; stream channels use
    // their own volume alone. A volume of half with a master of half gives a gain of 0.25.
    const float master = channel.sample != kNoSample ? unitGain(sfxVolume_) : 1.0f;
    alSourcef(channel.source, AL_GAIN, unitGain(channel.volume) * master);
}

void OpenAlSoundLibrary::update() {
    if (!live()) {
        return;
    }
    bind();
    // The ids are copied first, because a stream's end callback may close streams and change
    // streams_ while this loop runs.
    std::vector<StreamHandle> ids;
    for (const auto& [id, slot] : streams_) {
        ids.push_back(id);
    }
    for (const StreamHandle id : ids) {
        pumpStream(id);
    }
}

// The end callback may play, stop or close this stream (or anything else),
// so the slot is looked up afresh after it.
void OpenAlSoundLibrary::pumpStream(StreamHandle id) {
    // Each pass pumps once and, if the stream reported an end, runs the callback. Passes are
    // capped at kMaxEndReportsPerUpdate, so a callback that keeps restarting a short file cannot
    // loop forever.
    for (int32_t report = 0; report < kMaxEndReportsPerUpdate; ++report) {
        StreamSlot* slot = streamFor(id);
        if (slot == nullptr || slot->channel < 0) {
            return;
        }
        slot->stream->pump();
        if (!slot->stream->takeEndReport()) {
            break;
        }
        if (slot->callback != nullptr) {
            slot->callback(id, slot->userData);
            // If the callback closed the whole library, no slot is left to touch, so the method
            // returns.
            if (!live()) {
                return;
            }
        }
    }
    StreamSlot* slot = streamFor(id);
    // Once everything queued has played out, the channel is handed back so claimFreeChannel can
    // reuse it.
    if (slot != nullptr && slot->channel >= 0 && slot->stream->playedOut()) {
        releaseStreamChannel(*slot);
    }
}

int32_t OpenAlSoundLibrary::setSfxMasterVolume(int32_t volume) {
    if (!live()) {
        return silent_.setSfxMasterVolume(volume);
    }
    bind();
    // Clamped, then reapplied at once to every channel that is playing a sample.
    sfxVolume_ = std::clamp(volume, 0, kMaxVolume);
    for (const auto& channel : channels_) {
        if (channel.sample != kNoSample) {
            applyGain(channel);
        }
    }
    return 1;
}

SampleHandle OpenAlSoundLibrary::sampleLoad(const std::string& path, int32_t looped) {
    if (!live()) {
        return silent_.sampleLoad(path, looped);
    }
    bind();
    const auto file = SoundFile::open(path);
    if (!file) {
        return kNoSample;
    }
    // The whole file is decoded into interleaved 16-bit frames. got counts frames, so the buffer
    // size is got * channels * 2 bytes: 1000 stereo frames make 4000 bytes.
    std::vector<int16_t> frames(static_cast<size_t>(file->frames() * file->channels()));
    const int64_t got = file->read(frames.data(), file->frames());
    if (got <= 0) {
        return kNoSample;
    }
    Sample sample{.rate = file->rate(), .looped = looped != 0};
    // Clears stale errors, so the check after alBufferData covers only this buffer's creation and
    // upload.
    alGetError();
    alGenBuffers(1, &sample.buffer);
    alBufferData(sample.buffer, file->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, frames.data(),
                 static_cast<ALsizei>(got * file->channels() * static_cast<int64_t>(sizeof(int16_t))), sample.rate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &sample.buffer);
        return kNoSample;
    }
    // Samples, streams and fed sounds all draw handles from nextHandle_, so none of them share a
    // handle within one library.
    const SampleHandle handle = nextHandle_++;
    samples_[handle] = sample;
    return handle;
}

int32_t OpenAlSoundLibrary::sampleFree(SampleHandle sample) {
    if (!live()) {
        return silent_.sampleFree(sample);
    }
    bind();
    const auto found = samples_.find(sample);
    if (found == samples_.end()) {
        return 0;
    }
    // Each channel playing this sample is stopped and has the buffer detached first, because
    // OpenAL will not delete a buffer that is still attached.
    for (auto& channel : channels_) {
        if (channel.sample == sample) {  // a buffer on a source cannot be deleted
            alSourceStop(channel.source);
            alSourcei(channel.source, AL_BUFFER, 0);
            channel.sample = kNoSample;
        }
    }
    alDeleteBuffers(1, &found->second.buffer);
    samples_.erase(found);
    return 1;
}

int32_t OpenAlSoundLibrary::playSound(SampleHandle sample) {
    if (!live()) {
        return silent_.playSound(sample);
    }
    bind();
    const auto found = samples_.find(sample);
    // An unknown sample gives kNoChannel without claiming a channel.
    const int32_t index = found == samples_.end() ? -1 : claimFreeChannel();
    if (index < 0) {
        return kNoChannel;
    }
    Channel& channel = channels_[static_cast<size_t>(index)];
    // Resets the channel, which gives it a new play count, so the returned handle differs from any
    // earlier handle for this channel.
    resetChannel(channel, found->second.rate);
    channel.sample = sample;
    alSourcei(channel.source, AL_LOOPING, found->second.looped ? AL_TRUE : AL_FALSE);
    alSourcei(channel.source, AL_BUFFER, static_cast<ALint>(found->second.buffer));
    applyGain(channel);
    alSourcePlay(channel.source);
    return handleOf(static_cast<size_t>(index));
}

int32_t OpenAlSoundLibrary::isPlaying(int32_t channel) const {
    if (!live()) {
        return silent_.isPlaying(channel);
    }
    bind();
    const Channel* found = channelFor(channel);
    if (found == nullptr) {
        return 0;
    }
    // A stream channel counts as playing until its stream has played out. A sample channel counts
    // only while its source is in AL_PLAYING, so a paused source reports 0.
    if (found->stream != kNoStream) {
        const auto slot = streams_.find(found->stream);
        return slot != streams_.end() && !slot->second.stream->playedOut() ? 1 : 0;
    }
    ALint state = AL_STOPPED;
    alGetSourcei(found->source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING ? 1 : 0;
}

int32_t OpenAlSoundLibrary::stopSound(int32_t channel) {
    if (!live()) {
        return silent_.stopSound(channel);
    }
    bind();
    Channel* found = channelFor(channel);
    if (found == nullptr) {
        return 0;
    }
    // A stream is stopped through streamStop, which also frees the channel. A sample source is
    // only stopped; claimFreeChannel can then take the channel.
    if (found->stream != kNoStream) {
        return streamStop(found->stream);
    }
    alSourceStop(found->source);
    return 1;
}

int32_t OpenAlSoundLibrary::setFrequency(int32_t channel, int32_t hz) {
    if (!live()) {
        return silent_.setFrequency(channel, hz);
    }
    bind();
    Channel* found = channelFor(channel);
    if (found == nullptr || hz < 0) {
        return 0;
    }
    // Pitch is hz over the channel's native rate: 44100 on a 22050 Hz sample gives pitch 2.
    alSourcef(found->source, AL_PITCH, static_cast<float>(hz) / static_cast<float>(found->rate));
    return 1;
}

int32_t OpenAlSoundLibrary::setVolume(int32_t channel, int32_t volume) {
    if (!live()) {
        return silent_.setVolume(channel, volume);
    }
    bind();
    Channel* found = channelFor(channel);
    if (found == nullptr) {
        return 0;
    }
    // Clamped to 0..kMaxVolume and then combined with the master volume by applyGain.
    found->volume = std::clamp(volume, 0, kMaxVolume);
    applyGain(*found);
    return 1;
}

int32_t OpenAlSoundLibrary::setPan(int32_t channel, int32_t pan) {
    if (!live()) {
        return silent_.setPan(channel, pan);
    }
    bind();
    Channel* found = channelFor(channel);
    // Accepts kStereoPan through kPanRight; placeSource treats kStereoPan as straight ahead.
    if (found == nullptr || pan < kStereoPan || pan > kPanRight) {
        return 0;
    }
    placeSource(found->source, pan);
    return 1;
}

StreamHandle OpenAlSoundLibrary::streamOpen(const std::string& path) {
    if (!live()) {
        return silent_.streamOpen(path);
    }
    bind();
    // Opens the file but takes no channel; streamPlay claims one.
    auto stream = OpenAlStream::open(path);
    if (!stream) {
        return kNoStream;
    }
    const StreamHandle handle = nextHandle_++;
    streams_[handle].stream = std::move(stream);
    return handle;
}

OpenAlSoundLibrary::StreamSlot* OpenAlSoundLibrary::streamFor(StreamHandle id) {
    const auto found = streams_.find(id);
    return found == streams_.end() ? nullptr : &found->second;
}

int32_t OpenAlSoundLibrary::streamSetEndCallback(StreamHandle stream, StreamEndCallback callback, void* userData) {
    if (!live()) {
        return silent_.streamSetEndCallback(stream, callback, userData);
    }
    // Makes no AL call, so no bind is needed. The callback runs later from update, through
    // pumpStream.
    StreamSlot* slot = streamFor(stream);
    if (slot == nullptr) {
        return 0;
    }
    slot->callback = callback;
    slot->userData = userData;
    return 1;
}

int32_t OpenAlSoundLibrary::streamPlay(StreamHandle stream) {
    if (!live()) {
        return silent_.streamPlay(stream);
    }
    bind();
    StreamSlot* slot = streamFor(stream);
    if (slot == nullptr) {
        return kNoChannel;
    }
    if (slot->channel >= 0) {
        const auto index = static_cast<size_t>(slot->channel);
        // If the end of the file is queued but has not played yet, the start is queued right
        // behind it. The channel and handle stay the same, so the loop has no gap.
        if (slot->stream->atEnd() && !slot->stream->playedOut()) {
            slot->stream->continueFromStart();  // the start goes on right behind the queued end
            return handleOf(index);
        }
        // Otherwise the stream restarts on its own channel, which gets a new handle.
        return startStream(stream, *slot, slot->channel);
    }
    const int32_t index = claimFreeChannel();
    return index < 0 ? kNoChannel : startStream(stream, *slot, index);
}

int32_t OpenAlSoundLibrary::startStream(StreamHandle id, StreamSlot& slot, int32_t index) {
    Channel& channel = channels_[static_cast<size_t>(index)];
    // Detached before resetChannel stops the source and clears its buffer, then attached to the
    // new source once it is set up.
    slot.stream->detach();
    resetChannel(channel, slot.stream->rate());
    channel.stream = id;
    slot.channel = index;
    applyGain(channel);
    slot.stream->attach(channel.source);
    return handleOf(static_cast<size_t>(index));
}

void OpenAlSoundLibrary::releaseStreamChannel(StreamSlot& slot) {
    // Clears the link on both sides, so the channel is free to claim and the slot has no channel.
    slot.stream->detach();
    channels_[static_cast<size_t>(slot.channel)].stream = kNoStream;
    slot.channel = -1;
}

int32_t OpenAlSoundLibrary::streamStop(StreamHandle stream) {
    if (!live()) {
        return silent_.streamStop(stream);
    }
    bind();
    StreamSlot* slot = streamFor(stream);
    if (slot == nullptr) {
        return 0;
    }
    // The stream stays open for a later streamPlay; stopping a stream that is not playing still
    // returns 1.
    if (slot->channel >= 0) {
        releaseStreamChannel(*slot);
    }
    return 1;
}

int32_t OpenAlSoundLibrary::streamClose(StreamHandle stream) {
    if (!live()) {
        return silent_.streamClose(stream);
    }
    // Frees the channel first, then erasing the slot destroys the stream.
    if (!streamStop(stream)) {
        return 0;
    }
    streams_.erase(stream);
    return 1;
}

int32_t OpenAlSoundLibrary::renderMix(float* out, int32_t frames) {
    // Works only for loopback output. It renders frames stereo float frames, so out must hold 2 *
    // frames floats.
    if (!live() || options_.output != SoundOutput::kLoopback || frames < 0) {
        return 0;
    }
    bind();
    alcRenderSamplesSOFT(device_, out, frames);
    return 1;
}

StreamHandle OpenAlSoundLibrary::pcmOpen(int32_t samplesPerSecond, int32_t channels) {
    // Only 16-bit mono or stereo is accepted. The source lives outside channels_, so it is never
    // claimed or reset as a channel.
    if (!live() || samplesPerSecond <= 0 || (channels != 1 && channels != 2)) {
        return kNoStream;
    }
    bind();
    FedSound fed;
    alGetError();
    alGenSources(1, &fed.source);
    if (alGetError() != AL_NO_ERROR) {
        return kNoStream;
    }
    alSourcei(fed.source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcei(fed.source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    alSourcef(fed.source, AL_ROLLOFF_FACTOR, 0.0f);
    placeSource(fed.source, kPanCentre);
    fed.format = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    fed.rate = samplesPerSecond;
    fed.channels = channels;
    const StreamHandle handle = nextHandle_++;
    fed_[handle] = fed;
    return handle;
}

int32_t OpenAlSoundLibrary::pcmQueue(StreamHandle stream, const int16_t* samples, int32_t frames) {
    const auto found = fed_.find(stream);
    if (!live() || found == fed_.end() || samples == nullptr || frames <= 0) {
        return 0;
    }
    bind();
    FedSound& fed = found->second;
    ALuint buffer = 0;
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) {
        return 0;
    }
    // The size is frames * channels * 2 bytes: 512 stereo frames make 2048 bytes.
    alBufferData(buffer, fed.format, samples, frames * fed.channels * static_cast<ALsizei>(sizeof(int16_t)), fed.rate);
    alSourceQueueBuffers(fed.source, 1, &buffer);
    // If the buffer cannot be queued it is deleted, so queued lists only buffers that are on the
    // source.
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    // queued holds buffer ids in queue order, which is the order OpenAL unqueues them.
    fed.queued.push_back(buffer);
    // A source that ran dry has stopped; what is queued now starts it again.
    ALint state = AL_STOPPED;
    alGetSourcei(fed.source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) {
        alSourcePlay(fed.source);
    }
    return 1;
}

int32_t OpenAlSoundLibrary::pcmPlayed(StreamHandle stream) {
    const auto found = fed_.find(stream);
    if (!live() || found == fed_.end()) {
        return 0;
    }
    bind();
    FedSound& fed = found->second;
    ALint processed = 0;
    alGetSourcei(fed.source, AL_BUFFERS_PROCESSED, &processed);
    // Limited to the buffers this object queued, so the erase below never runs past queued.
    processed = std::min<ALint>(processed, static_cast<ALint>(fed.queued.size()));
    if (processed <= 0) {
        return 0;
    }
    std::vector<ALuint> done(static_cast<size_t>(processed));
    // Finished buffers are unqueued and deleted. The count returned tells the caller how many
    // chunks have played.
    alSourceUnqueueBuffers(fed.source, processed, done.data());
    alDeleteBuffers(processed, done.data());
    fed.queued.erase(fed.queued.begin(), fed.queued.begin() + processed);
    return processed;
}

int32_t OpenAlSoundLibrary::pcmClose(StreamHandle stream) {
    const auto found = fed_.find(stream);
    if (found == fed_.end()) {
        return 0;
    }
    // When not live, only the bookkeeping is removed; there is no context to make AL calls in.
    if (live()) {
        bind();
        closeFed(found->second);
    }
    fed_.erase(found);
    return 1;
}

void OpenAlSoundLibrary::closeFed(FedSound& fed) {
    alSourceStop(fed.source);
    // Clearing AL_BUFFER on a stopped source unqueues every buffer, so the buffers can then be
    // deleted.
    alSourcei(fed.source, AL_BUFFER, 0);  // takes every buffer off the queue
    if (!fed.queued.empty()) {
        alDeleteBuffers(static_cast<ALsizei>(fed.queued.size()), fed.queued.data());
    }
    fed.queued.clear();
    alDeleteSources(1, &fed.source);
    fed.source = 0;
}

}  // namespace zr::audio

namespace zr {

std::unique_ptr<SoundLibrary> createOpenAlSoundLibrary(const OpenAlOptions& options) {
    // Returns the library through the SoundLibrary interface. No device is opened until init.
    return std::make_unique<audio::OpenAlSoundLibrary>(options);
}

}  // namespace zr
