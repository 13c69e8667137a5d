// AVI writing by hand (RIFF, little-endian, every chunk padded to an even
// size) and JPEG encoding through libavcodec's MJPEG encoder. The encoder is
// pinned to its plain C paths (bit-exact flag, one thread, the integer DCT)
// and fed YUV from our own integer conversion, so the generated video has the
// same bytes on every run and every CPU.
#include "avi_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include <algorithm>
#include <bit>
#include <cstddef>
#include <memory>
#include <string_view>

namespace assetgen {
namespace {

constexpr uint32_t kAvifHasIndex = 0x10;   // avih flag: an idx1 follows movi
constexpr uint32_t kAviifKeyFrame = 0x10;  // idx1 flag: the chunk starts a key frame
constexpr uint16_t kWaveFormatPcm = 1;
constexpr uint16_t kPcmBits = 16;
constexpr uint32_t kUnsetQuality = 0xFFFFFFFF;  // strh dwQuality: "use the default"

// Little-endian byte output with RIFF chunks whose sizes are filled in when they close.
class RiffWriter {
public:
    void u16(uint16_t value)
    {
        bytes_.push_back(static_cast<uint8_t>(value));
        bytes_.push_back(static_cast<uint8_t>(value >> 8));
    }
    void u32(uint32_t value)
    {
        u16(static_cast<uint16_t>(value));
        u16(static_cast<uint16_t>(value >> 16));
    }
    void i32(int32_t value) { u32(static_cast<uint32_t>(value)); }
    void fourcc(const char* code) { bytes_.insert(bytes_.end(), code, code + 4); }
    void raw(const uint8_t* data, size_t size) { bytes_.insert(bytes_.end(), data, data + size); }

    // Opens a chunk (or a RIFF/LIST with its form type); returns the size field's position for end().
    size_t begin(const char* id)
    {
        fourcc(id);
        const size_t sizeAt = bytes_.size();
        u32(0);
        return sizeAt;
    }
    size_t beginList(const char* id, const char* form)
    {
        const size_t sizeAt = begin(id);
        fourcc(form);
        return sizeAt;
    }
    // Writes the unpadded size, then pads to an even length as RIFF requires.
    void end(size_t sizeAt)
    {
        const auto size = static_cast<uint32_t>(bytes_.size() - sizeAt - 4);
        for (int i = 0; i < 4; ++i) {
            bytes_[sizeAt + i] = static_cast<uint8_t>(size >> (8 * i));
        }
        if (size % 2 != 0) {
            bytes_.push_back(0);
        }
    }

    size_t size() const { return bytes_.size(); }
    std::vector<uint8_t> take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
};

// One chunk of movi, as the index lists it.
struct MoviChunk {
    const char* id;  // "00dc" or "01wb"
    const uint8_t* data;
    uint32_t size;
};

// The sound's chunks are copied straight from the sample array.
static_assert(std::endian::native == std::endian::little, "AVI PCM is little-endian");

uint32_t audioBlockAlign(const AviAudio& audio)
{
    return audio.channels * (kPcmBits / 8);
}

uint32_t audioFrameCount(const AviAudio& audio)
{
    return audio.channels == 0 ? 0 : static_cast<uint32_t>(audio.samples.size() / audio.channels);
}

// Sample frames of sound that play before video frame `frame` starts; with no
// usable frame rate the sound is cut in fifteenths of a second instead.
uint64_t audioFramesBefore(const AviContent& content, uint64_t frame)
{
    const AviVideo& video = content.video;
    const uint64_t perSecond = content.audio->samplesPerSecond;
    if (video.rate == 0 || video.scale == 0) {
        return frame * std::max<uint64_t>(1, perSecond / 15);
    }
    return frame * perSecond * video.scale / video.rate;
}

// movi's chunks in playing order: each frame followed by the sound that plays
// during it, then whatever sound outlasts the pictures in frame-sized pieces.
std::vector<MoviChunk> interleavedChunks(const AviContent& content)
{
    std::vector<MoviChunk> chunks;
    const auto& frames = content.video.frames;
    const uint32_t soundFrames = content.audio ? audioFrameCount(*content.audio) : 0;
    uint64_t soundDone = 0;
    for (uint64_t i = 0; i < frames.size() || soundDone < soundFrames; ++i) {
        if (i < frames.size()) {
            chunks.push_back({"00dc", frames[i].data(), static_cast<uint32_t>(frames[i].size())});
        }
        if (soundDone < soundFrames) {
            const uint64_t soundEnd =
                std::min<uint64_t>(soundFrames, std::max(soundDone + 1, audioFramesBefore(content, i + 1)));
            const uint32_t align = audioBlockAlign(*content.audio);
            const auto* pcm = reinterpret_cast<const uint8_t*>(content.audio->samples.data());
            chunks.push_back({"01wb", pcm + soundDone * align, static_cast<uint32_t>((soundEnd - soundDone) * align)});
            soundDone = soundEnd;
        }
    }
    return chunks;
}

uint32_t largestChunk(const std::vector<MoviChunk>& chunks, const char* id)
{
    uint32_t largest = 0;
    for (const auto& chunk : chunks) {
        if (std::string_view(chunk.id) == id) {
            largest = std::max(largest, chunk.size);
        }
    }
    return largest;
}

void writeMainHeader(RiffWriter& out, const AviContent& content, uint32_t largestFrame, uint32_t suggestedBuffer)
{
    const AviVideo& video = content.video;
    const uint32_t microsPerFrame =
        video.rate == 0 ? 0 : static_cast<uint32_t>(uint64_t{1000000} * video.scale / video.rate);
    uint64_t bytesPerSecond = 0;
    if (video.scale != 0 && !video.frames.empty()) {
        bytesPerSecond = uint64_t{largestFrame} * video.rate / video.scale;
    }
    if (content.audio) {
        bytesPerSecond += uint64_t{content.audio->samplesPerSecond} * audioBlockAlign(*content.audio);
    }
    const size_t avih = out.begin("avih");
    out.u32(microsPerFrame);
    out.u32(static_cast<uint32_t>(std::min<uint64_t>(bytesPerSecond, UINT32_MAX)));
    out.u32(0);  // padding granularity
    out.u32(kAvifHasIndex);
    out.u32(static_cast<uint32_t>(video.frames.size()));
    out.u32(0);  // initial frames
    out.u32(content.audio ? 2 : 1);
    out.u32(suggestedBuffer);
    out.i32(video.width);
    out.i32(video.height);
    for (int i = 0; i < 4; ++i) {
        out.u32(0);  // reserved
    }
    out.end(avih);
}

struct StreamHeader {
    const char* type;  // "vids" or "auds"
    uint32_t handler;
    uint32_t scale;
    uint32_t rate;
    uint32_t length;  // in units of scale / rate
    uint32_t suggestedBuffer;
    uint32_t sampleSize;  // 0: each chunk is one sample (a frame)
    int32_t width;
    int32_t height;
};

void writeStreamHeader(RiffWriter& out, const StreamHeader& header)
{
    const size_t strh = out.begin("strh");
    out.fourcc(header.type);
    out.u32(header.handler);
    out.u32(0);  // flags
    out.u16(0);  // priority
    out.u16(0);  // language
    out.u32(0);  // initial frames
    out.u32(header.scale);
    out.u32(header.rate);
    out.u32(0);  // start
    out.u32(header.length);
    out.u32(header.suggestedBuffer);
    out.u32(kUnsetQuality);
    out.u32(header.sampleSize);
    out.u16(0);  // rcFrame: left, top, right, bottom
    out.u16(0);
    out.u16(static_cast<uint16_t>(header.width));
    out.u16(static_cast<uint16_t>(header.height));
    out.end(strh);
}

constexpr uint32_t fourccValue(const char (&code)[5])
{
    return static_cast<uint32_t>(static_cast<uint8_t>(code[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(code[3])) << 24;
}

void writeVideoStream(RiffWriter& out, const AviVideo& video, uint32_t suggestedBuffer)
{
    const size_t strl = out.beginList("LIST", "strl");
    writeStreamHeader(out, {"vids", fourccValue("MJPG"), video.scale, video.rate,
                            static_cast<uint32_t>(video.frames.size()), suggestedBuffer, 0, video.width, video.height});
    const size_t strf = out.begin("strf");  // BITMAPINFOHEADER
    out.u32(40);
    out.i32(video.width);
    out.i32(video.height);
    out.u16(1);   // planes
    out.u16(24);  // bits per pixel once decoded
    out.fourcc("MJPG");
    out.u32(static_cast<uint32_t>(std::max(0, video.width)) * static_cast<uint32_t>(std::max(0, video.height)) * 3);
    out.i32(0);  // pixels per metre, x and y
    out.i32(0);
    out.u32(0);  // colours used
    out.u32(0);  // colours important
    out.end(strf);
    out.end(strl);
}

// PCM is described as blocks of one sample frame: scale = block align and
// rate = bytes per second give a tick of one sample frame, so the length
// counts sample frames and every chunk's time follows from its byte size.
void writeAudioStream(RiffWriter& out, const AviAudio& audio, uint32_t suggestedBuffer)
{
    const uint32_t align = audioBlockAlign(audio);
    const uint32_t bytesPerSecond = audio.samplesPerSecond * align;
    const size_t strl = out.beginList("LIST", "strl");
    writeStreamHeader(out, {"auds", 0, align, bytesPerSecond, audioFrameCount(audio), suggestedBuffer, align, 0, 0});
    const size_t strf = out.begin("strf");  // WAVEFORMATEX
    out.u16(kWaveFormatPcm);
    out.u16(audio.channels);
    out.u32(audio.samplesPerSecond);
    out.u32(bytesPerSecond);
    out.u16(static_cast<uint16_t>(align));
    out.u16(kPcmBits);
    out.u16(0);  // no extra format bytes
    out.end(strf);
    out.end(strl);
}

// The movi list and its idx1; index offsets count from the 'movi' form type.
void writeMovieAndIndex(RiffWriter& out, const std::vector<MoviChunk>& chunks)
{
    const size_t movi = out.beginList("LIST", "movi");
    const size_t moviForm = movi + 4;
    std::vector<uint32_t> offsets;
    offsets.reserve(chunks.size());
    for (const auto& chunk : chunks) {
        offsets.push_back(static_cast<uint32_t>(out.size() - moviForm));
        const size_t at = out.begin(chunk.id);
        out.raw(chunk.data, chunk.size);
        out.end(at);
    }
    out.end(movi);

    const size_t idx1 = out.begin("idx1");
    for (size_t i = 0; i < chunks.size(); ++i) {
        out.fourcc(chunks[i].id);
        out.u32(kAviifKeyFrame);
        out.u32(offsets[i]);
        out.u32(chunks[i].size);
    }
    out.end(idx1);
}

// Full-range (JFIF) BT.601 in 16.16 fixed point.
uint8_t clampByte(int32_t value)
{
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}
uint8_t lumaOf(int32_t r, int32_t g, int32_t b)
{
    return clampByte((19595 * r + 38470 * g + 7471 * b + 32768) >> 16);
}

// The planes of a YUV 4:2:0 frame: luma per pixel, each chroma sample from
// the mean colour of its (up to) 2 x 2 pixels.
void fillYuv420(AVFrame& frame, const uint8_t* rgb, int32_t width, int32_t height)
{
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = rgb + static_cast<size_t>(y) * width * 3;
        uint8_t* luma = frame.data[0] + static_cast<ptrdiff_t>(y) * frame.linesize[0];
        for (int32_t x = 0; x < width; ++x) {
            luma[x] = lumaOf(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
        }
    }
    for (int32_t cy = 0; cy < (height + 1) / 2; ++cy) {
        for (int32_t cx = 0; cx < (width + 1) / 2; ++cx) {
            int32_t r = 0, g = 0, b = 0, count = 0;
            for (int32_t y = 2 * cy; y < std::min(height, 2 * cy + 2); ++y) {
                for (int32_t x = 2 * cx; x < std::min(width, 2 * cx + 2); ++x) {
                    const uint8_t* p = rgb + (static_cast<size_t>(y) * width + x) * 3;
                    r += p[0];
                    g += p[1];
                    b += p[2];
                    ++count;
                }
            }
            const int32_t half = count / 2;
            r = (r + half) / count;
            g = (g + half) / count;
            b = (b + half) / count;
            frame.data[1][cy * frame.linesize[1] + cx] =
                clampByte((-11059 * r - 21709 * g + 32768 * b + (128 << 16) + 32768) >> 16);
            frame.data[2][cy * frame.linesize[2] + cx] =
                clampByte((32768 * r - 27439 * g - 5329 * b + (128 << 16) + 32768) >> 16);
        }
    }
}

struct CodecContextDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

std::unique_ptr<AVCodecContext, CodecContextDeleter> openJpegEncoder(int32_t width, int32_t height, int32_t quality)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    if (codec == nullptr) {
        return nullptr;
    }
    std::unique_ptr<AVCodecContext, CodecContextDeleter> context(avcodec_alloc_context3(codec));
    if (!context) {
        return nullptr;
    }
    context->width = width;
    context->height = height;
    context->pix_fmt = AV_PIX_FMT_YUVJ420P;
    context->color_range = AVCOL_RANGE_JPEG;
    context->time_base = {1, 25};
    context->flags |= AV_CODEC_FLAG_QSCALE | AV_CODEC_FLAG_BITEXACT;
    context->thread_count = 1;
    context->dct_algo = FF_DCT_INT;
    context->idct_algo = FF_IDCT_INT;
    context->qmin = 1;
    context->qmax = 31;
    context->global_quality = FF_QP2LAMBDA * std::clamp(quality, 1, 31);
    if (avcodec_open2(context.get(), codec, nullptr) < 0) {
        return nullptr;
    }
    return context;
}

} // namespace

std::vector<uint8_t> aviBytes(const AviContent& content)
{
    const std::vector<MoviChunk> chunks = interleavedChunks(content);
    const uint32_t videoBuffer = largestChunk(chunks, "00dc");
    const uint32_t audioBuffer = largestChunk(chunks, "01wb");

    RiffWriter out;
    const size_t riff = out.beginList("RIFF", "AVI ");
    const size_t hdrl = out.beginList("LIST", "hdrl");
    writeMainHeader(out, content, videoBuffer, std::max(videoBuffer, audioBuffer));
    writeVideoStream(out, content.video, videoBuffer);
    if (content.audio) {
        writeAudioStream(out, *content.audio, audioBuffer);
    }
    out.end(hdrl);
    writeMovieAndIndex(out, chunks);
    out.end(riff);
    return out.take();
}

std::vector<uint8_t> encodeJpeg(const uint8_t* rgb, int32_t width, int32_t height, int32_t quality)
{
    if (rgb == nullptr || width <= 0 || height <= 0) {
        return {};
    }
    const auto context = openJpegEncoder(width, height, quality);
    std::unique_ptr<AVFrame, FrameDeleter> frame(av_frame_alloc());
    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    if (!context || !frame || !packet) {
        return {};
    }
    frame->format = context->pix_fmt;
    frame->width = width;
    frame->height = height;
    frame->color_range = AVCOL_RANGE_JPEG;
    if (av_frame_get_buffer(frame.get(), 0) < 0) {
        return {};
    }
    fillYuv420(*frame, rgb, width, height);
    frame->quality = context->global_quality;
    frame->pts = 0;
    if (avcodec_send_frame(context.get(), frame.get()) < 0 || avcodec_receive_packet(context.get(), packet.get()) < 0) {
        return {};
    }
    return std::vector<uint8_t>(packet->data, packet->data + packet->size);
}

} // namespace assetgen
