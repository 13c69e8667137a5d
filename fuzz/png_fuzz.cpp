// Fuzzes the PNG reader (libpng's simplified reading behind our own chunk
// walk and limits), on the input as it is and with its chunks' CRCs made
// right. Any input may be refused, but none may crash it or make it ask
// for more than the limits allow; a picture it accepts has the size its
// pixels say, and encoded again and read back it has the same pixels. A
// broken rule stops the run with the rule's name.
//
// Seeds: small generated pictures from data/images (a cursor, a button, a
// font page, a menu's position image); regression-* are inputs that once
// broke the reader, replayed by every run.
#include "engine/image.h"
#include "fuzz_check.h"
#include "png_chunks.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

using zr::engine::Image;

using zr::fuzz::check;

void checkDecoding(const uint8_t* data, size_t size) {
    Image image;
    if (!zr::engine::decodePng(data, size, &image)) {
        check(image.empty() && image.rgba.empty(), "nothing kept from a refused file");
        return;
    }
    check(image.width > 0 && image.height > 0, "a picture of at least one pixel");
    check(image.width <= zr::engine::kMaxImageSide && image.height <= zr::engine::kMaxImageSide &&
              int64_t{image.width} * image.height <= zr::engine::kMaxImagePixels,
          "a size within the limits");
    check(image.rgba.size() == size_t(image.width) * size_t(image.height) * 4, "width x height x 4 bytes");
    std::vector<uint8_t> png;
    check(zr::engine::encodePng(image, &png), "an accepted picture can be encoded");
    Image again;
    check(zr::engine::decodePng(png.data(), png.size(), &again), "an encoded picture reads again");
    check(again.width == image.width && again.height == image.height && again.rgba == image.rgba, "the pixels kept");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    checkDecoding(data, size);
    const std::vector<uint8_t> mended = zr::fuzz::withChunkCrcs(data, size);
    checkDecoding(mended.data(), mended.size());
    return 0;
}
