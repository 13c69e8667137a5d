// Fuzzes the texture dictionary reader (".txd": GLB holding named PNG or
// BMP pictures, decoded by our own readers). Any input may be refused, but
// none may crash it; every picture it hands out has the size its pixels
// say, and written by our writer and read again the dictionary must be the
// same. A broken rule stops the run with the rule's name.
//
// Seeds: real dictionaries are up to hundreds of kilobytes, so each seed is
// one or two of the smallest pictures of a generated level's or block
// set's world.txd, written again through writeTextureDictionaryMemory;
// regression-* are inputs that once broke the reader or the round trip,
// replayed by every run.
#include "engine/texture_dictionary.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

using zr::fuzz::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using zr::engine::NamedImage;
    std::vector<NamedImage> images;
    if (!zr::engine::readTextureDictionaryMemory(std::vector<uint8_t>(data, data + size), &images)) {
        check(images.empty(), "nothing added from a refused file");
        return 0;
    }
    for (const auto& [name, image] : images) {
        check(image.width > 0 && image.height > 0, "pictures of at least one pixel");
        check(image.rgba.size() == size_t(image.width) * size_t(image.height) * 4, "width x height x 4 bytes");
    }
    std::vector<uint8_t> written;
    check(zr::engine::writeTextureDictionaryMemory(images, &written), "an accepted dictionary can be written");
    std::vector<NamedImage> again;
    check(zr::engine::readTextureDictionaryMemory(written, &again), "a written dictionary reads again");
    check(again.size() == images.size(), "the pictures kept");
    for (size_t i = 0; i < images.size(); ++i) {
        check(again[i].first == images[i].first, "the names kept");
        check(again[i].second.width == images[i].second.width && again[i].second.height == images[i].second.height,
              "the sizes kept");
        check(again[i].second.rgba == images[i].second.rgba, "the pixels kept");
    }
    return 0;
}
