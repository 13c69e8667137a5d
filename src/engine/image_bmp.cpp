// Uncompressed Windows bitmaps: 8-bit palettised, 24-bit and 32-bit, bottom-up
// or top-down. Every size is checked against the buffer before it is read.
#include "engine/image.h"

#include "platform/file_system.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace zr::engine {
namespace {

// Reads 32 bits little-endian. The top byte is widened to uint32_t before its shift, so a high bit
// lands in the unsigned result and not in a signed int.
uint32_t read32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Appends v with the least significant byte first, which is the order of every BMP header field.
void write32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void write16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// The file header is 'BM', the file size, two reserved words and the pixel offset, 14 bytes in
// all. The info header starts right after it.
constexpr size_t kFileHeader = 14;

}  // namespace

// Decodes into a local image and moves it into place only at the end. Together with the reset
// below, every false return leaves *image empty.
bool decodeBmp(const uint8_t* data, size_t size, Image* image) {
    *image = Image();
    // 54 bytes hold the file header and the smallest, 40-byte info header, so the fixed-offset
    // reads below stay inside the buffer.
    if (size < kFileHeader + 40 || data[0] != 'B' || data[1] != 'M') {
        return false;
    }
    const uint32_t pixelOffset = read32(data + 10);
    const uint8_t* info = data + kFileHeader;
    const uint32_t infoSize = read32(info);
    const int32_t width = static_cast<int32_t>(read32(info + 4));
    const int32_t rawHeight = static_cast<int32_t>(read32(info + 8));
    const uint16_t bits = read16(info + 14);
    const uint32_t compression = read32(info + 16);
    uint32_t paletteCount = read32(info + 32);
    const bool topDown = rawHeight < 0;
    // The most negative height has no positive twin in 32 bits; it is far
    // past the limit anyway.
    const int32_t height = rawHeight == INT32_MIN ? 0 : topDown ? -rawHeight : rawHeight;
    // Only uncompressed data is accepted, plus bitfields at 32 bits. Their masks are not read: the
    // four bytes are taken as blue, green, red and unused.
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide ||
        int64_t{width} * height > kMaxImagePixels || infoSize < 40 ||
        (compression != 0 && !(compression == 3 && bits == 32)) || (bits != 8 && bits != 24 && bits != 32)) {
        return false;
    }
    // For 8-bit data, a palette count of zero means the full 256 entries.
    if (bits == 8 && paletteCount == 0) {
        paletteCount = 256;
    }
    // The palette follows the info header at its declared size, so a larger header moves the
    // palette along with it.
    const size_t paletteStart = kFileHeader + infoSize;
    if (bits == 8 && (paletteCount > 256 || paletteStart + paletteCount * 4 > size)) {
        return false;
    }
    // Rows are padded to whole 4-byte words. Width 3 at 24 bits gives (72 + 31) / 32 = 3 words,
    // which is 12 bytes, of which 9 hold pixels.
    const size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    // The test subtracts from size, which the first comparison keeps from wrapping, instead of
    // adding to pixelOffset.
    if (pixelOffset > size || stride * static_cast<size_t>(height) > size - pixelOffset) {
        return false;  // truncated
    }
    Image decoded;
    decoded.resize(width, height);
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t* src = data + pixelOffset + stride * static_cast<size_t>(row);
        // Bottom-up files store the last row first, so stored row 0 of a 10-row picture becomes y
        // 9.
        const int32_t y = topDown ? row : height - 1 - row;
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* dst = decoded.pixel(x, y);
            const uint8_t* bgr = nullptr;
            if (bits == 8) {
                const uint8_t index = src[x];
                // An index past the palette's declared entries would read outside the palette, so
                // the whole file is refused.
                if (index >= paletteCount) {
                    return false;
                }
                bgr = data + paletteStart + index * 4u;
            } else {
                bgr = src + static_cast<size_t>(x) * (bits / 8);
            }
            // Bytes are stored as blue, green, red. Any fourth byte of 32-bit data is ignored, and
            // alpha is always opaque.
            dst[0] = bgr[2];
            dst[1] = bgr[1];
            dst[2] = bgr[0];
            dst[3] = 255;
        }
    }
    *image = std::move(decoded);
    return true;
}

// Always writes 24-bit, bottom-up, uncompressed data, and alpha is dropped. Returns false only for
// an empty image.
bool encodeBmp(const Image& image, std::vector<uint8_t>* bytes) {
    if (image.empty()) {
        return false;
    }
    const size_t stride = ((static_cast<size_t>(image.width) * 24 + 31) / 32) * 4;
    // Width 3 and height 2 give a 12-byte stride, 24 pixel bytes and a file size of 78.
    const uint32_t pixelBytes = static_cast<uint32_t>(stride * image.height);
    std::vector<uint8_t>& out = *bytes;
    out.clear();
    out.push_back('B');
    out.push_back('M');
    write32(out, 54 + pixelBytes);
    write32(out, 0);
    write32(out, 54);
    write32(out, 40);
    write32(out, static_cast<uint32_t>(image.width));
    write32(out, static_cast<uint32_t>(image.height));
    write16(out, 1);
    write16(out, 24);
    // Compression, image size, both resolutions and both palette counts are written as zero.
    for (int i = 0; i < 6; ++i) write32(out, 0);
    for (int32_t y = image.height - 1; y >= 0; --y) {
        size_t written = 0;
        for (int32_t x = 0; x < image.width; ++x, written += 3) {
            const uint8_t* p = image.pixel(x, y);
            out.push_back(p[2]);
            out.push_back(p[1]);
            out.push_back(p[0]);
        }
        // Pads each row with zeros up to the stride, so rows stay 4-byte aligned for decodeBmp's
        // stride.
        for (; written < stride; ++written) out.push_back(0);
    }
    return true;
}

bool readFileBytes(const std::string& path, std::vector<uint8_t>* bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    // Reads the whole stream. Reaching the end sets eof and fail, which are expected; only a bad
    // stream counts as an error.
    bytes->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

namespace {

bool writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    return fs::replaceFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace

bool readPng(const std::string& path, Image* image) {
    std::vector<uint8_t> bytes;
    return readFileBytes(path, &bytes) && decodePng(bytes.data(), bytes.size(), image);
}

bool writePng(const std::string& path, const Image& image) {
    std::vector<uint8_t> bytes;
    return encodePng(image, &bytes) && writeFileBytes(path, bytes);
}

bool readBmp(const std::string& path, Image* image) {
    std::vector<uint8_t> bytes;
    return readFileBytes(path, &bytes) && decodeBmp(bytes.data(), bytes.size(), image);
}

bool writeBmp(const std::string& path, const Image& image) {
    std::vector<uint8_t> bytes;
    return encodeBmp(image, &bytes) && writeFileBytes(path, bytes);
}

// Only the picture's own area of the mask is read, using the mask's own width for its rows. Alpha
// becomes the plain average of red, green and blue, so (30, 60, 90) gives 60. The picture's
// colours are left untouched.
bool applyBrightnessMask(const Image& mask, Image* image) {
    if (mask.width < image->width || mask.height < image->height) {
        return false;
    }
    for (int32_t y = 0; y < image->height; ++y) {
        for (int32_t x = 0; x < image->width; ++x) {
            const uint8_t* m = mask.pixel(x, y);
            image->pixel(x, y)[3] = static_cast<uint8_t>((m[0] + m[1] + m[2]) / 3);
        }
    }
    return true;
}

}  // namespace zr::engine
