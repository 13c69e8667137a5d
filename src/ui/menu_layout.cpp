// Finding the markers of a position image: the key row is read once into a
// colour lookup, so each marker costs one lookup, not a walk along the key.
#include "ui/menu_layout.h"

#include <unordered_map>

namespace zr::ui {
namespace {

uint32_t colourOf(const uint8_t* p) {
    return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
}

constexpr uint32_t kWhite = 0xffffff;

}  // namespace

std::vector<LayoutMarker> findLayoutMarkers(const engine::Image& layout) {
    std::vector<LayoutMarker> markers;
    if (layout.height < 4) return markers;
    std::unordered_map<uint32_t, int32_t> keys;  // colour -> button number; the leftmost wins
    for (int32_t key = 0; key < layout.width; ++key) {
        keys.emplace(colourOf(layout.pixel(key, 0)), key + 1);
    }
    for (int32_t row = 1; row <= layout.height - 3; ++row) {
        for (int32_t column = 0; column < layout.width; ++column) {
            const uint32_t colour = colourOf(layout.pixel(column, row));
            if (colour == kWhite) continue;
            const auto key = keys.find(colour);
            markers.push_back({column, row, key == keys.end() ? 0 : key->second});
        }
    }
    return markers;
}

}  // namespace zr::ui
