// Fuzzes the BMP reader and the brightness masks made from BMPs (a
// picture's " alpha.bmp"). Any input may be refused, but none may crash it;
// a picture it accepts has the size its pixels say, encoded again and read
// back it has the same colours, and as a mask it gives each pixel of a
// picture of its size or smaller its brightness as alpha, and leaves a
// larger picture alone. A broken rule stops the run with the rule's name.
//
// Seeds: a frame of a generated animated picture (24-bit), written again
// as an 8-bit palettised bottom-up file and as a 32-bit top-down file;
// regression-* are inputs that once broke the reader, replayed by every
// run.
#include "engine/image.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

using zr::engine::Image;

using zr::fuzz::check;

Image grey(int32_t width, int32_t height) {
    Image image;
    image.resize(width, height);
    for (size_t i = 0; i < image.rgba.size(); ++i) image.rgba[i] = 77;
    return image;
}

void checkMask(const Image& mask) {
    Image same = grey(mask.width, mask.height);
    check(zr::engine::applyBrightnessMask(mask, &same), "a mask of the picture's size applies");
    for (int32_t y = 0; y < mask.height; ++y) {
        for (int32_t x = 0; x < mask.width; ++x) {
            const uint8_t* m = mask.pixel(x, y);
            check(same.pixel(x, y)[3] == (m[0] + m[1] + m[2]) / 3, "the mask's brightness as alpha");
            check(same.pixel(x, y)[0] == 77, "the colours left alone");
        }
    }
    Image wider = grey(mask.width + 1, mask.height);
    check(!zr::engine::applyBrightnessMask(mask, &wider), "a mask smaller than the picture refused");
    check(wider.rgba == grey(mask.width + 1, mask.height).rgba, "a refused mask changes nothing");
    if (mask.width > 1 && mask.height > 1) {
        Image smaller = grey(mask.width - 1, mask.height - 1);
        check(zr::engine::applyBrightnessMask(mask, &smaller), "a larger mask applies");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Image image;
    if (!zr::engine::decodeBmp(data, size, &image)) {
        check(image.empty() && image.rgba.empty(), "nothing kept from a refused file");
        return 0;
    }
    check(image.width > 0 && image.height > 0, "a picture of at least one pixel");
    check(image.rgba.size() == size_t(image.width) * size_t(image.height) * 4, "width x height x 4 bytes");
    for (size_t i = 3; i < image.rgba.size(); i += 4) check(image.rgba[i] == 255, "BMP pictures opaque");
    std::vector<uint8_t> bmp;
    check(zr::engine::encodeBmp(image, &bmp), "an accepted picture can be encoded");
    Image again;
    check(zr::engine::decodeBmp(bmp.data(), bmp.size(), &again), "an encoded picture reads again");
    check(again.width == image.width && again.height == image.height && again.rgba == image.rgba, "the pixels kept");
    checkMask(image);
    return 0;
}
