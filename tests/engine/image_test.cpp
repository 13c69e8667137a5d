// Picture readers: round trips, malformed and truncated files, masks.
#include "engine/image.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace zr::engine {
namespace {

// Builds an opaque test picture whose red, green and blue depend on position, so a swapped,
// flipped or shifted row or column changes the bytes; x * 7 wraps through uint8_t, e.g. x = 37
// gives 259, stored as 3.
Image gradient(int32_t width, int32_t height) {
    Image image;
    image.resize(width, height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* p = image.pixel(x, y);
            p[0] = static_cast<uint8_t>(x * 7);
            p[1] = static_cast<uint8_t>(y * 13);
            p[2] = static_cast<uint8_t>(x + y);
            p[3] = 255;
        }
    }
    return image;
}

TEST(ImageReaders, PngAndBmpRoundTripPixelsExactly) {
    const Image source = gradient(37, 11);  // odd width: BMP rows are padded
    std::vector<uint8_t> bytes;
    Image decoded;
    // Each format is encoded and decoded again, and the decoded pixels must match the source byte
    // for byte.
    ASSERT_TRUE(encodePng(source, &bytes));
    ASSERT_TRUE(decodePng(bytes.data(), bytes.size(), &decoded));
    EXPECT_EQ(decoded.rgba, source.rgba);
    ASSERT_TRUE(encodeBmp(source, &bytes));
    ASSERT_TRUE(decodeBmp(bytes.data(), bytes.size(), &decoded));
    EXPECT_EQ(decoded.width, 37);
    EXPECT_EQ(decoded.rgba, source.rgba);
}

TEST(ImageReaders, TruncatedFilesAreRejectedCleanly) {
    const Image source = gradient(16, 16);
    std::vector<uint8_t> png;
    std::vector<uint8_t> bmp;
    ASSERT_TRUE(encodePng(source, &png));
    ASSERT_TRUE(encodeBmp(source, &bmp));
    // Cut lengths run from nothing, through just the eight-byte PNG signature and a cut inside the
    // chunks, to one byte short of the whole file.
    for (size_t keep : {size_t{0}, size_t{8}, size_t{40}, png.size() / 2, png.size() - 1}) {
        Image image;
        EXPECT_FALSE(decodePng(png.data(), keep, &image)) << "PNG cut to " << keep;
        // A failed read must also leave the output picture empty.
        EXPECT_TRUE(image.empty());
    }
    // For BMP, 2 keeps only the two signature bytes, and the larger cuts stop inside the headers
    // or the pixel rows.
    for (size_t keep : {size_t{0}, size_t{2}, size_t{30}, size_t{54}, bmp.size() - 1}) {
        Image image;
        EXPECT_FALSE(decodeBmp(bmp.data(), keep, &image)) << "BMP cut to " << keep;
        EXPECT_TRUE(image.empty());
    }
}

TEST(ImageReaders, MalformedBmpHeadersAreRejected) {
    std::vector<uint8_t> bmp;
    ASSERT_TRUE(encodeBmp(gradient(4, 4), &bmp));
    struct Case {
        size_t offset;
        uint8_t value;
        const char* what;
    };
    // Each case overwrites one header byte of a valid 4 x 4 BMP; the width is stored
    // little-endian, so zeroing its low byte at offset 18 turns 4 into 0.
    const Case cases[] = {{0, 'X', "signature"}, {28, 16, "16-bit pixels"}, {30, 1, "RLE compression"},
                          {18, 0, "zero width"}, {10, 255, "pixel offset past the end"}};
    for (const Case& c : cases) {
        // A fresh copy per case, so each decode meets only one broken field.
        std::vector<uint8_t> broken = bmp;
        broken[c.offset] = c.value;
        Image image;
        EXPECT_FALSE(decodeBmp(broken.data(), broken.size(), &image)) << c.what;
    }
}

// A PNG of a small picture whose header claims another size (its CRC made
// right, so only the reader's own limits can refuse it).
std::vector<uint8_t> pngClaiming(uint32_t width, uint32_t height) {
    std::vector<uint8_t> png;
    EXPECT_TRUE(encodePng(gradient(4, 4), &png));
    for (int i = 0; i < 4; ++i) {
        // IHDR stores width and height big-endian at file offsets 16 and 20; a width of 16385
        // (0x4001) becomes bytes 00 00 40 01.
        png[16 + i] = static_cast<uint8_t>(width >> (24 - 8 * i));
        png[20 + i] = static_cast<uint8_t>(height >> (24 - 8 * i));
    }
    const uLong crc = crc32(0, png.data() + 12, 17);  // "IHDR" and its 13 bytes
    // The CRC follows the 17 checked bytes, at 12 + 17 = 29, also big-endian.
    for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    return png;
}

// The fuzzer's 250-byte PNG of 39968 x 65568 pixels had the reader ask
// for 10 GB before libpng found the data short. Sizes past the limits,
// and pictures their compressed data could not hold, are refused first.
TEST(ImageReaders, PngSizesBeyondTheLimitsOrTheDataAreRefusedBeforeDecoding) {
    struct Case {
        uint32_t width, height;
        const char* what;
    };
    // 8192 x 8192 is 67,108,864 pixels, while 4096 x 4096 at four bytes each is 64 MiB, far more
    // than the 4 x 4 picture's compressed data could hold.
    const Case cases[] = {{39968, 65568, "the fuzzer's 10 GB picture"},
                          {16385, 1, "a side past the limit"},
                          {8192, 8192, "more pixels than the limit"},
                          {4096, 4096, "64 MiB of pixels from a few bytes of data"}};
    for (const Case& c : cases) {
        const std::vector<uint8_t> png = pngClaiming(c.width, c.height);
        Image image;
        EXPECT_FALSE(decodePng(png.data(), png.size(), &image)) << c.what;
        EXPECT_TRUE(image.rgba.empty()) << c.what;
    }
    // Rewriting the header with its true size must still read, so the refusals above come from the
    // claimed sizes and not from the patching itself.
    const std::vector<uint8_t> honest = pngClaiming(4, 4);
    Image image;
    EXPECT_TRUE(decodePng(honest.data(), honest.size(), &image)) << "the header rewritten as it was";
}

// The fuzzer's BMP with a height of -2^31: negating it to turn the picture
// top-down overflowed.
TEST(ImageReaders, BmpOfTheMostNegativeHeightIsRefused) {
    const uint8_t bmp[] = {0x42, 0x4d, 0x46, 0x10, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x40,
                           0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x80, 0x00, 0x01,
                           0x01, 0x03, 0x03, 0x01, 0x03, 0x03, 0x03, 0x01, 0x01, 0x01, 0x01, 0x03, 0x03, 0x01,
                           0x01, 0x01, 0x03, 0x03, 0x01, 0x01, 0x01, 0x03, 0x03, 0x01, 0x03, 0x03};
    Image image;
    // The reader must refuse this header and leave the picture empty.
    EXPECT_FALSE(decodeBmp(bmp, sizeof bmp, &image));
    EXPECT_TRUE(image.empty());
}

TEST(ImageReaders, BrightnessMaskBecomesAlpha) {
    Image picture = gradient(2, 1);
    Image mask;
    mask.resize(2, 1);
    // Only the mask's first pixel is set, to grey 200; the second stays as resize left it.
    mask.pixel(0, 0)[0] = mask.pixel(0, 0)[1] = mask.pixel(0, 0)[2] = 200;
    ASSERT_TRUE(applyBrightnessMask(mask, &picture));
    EXPECT_EQ(picture.pixel(0, 0)[3], 200);
    // The unset mask pixel gives alpha 0.
    EXPECT_EQ(picture.pixel(1, 0)[3], 0);
    Image small;
    small.resize(1, 1);
    EXPECT_FALSE(applyBrightnessMask(small, &picture)) << "a mask smaller than the picture";
}

}  // namespace
}  // namespace zr::engine
