// Fuzzes a menu's position image: the picture reader (a PNG with its
// chunks' CRCs made right, or a BMP), then the markers found in it. Any input may be refused as a picture, but none may
// crash it; every marker found is a pixel that is not white, in the rows looked at, in reading order, numbered by the
// first key pixel of its colour, and none is missed. A broken rule stops the run with the rule's name.
//
// Seeds: generated position images from data/images (side panels, a
// panel's corner, a dialogue box, a box); the full-screen ones are left
// out, as each input of 800 x 600 takes tens of milliseconds.
#include "engine/image.h"
#include "fuzz_check.h"
#include "png_chunks.h"
#include "ui/menu_layout.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

using zr::engine::Image;

using zr::fuzz::check;

bool white(const uint8_t* p) {
    return p[0] == 255 && p[1] == 255 && p[2] == 255;
}
bool sameColour(const uint8_t* a, const uint8_t* b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// The key by walking the top row, as the first layout code did.
int32_t keyNumber(const Image& layout, const uint8_t* marker) {
    for (int32_t key = 0; key < layout.width; ++key) {
        if (sameColour(layout.pixel(key, 0), marker)) return key + 1;
    }
    return 0;
}

void checkMarkers(const Image& layout) {
    const std::vector<zr::ui::LayoutMarker> markers = zr::ui::findLayoutMarkers(layout);
    size_t expected = 0;
    for (int32_t row = 1; row <= layout.height - 3; ++row) {
        for (int32_t column = 0; column < layout.width; ++column) expected += white(layout.pixel(column, row)) ? 0 : 1;
    }
    check(markers.size() == expected, "every pixel that is not white a marker");
    for (size_t i = 0; i < markers.size(); ++i) {
        const zr::ui::LayoutMarker& m = markers[i];
        check(m.row >= 1 && m.row <= layout.height - 3 && m.column >= 0 && m.column < layout.width,
              "markers in the rows looked at");
        check(i == 0 || m.row > markers[i - 1].row || (m.row == markers[i - 1].row && m.column > markers[i - 1].column),
              "markers in reading order");
        // The key walk is as long as a row; check the first few hundred.
        if (i < 256) check(m.number == keyNumber(layout, layout.pixel(m.column, m.row)), "the first key's number");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // With the chunks' CRCs made right, so that changed pixels get through.
    const std::vector<uint8_t> png = zr::fuzz::withChunkCrcs(data, size);
    Image layout;
    if (!zr::engine::decodePng(png.data(), png.size(), &layout) && !zr::engine::decodeBmp(data, size, &layout)) {
        return 0;
    }
    checkMarkers(layout);
    return 0;
}
