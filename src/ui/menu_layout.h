// A menu's position image: the top row is the key, whose pixels from the
// left give the colours of buttons 1, 2, 3, ...; below it each pixel that
// is not white marks the top-left corner of a button in that button's
// colour. Markers are looked for in rows 1 to height - 3 only.
#pragma once

#include "engine/image.h"

#include <cstdint>
#include <vector>

namespace zr::ui {

struct LayoutMarker {
    int32_t column = 0;
    int32_t row = 0;     // pixels from the top
    int32_t number = 0;  // the first key pixel of its colour, from 1; 0 when the key has none
};

// Every marker in reading order: rows top down, each left to right.
std::vector<LayoutMarker> findLayoutMarkers(const engine::Image& layout);

}  // namespace zr::ui
