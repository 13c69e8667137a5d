// What the GLB fuzz targets (models, worlds, path animations) check of what
// the readers accept: geometry the game can draw, and a second reading of
// our own writing that equals the first.
#pragma once

#include "engine/model_file.h"
#include "fuzz_check.h"

namespace zr::fuzz {

// Indices within the vertices and in whole triangles, vertex arrays for
// every vertex or none, a material for every part.
void checkGeometry(const engine::Geometry& geometry);
void checkSameGeometry(const engine::Geometry& a, const engine::Geometry& b);
void checkSameModel(const engine::Clump& a, const engine::Clump& b);

}  // namespace zr::fuzz
