// VideoFile on FFmpeg. Each stream is read through a demuxer of its own over
// the same bytes in memory, so reading pictures never moves the sound's
// place and the other way round. Pictures go through the codec's decoder and
// swscale to RGBA; the sound is PCM, converted to 16 bits here.
#include "platform/video/video_file.h"

#include "platform/file_system.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

namespace zr {
namespace {

constexpr int kIoBufferBytes = 32 * 1024;
constexpr int32_t kMinSoundRate = 8000;   // Hz
constexpr int32_t kMaxSoundRate = 96000;  // Hz

bool refuse(std::string* why, const char* reason) {
    if (why) *why = reason;
    return false;
}

// FFmpeg's log goes to stderr; the game reports its own reasons.
void silenceLibraries() {
    static const bool silenced = [] {
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)silenced;
}

// A demuxer's place in the file's bytes.
struct MemoryReader {
    const std::vector<uint8_t>* bytes = nullptr;
    int64_t pos = 0;

    static int read(void* opaque, uint8_t* buffer, int size) {
        auto* reader = static_cast<MemoryReader*>(opaque);
        const int64_t left = static_cast<int64_t>(reader->bytes->size()) - reader->pos;
        const int n = static_cast<int>(std::min<int64_t>(size, left));
        if (n <= 0) return AVERROR_EOF;
        std::memcpy(buffer, reader->bytes->data() + reader->pos, static_cast<size_t>(n));
        reader->pos += n;
        return n;
    }

    static int64_t seek(void* opaque, int64_t offset, int whence) {
        auto* reader = static_cast<MemoryReader*>(opaque);
        const int64_t size = static_cast<int64_t>(reader->bytes->size());
        if (whence & AVSEEK_SIZE) return size;
        int64_t base = 0;
        switch (whence & ~AVSEEK_FORCE) {
            case SEEK_SET: base = 0; break;
            case SEEK_CUR: base = reader->pos; break;
            case SEEK_END: base = size; break;
            default: return AVERROR(EINVAL);
        }
        if (offset < -base || offset > size - base) return AVERROR(EINVAL);
        reader->pos = base + offset;
        return reader->pos;
    }
};

// The first stream of one type in the file, read as if it were the only
// one: the demuxer drops every other stream's chunks.
class StreamReader {
public:
    StreamReader() = default;
    ~StreamReader() { close(); }
    StreamReader(const StreamReader&) = delete;
    StreamReader& operator=(const StreamReader&) = delete;

    bool open(const std::vector<uint8_t>* bytes, AVMediaType type, std::string* why) {
        bytes_ = bytes;
        type_ = type;
        reader_ = MemoryReader{bytes, 0};
        auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
        if (!buffer) return refuse(why, "out of memory");
        io_ =
            avio_alloc_context(buffer, kIoBufferBytes, 0, &reader_, &MemoryReader::read, nullptr, &MemoryReader::seek);
        if (!io_) {
            av_free(buffer);
            return refuse(why, "out of memory");
        }
        format_ = avformat_alloc_context();
        if (!format_) return refuse(why, "out of memory");
        format_->pb = io_;
        format_->flags |= AVFMT_FLAG_CUSTOM_IO;
        // Only the AVI demuxer: nothing else is probed. A failed open frees the context.
        if (avformat_open_input(&format_, "", av_find_input_format("avi"), nullptr) < 0) {
            return refuse(why, "not an AVI file");
        }
        index_ = -1;
        for (unsigned i = 0; i < format_->nb_streams; ++i) {
            AVStream* stream = format_->streams[i];
            if (index_ < 0 && stream->codecpar->codec_type == type) {
                index_ = static_cast<int>(i);
            } else {
                stream->discard = AVDISCARD_ALL;
            }
        }
        if (index_ < 0) return refuse(why, type == AVMEDIA_TYPE_VIDEO ? "no picture stream" : "no sound stream");
        return true;
    }

    const AVStream* stream() const { return format_->streams[index_]; }

    // The stream's next chunk; false at its end or when the file is damaged there.
    bool read(AVPacket* packet) {
        while (format_ && av_read_frame(format_, packet) >= 0) {
            if (packet->stream_index == index_) return true;
            av_packet_unref(packet);
        }
        return false;
    }

    // Back to the stream's first chunk, with a fresh demuxer. Going back
    // through FFmpeg's seek can land one chunk off in an AVI without an
    // index, and then every frame after it is numbered wrong; starting over
    // numbers them as the first reading did, and in memory it is cheap.
    bool restart() {
        close();
        return open(bytes_, type_, nullptr);
    }

private:
    void close() {
        avformat_close_input(&format_);
        if (io_) av_freep(&io_->buffer);  // avio may have replaced the buffer handed in
        avio_context_free(&io_);
    }

    const std::vector<uint8_t>* bytes_ = nullptr;
    AVMediaType type_ = AVMEDIA_TYPE_UNKNOWN;
    MemoryReader reader_;
    AVIOContext* io_ = nullptr;
    AVFormatContext* format_ = nullptr;
    int index_ = -1;
};

// A timestamp from FFmpeg's packets: presentation time, else decoding time.
std::optional<int64_t> packetTime(const AVPacket* packet) {
    if (packet->pts != AV_NOPTS_VALUE) return packet->pts;
    if (packet->dts != AV_NOPTS_VALUE) return packet->dts;
    return std::nullopt;
}

// The stream's length in ticks of its time base as the demuxer read it from
// the header, or 0 when it does not say.
int64_t streamTicks(const AVStream* stream) {
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) return stream->duration;
    return std::max<int64_t>(stream->nb_frames, 0);
}

void freePacket(AVPacket* packet) {
    av_packet_free(&packet);
}
void freeFrame(AVFrame* frame) {
    av_frame_free(&frame);
}
void freeDecoder(AVCodecContext* decoder) {
    avcodec_free_context(&decoder);
}
void freeParams(AVCodecParameters* params) {
    avcodec_parameters_free(&params);
}
using ParamsPtr = std::unique_ptr<AVCodecParameters, decltype(&freeParams)>;
using PacketPtr = std::unique_ptr<AVPacket, decltype(&freePacket)>;
using FramePtr = std::unique_ptr<AVFrame, decltype(&freeFrame)>;
using DecoderPtr = std::unique_ptr<AVCodecContext, decltype(&freeDecoder)>;

PacketPtr newPacket() {
    return PacketPtr(av_packet_alloc(), &freePacket);
}
FramePtr newFrame() {
    return FramePtr(av_frame_alloc(), &freeFrame);
}

// The picture stream. Frame n is the picture of the last chunk stamped at
// or before n: a frame the file leaves out repeats the one before it.
class PictureStream {
public:
    bool open(const std::vector<uint8_t>* bytes, std::string* why);
    const VideoStreamInfo& info() const { return info_; }
    bool decodeFrame(int32_t n, std::vector<uint8_t>* rgba);

    ~PictureStream() { sws_freeContext(scaler_); }

private:
    bool checkStream(std::string* why);
    bool openDecoder(std::string* why);
    DecoderPtr newDecoder() const;
    bool findChunk(int32_t n);
    bool decodeChunk();
    bool convert(std::vector<uint8_t>* rgba);

    StreamReader reader_;
    VideoStreamInfo info_;
    ParamsPtr params_{nullptr, &freeParams};  // the stream's codec, for a decoder per picture
    PacketPtr ahead_ = newPacket();           // read past while looking for a frame, not used yet
    bool hasAhead_ = false;
    PacketPtr current_ = newPacket();  // the chunk holding the picture at currentFrame_
    FramePtr picture_ = newFrame();    // current_ decoded when pictureFrame_ == currentFrame_
    FramePtr rgbaFrame_ = newFrame();
    SwsContext* scaler_ = nullptr;
    int64_t currentFrame_ = -1;
    int64_t pictureFrame_ = -1;
    int64_t nextFrame_ = 0;  // the stamp given to a chunk that has none
};

bool PictureStream::open(const std::vector<uint8_t>* bytes, std::string* why) {
    if (!ahead_ || !current_ || !picture_ || !rgbaFrame_) return refuse(why, "out of memory");
    return reader_.open(bytes, AVMEDIA_TYPE_VIDEO, why) && checkStream(why) && openDecoder(why);
}

bool PictureStream::checkStream(std::string* why) {
    const AVStream* stream = reader_.stream();
    const AVCodecParameters* params = stream->codecpar;
    if (params->codec_id != AV_CODEC_ID_MJPEG && params->codec_id != AV_CODEC_ID_RAWVIDEO) {
        return refuse(why, "the pictures are neither MJPEG nor raw");
    }
    if (params->width < 1 || params->height < 1 || params->width > kMaxVideoSide || params->height > kMaxVideoSide) {
        return refuse(why, "the picture size is out of range");
    }
    // The AVI demuxer gives the stream the time base scale / rate, reduced;
    // one tick is one frame.
    const AVRational tick = stream->time_base;
    if (tick.num <= 0 || tick.den <= 0) return refuse(why, "the frame rate or scale is 0");
    if (int64_t{tick.den} > int64_t{kMaxVideoFramesPerSecond} * tick.num) {
        return refuse(why, "more than 240 frames per second");
    }
    const int64_t maxFrames = int64_t{kMaxVideoSeconds} * tick.den / tick.num;
    const int64_t frames = std::min(streamTicks(stream), maxFrames);
    if (frames < 1) return refuse(why, "the video has no frames");
    info_.width = params->width;
    info_.height = params->height;
    info_.scale = static_cast<uint32_t>(tick.num);
    info_.rate = static_cast<uint32_t>(tick.den);
    info_.length = static_cast<int32_t>(frames);
    return true;
}

bool PictureStream::openDecoder(std::string* why) {
    params_.reset(avcodec_parameters_alloc());
    if (!params_ || avcodec_parameters_copy(params_.get(), reader_.stream()->codecpar) < 0) {
        return refuse(why, "out of memory");
    }
    if (!newDecoder()) return refuse(why, "the picture decoder refuses the stream");
    return true;
}

DecoderPtr PictureStream::newDecoder() const {
    const AVCodec* codec = avcodec_find_decoder(params_->codec_id);
    DecoderPtr decoder(codec ? avcodec_alloc_context3(codec) : nullptr, &freeDecoder);
    if (!decoder || avcodec_parameters_to_context(decoder.get(), params_.get()) < 0) return {nullptr, &freeDecoder};
    decoder->thread_count = 1;
    // A damaged picture is an error, never a concealed guess.
    decoder->err_recognition |= AV_EF_EXPLODE;
    // Whatever a picture's own header claims, nothing larger is decoded.
    decoder->max_pixels = int64_t{kMaxVideoSide} * kMaxVideoSide;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0) return {nullptr, &freeDecoder};
    return decoder;
}

bool PictureStream::decodeFrame(int32_t n, std::vector<uint8_t>* rgba) {
    if (!rgba || n < 0 || n >= info_.length) return false;
    if (!findChunk(n)) return false;
    if (pictureFrame_ != currentFrame_ && !decodeChunk()) return false;
    return convert(rgba);
}

// Makes current_ the last chunk stamped at or before n. (The demuxer drops
// the empty chunks that stand for repeated frames, leaving gaps.)
bool PictureStream::findChunk(int32_t n) {
    if (n < currentFrame_) {
        av_packet_unref(ahead_.get());
        av_packet_unref(current_.get());
        hasAhead_ = false;
        currentFrame_ = pictureFrame_ = -1;
        nextFrame_ = 0;
        if (!reader_.restart()) return false;
    }
    for (;;) {
        if (!hasAhead_ && !reader_.read(ahead_.get())) break;
        hasAhead_ = true;
        const int64_t frame = packetTime(ahead_.get()).value_or(nextFrame_);
        if (frame > n) break;
        hasAhead_ = false;
        nextFrame_ = frame + 1;
        av_packet_unref(current_.get());
        av_packet_move_ref(current_.get(), ahead_.get());
        currentFrame_ = frame;
    }
    return currentFrame_ >= 0;
}

bool PictureStream::decodeChunk() {
    pictureFrame_ = -1;
    av_frame_unref(picture_.get());
    // Each chunk is a whole picture, decoded by a decoder of its own: the
    // MJPEG decoder keeps tables from one picture to the next, so a damaged
    // file could otherwise show a frame differently when reached another way.
    const DecoderPtr decoder = newDecoder();
    const bool ok = decoder && avcodec_send_packet(decoder.get(), current_.get()) >= 0 &&
                    avcodec_receive_frame(decoder.get(), picture_.get()) >= 0;
    if (!ok || picture_->width != info_.width || picture_->height != info_.height || picture_->format < 0) {
        av_frame_unref(picture_.get());
        return false;
    }
    pictureFrame_ = currentFrame_;
    return true;
}

bool PictureStream::convert(std::vector<uint8_t>* rgba) {
    const int width = info_.width;
    const int height = info_.height;
    scaler_ =
        sws_getCachedContext(scaler_, width, height, static_cast<AVPixelFormat>(picture_->format), width, height,
                             AV_PIX_FMT_RGBA, SWS_BICUBIC | SWS_BITEXACT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (!scaler_) return false;
    // swscale writes into a frame of its own alignment; the rows are copied out.
    if (rgbaFrame_->width != width || rgbaFrame_->height != height) {
        av_frame_unref(rgbaFrame_.get());
        rgbaFrame_->format = AV_PIX_FMT_RGBA;
        rgbaFrame_->width = width;
        rgbaFrame_->height = height;
        if (av_frame_get_buffer(rgbaFrame_.get(), 0) < 0) return false;
    }
    if (sws_scale(scaler_, picture_->data, picture_->linesize, 0, height, rgbaFrame_->data, rgbaFrame_->linesize) !=
        height) {
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    rgba->resize(rowBytes * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        std::memcpy(rgba->data() + rowBytes * static_cast<size_t>(y), rgbaFrame_->data[0] + rgbaFrame_->linesize[0] * y,
                    rowBytes);
    }
    return true;
}

// The sound stream: PCM chunks converted to 16 bits one at a time. Each
// chunk's place comes from its timestamp; a read before the current chunk
// starts again from the first.
class SoundStream {
public:
    // false when there is no sound the game plays; why says what is wrong with it.
    bool open(const std::vector<uint8_t>* bytes, std::string* why);
    const AudioStreamInfo& info() const { return info_; }
    int32_t read(int64_t start, int32_t count, int16_t* out);

private:
    bool checkStream(std::string* why);
    bool nextChunk();
    void restart();

    StreamReader reader_;
    AudioStreamInfo info_;
    int32_t bytesPerSample_ = 0;  // in the file: 1 or 2
    AVRational tick_{0, 1};       // the stream's time base
    PacketPtr packet_ = newPacket();
    std::vector<int16_t> chunk_;  // the current chunk's samples
    int64_t chunkStart_ = 0;      // in sample frames
    int64_t nextStart_ = 0;       // where a chunk without a timestamp goes
};

bool SoundStream::open(const std::vector<uint8_t>* bytes, std::string* why) {
    if (!packet_) return refuse(why, "out of memory");
    return reader_.open(bytes, AVMEDIA_TYPE_AUDIO, why) && checkStream(why);
}

bool SoundStream::checkStream(std::string* why) {
    const AVStream* stream = reader_.stream();
    const AVCodecParameters* params = stream->codecpar;
    if (params->codec_id == AV_CODEC_ID_PCM_U8) {
        bytesPerSample_ = 1;
    } else if (params->codec_id == AV_CODEC_ID_PCM_S16LE) {
        bytesPerSample_ = 2;
    } else {
        return refuse(why, "the sound is not 8 or 16-bit PCM");
    }
    const int channels = params->ch_layout.nb_channels;
    if (channels < 1 || channels > 2) return refuse(why, "the sound has neither 1 nor 2 channels");
    if (params->sample_rate < kMinSoundRate || params->sample_rate > kMaxSoundRate) {
        return refuse(why, "the sound's sample rate is out of range");
    }
    if (params->block_align != channels * bytesPerSample_) return refuse(why, "the sound's block size is wrong");
    const AVRational tick = stream->time_base;
    if (tick.num <= 0 || tick.den <= 0) return refuse(why, "the sound has no time base");
    const int64_t length = av_rescale_q(streamTicks(stream), tick, AVRational{1, params->sample_rate});
    const int64_t maxLength = int64_t{kMaxVideoSeconds} * params->sample_rate;
    info_.samplesPerSecond = params->sample_rate;
    info_.channels = channels;
    info_.sampleSize = channels * 2;
    info_.length = std::clamp<int64_t>(length, 0, maxLength);
    tick_ = tick;
    if (info_.length < 1) return refuse(why, "the sound is empty");
    return true;
}

// Reads the next chunk into chunk_; false at the end of the stream.
bool SoundStream::nextChunk() {
    chunk_.clear();
    chunkStart_ = nextStart_;
    if (!reader_.read(packet_.get())) return false;
    if (const std::optional<int64_t> time = packetTime(packet_.get())) {
        // Clamped so that no sum below overflows; the chunks that matter lie within the length.
        const int64_t at = av_rescale_q(*time, tick_, AVRational{1, info_.samplesPerSecond});
        chunkStart_ = std::clamp<int64_t>(at, -info_.length, info_.length);
    }
    const int32_t values = packet_->size / bytesPerSample_ / info_.channels * info_.channels;
    chunk_.resize(static_cast<size_t>(values));
    const uint8_t* in = packet_->data;
    for (int32_t i = 0; i < values; ++i) {
        chunk_[static_cast<size_t>(i)] =
            bytesPerSample_ == 1 ? static_cast<int16_t>((in[i] - 128) * 256)
                                 : static_cast<int16_t>(static_cast<uint16_t>(in[2 * i] | (in[2 * i + 1] << 8)));
    }
    av_packet_unref(packet_.get());
    nextStart_ = chunkStart_ + values / info_.channels;
    return true;
}

void SoundStream::restart() {
    chunk_.clear();
    chunkStart_ = nextStart_ = 0;
    reader_.restart();
}

int32_t SoundStream::read(int64_t start, int32_t count, int16_t* out) {
    if (!out || start < 0 || count <= 0 || start >= info_.length) return 0;
    const int64_t end = std::min(start + count, info_.length);
    if (start < chunkStart_) restart();
    const int channels = info_.channels;
    int64_t at = start;
    while (at < end) {
        const int64_t chunkEnd = chunkStart_ + static_cast<int64_t>(chunk_.size()) / channels;
        if (at >= chunkEnd) {
            if (!nextChunk()) break;
            continue;
        }
        if (at < chunkStart_) {  // a gap before this chunk: silence
            const int64_t n = std::min(chunkStart_, end) - at;
            std::fill_n(out + (at - start) * channels, n * channels, int16_t{0});
            at += n;
            continue;
        }
        const int64_t n = std::min(chunkEnd, end) - at;
        std::copy_n(chunk_.data() + (at - chunkStart_) * channels, n * channels, out + (at - start) * channels);
        at += n;
    }
    return static_cast<int32_t>(at - start);
}

}  // namespace

struct VideoFile::Streams {
    std::vector<uint8_t> bytes;  // both demuxers read these
    PictureStream pictures;
    std::optional<SoundStream> sound;
};

std::unique_ptr<VideoFile> VideoFile::open(const std::string& path, std::string* why) {
    std::string error;
    std::optional<std::string> bytes = fs::readRegularFile(path, kMaxVideoFileBytes, &error);
    if (!bytes) {
        if (why) *why = error;
        return nullptr;
    }
    return openMemory(std::vector<uint8_t>(bytes->begin(), bytes->end()), why);
}

std::unique_ptr<VideoFile> VideoFile::openMemory(std::vector<uint8_t> bytes, std::string* why) {
    silenceLibraries();
    auto streams = std::make_unique<Streams>();
    streams->bytes = std::move(bytes);
    if (!streams->pictures.open(&streams->bytes, why)) return nullptr;
    streams->sound.emplace();
    if (!streams->sound->open(&streams->bytes, nullptr)) streams->sound.reset();
    return std::unique_ptr<VideoFile>(new VideoFile(std::move(streams)));
}

VideoFile::VideoFile(std::unique_ptr<Streams> streams) : streams_(std::move(streams)) {}
VideoFile::~VideoFile() = default;

const VideoStreamInfo& VideoFile::video() const {
    return streams_->pictures.info();
}

bool VideoFile::hasAudio() const {
    return streams_->sound.has_value();
}

const AudioStreamInfo& VideoFile::audio() const {
    static const AudioStreamInfo kNone;
    return streams_->sound ? streams_->sound->info() : kNone;
}

bool VideoFile::decodeFrame(int32_t n, std::vector<uint8_t>* rgba) {
    return streams_->pictures.decodeFrame(n, rgba);
}

int32_t VideoFile::readAudio(int64_t start, int32_t count, int16_t* out) {
    return streams_->sound ? streams_->sound->read(start, count, out) : 0;
}

}  // namespace zr
