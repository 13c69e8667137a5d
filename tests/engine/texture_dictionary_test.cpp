// Texture dictionary files: round trip by name, and broken files.
#include "engine/texture_dictionary.h"
#include "../support/glb_bytes.h"
#include "../support/recording_renderer.h"
#include "../support/temp_folder.h"
#include "engine/engine.h"
#include "platform/headless/headless_platform.h"

#include <gtest/gtest.h>
#include <zlib.h>
#include <fstream>

namespace zr::engine {
namespace {

Image solid(int32_t width, int32_t height, uint8_t red) {
    Image image;
    image.resize(width, height);
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = red;
        image.rgba[i + 3] = 200;
    }
    return image;
}

TEST(TextureDictionary, FileRoundTripKeepsNamesAndPixels) {
    test::TempFolder folder;
    const std::string path = folder.file("world.txd");
    ASSERT_TRUE(writeTextureDictionaryFile(path, {{"grass", solid(4, 2, 10)}, {"ANIMsign", solid(8, 8, 99)}}));
    std::vector<NamedImage> images;
    ASSERT_TRUE(readTextureDictionaryFile(path, &images));
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].first, "grass");
    EXPECT_EQ(images[0].second.width, 4);
    EXPECT_EQ(images[1].second.rgba, solid(8, 8, 99).rgba);

    HeadlessPlatform platform(false);
    Engine engine;
    engine.initialise(1 << 20);
    engine.open(platform);
    auto renderer = std::make_unique<test::RecordingRenderer>();
    test::RecordingRenderer* recording = renderer.get();
    engine.startWith(std::move(renderer));
    TextureDictionary dictionary(engine);
    ASSERT_TRUE(dictionary.read(path));
    const TextureId grass = dictionary.find("grass");
    ASSERT_NE(grass, 0u);
    EXPECT_EQ(recording->textures.at(grass).width, 4);
    EXPECT_EQ(dictionary.find("missing"), 0u);
}

TEST(TextureDictionary, BrokenFilesAreRejected) {
    test::TempFolder folder;
    std::vector<NamedImage> images;
    EXPECT_FALSE(readTextureDictionaryFile(folder.file("missing.txd"), &images));
    std::ofstream(folder.file("junk.txd")) << "glTF but not really";
    EXPECT_FALSE(readTextureDictionaryFile(folder.file("junk.txd"), &images));
    ASSERT_TRUE(writeTextureDictionaryFile(folder.file("good.txd"), {{"a", solid(2, 2, 1)}}));
    std::ifstream good(folder.file("good.txd"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(good)), {});
    std::ofstream(folder.file("cut.txd"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    EXPECT_FALSE(readTextureDictionaryFile(folder.file("cut.txd"), &images));
    EXPECT_TRUE(images.empty());
}

// From a fuzz run: a dictionary without pictures was written with an empty
// buffer, which did not read again.
TEST(TextureDictionary, AnEmptyDictionaryReadsBack) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(writeTextureDictionaryMemory({}, &bytes));
    std::vector<NamedImage> images;
    EXPECT_TRUE(readTextureDictionaryMemory(bytes, &images));
    EXPECT_TRUE(images.empty());
}

// A fuzz run's find: tinygltf hands a picture's buffer view to the image
// loader without checking that it lies within its buffer, and the PNG
// reader read past the buffer's end. Here the buffer stops one byte short
// of the view.
TEST(TextureDictionary, APictureViewPastItsBufferIsRefused) {
    std::vector<uint8_t> png;
    ASSERT_TRUE(encodePng(solid(4, 4, 9), &png));
    for (const size_t buffer : {png.size(), png.size() - 1}) {
        const std::string json = R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":)" + std::to_string(buffer) +
                                 R"(}],"bufferViews":[{"buffer":0,"byteLength":)" + std::to_string(png.size()) +
                                 R"(}],"images":[{"bufferView":0,"mimeType":"image/png","name":"grass"}]})";
        std::vector<NamedImage> images;
        EXPECT_EQ(readTextureDictionaryMemory(test::glb(json, png), &images), buffer == png.size()) << buffer;
    }
}

// A 1-bit grey PNG of side x side black pixels: a few kilobytes that
// decode to side * side * 4 bytes.
std::vector<uint8_t> blackPng(uint32_t side) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const auto chunk = [&out](const char* type, const std::vector<uint8_t>& data) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(data.size() >> (24 - 8 * i)));
        std::vector<uint8_t> body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        out.insert(out.end(), body.begin(), body.end());
        const uLong crc = crc32(0, body.data(), static_cast<uInt>(body.size()));
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(crc >> (24 - 8 * i)));
    };
    std::vector<uint8_t> header;
    for (int i = 0; i < 8; ++i) header.push_back(static_cast<uint8_t>(side >> (24 - 8 * (i % 4))));
    header.insert(header.end(), {1, 0, 0, 0, 0});  // 1 bit, grey, no interlace
    const std::vector<uint8_t> rows(static_cast<size_t>(side) * (1 + (side + 7) / 8), 0);
    std::vector<uint8_t> packed(compressBound(static_cast<uLong>(rows.size())));
    uLongf packedSize = static_cast<uLongf>(packed.size());
    EXPECT_EQ(compress(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size())), Z_OK);
    packed.resize(packedSize);
    chunk("IHDR", header);
    chunk("IDAT", packed);
    chunk("IEND", {});
    return out;
}

// A fuzz run's find: an 18 KB dictionary naming one well-compressed 4096 x
// 4096 picture 300 times took the reader past 2 GB. A dictionary holds at
// most 4096 x 4096 pixels in all.
TEST(TextureDictionary, PicturesPastThePixelLimitAreRefused) {
    struct Case {
        uint32_t side;
        int count;
        bool read;
    };
    for (const Case& c : {Case{2048, 4, true}, Case{2048, 5, false}, Case{4096, 300, false}}) {
        const std::vector<uint8_t> png = blackPng(c.side);
        std::string json = R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":)" + std::to_string(png.size()) +
                           R"(}],"bufferViews":[{"buffer":0,"byteLength":)" + std::to_string(png.size()) +
                           R"(}],"images":[)";
        for (int i = 0; i < c.count; ++i) {
            if (i > 0) json += ',';
            json += R"({"bufferView":0,"mimeType":"image/png","name":"black"})";
        }
        json += "]}";
        std::vector<NamedImage> images;
        EXPECT_EQ(readTextureDictionaryMemory(test::glb(json, png), &images), c.read)
            << c.count << " times " << c.side << " x " << c.side;
    }
}

}  // namespace
}  // namespace zr::engine
