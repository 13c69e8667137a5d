// PNG decoding and encoding through libpng's simplified API, from and to
// memory, so texture dictionaries can hold PNG bytes too.
#include "engine/image.h"

#include <png.h>

#include <cstring>

namespace zr::engine {

void Image::resize(int32_t w, int32_t h) {
    width = w;
    height = h;
    rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
}

namespace {

uint32_t bigEndian32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// What the chunk walk learns before any pixel is decoded.
struct PngLayout {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bitsPerPixel = 0;     // as stored: bit depth times channels
    uint64_t compressedBytes = 0;  // all IDAT chunks together
};

uint32_t channelsOf(uint8_t colourType) {
    switch (colourType) {
        case 0: return 1;  // grey
        case 2: return 3;  // RGB
        case 3: return 1;  // palette index
        case 4: return 2;  // grey and alpha
        case 6: return 4;  // RGBA
        default: return 0;
    }
}

// libpng accepts a file whose last chunks are cut off once it has the
// pixels; a truncated file is a broken file, so walk the chunks first and
// insist on a complete IEND. The walk also reads the header and adds up the
// compressed pixel data.
bool walkChunks(const uint8_t* data, size_t size, PngLayout* layout) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0) return false;
    size_t offset = 8;
    while (size - offset >= 12) {
        const uint32_t length = bigEndian32(data + offset);
        if (length > size - offset - 12) return false;
        const uint8_t* type = data + offset + 4;
        const uint8_t* body = data + offset + 8;
        if (offset == 8) {
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) return false;
            layout->width = bigEndian32(body);
            layout->height = bigEndian32(body + 4);
            layout->bitsPerPixel = body[8] * channelsOf(body[9]);
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            layout->compressedBytes += length;
        }
        offset += 12 + static_cast<size_t>(length);
        if (std::memcmp(type, "IEND", 4) == 0) return true;
    }
    return false;
}

// Deflate turns at most 2 bits into a 258-byte run, so compressed data
// cannot stand for more than 1032 times its size.
constexpr uint64_t kMaxDeflateRatio = 1032;

// Whether the picture is within the readers' limits and its compressed data
// could hold its pixels at all: a few bytes claiming a huge picture are
// refused before its pixels are allocated.
bool plausible(const PngLayout& layout) {
    if (layout.width == 0 || layout.height == 0 || layout.width > uint32_t{kMaxImageSide} ||
        layout.height > uint32_t{kMaxImageSide} || uint64_t{layout.width} * layout.height > uint64_t(kMaxImagePixels)) {
        return false;
    }
    const uint64_t pixelBytes = (uint64_t{layout.width} * layout.height * layout.bitsPerPixel + 7) / 8;
    return pixelBytes <= layout.compressedBytes * kMaxDeflateRatio;
}

}  // namespace

bool decodePng(const uint8_t* data, size_t size, Image* image) {
    *image = Image();
    PngLayout layout;
    if (!data || !walkChunks(data, size, &layout) || !plausible(layout)) {
        return false;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size)) {
        return false;
    }
    png.format = PNG_FORMAT_RGBA;
    Image decoded;
    decoded.resize(static_cast<int32_t>(png.width), static_cast<int32_t>(png.height));
    if (decoded.empty() || !png_image_finish_read(&png, nullptr, decoded.rgba.data(), 0, nullptr)) {
        png_image_free(&png);
        return false;
    }
    *image = std::move(decoded);
    return true;
}

bool encodePng(const Image& image, std::vector<uint8_t>* bytes) {
    if (image.empty()) {
        return false;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.rgba.data(), 0, nullptr)) {
        return false;
    }
    bytes->resize(size);
    return png_image_write_to_memory(&png, bytes->data(), &size, 0, image.rgba.data(), 0, nullptr) != 0;
}

}  // namespace zr::engine
