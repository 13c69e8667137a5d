// The checks shared by the GLB fuzz targets.
#include "model_checks.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace zr::fuzz {

using engine::Frame;
using engine::Geometry;

// Takes the vertex count from the positions, so a geometry with no positions passes only if every
// other vertex array is empty and no part has an index; an empty normal, texture or colour array
// means that array is absent, not short.
void checkGeometry(const Geometry& geometry) {
    const size_t count = geometry.positions.size();
    check(geometry.normals.empty() || geometry.normals.size() == count, "normals for every vertex or none");
    check(geometry.uvs.empty() || geometry.uvs.size() == count, "texture places for every vertex or none");
    check(geometry.prelit.empty() || geometry.prelit.size() == count, "colours for every vertex or none");
    for (const engine::Mesh& mesh : geometry.meshes) {
        check(mesh.indices.size() % 3 == 0, "whole triangles");
        // A geometry with no materials fails this for every part it has, since no index is below
        // zero.
        check(mesh.material < geometry.materials.size(), "a material for every part");
        for (uint32_t index : mesh.indices) check(index < count, "indices within the vertices");
    }
}

namespace {

bool sameColour(engine::Colour a, engine::Colour b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Bit for bit, so a NaN that survives is the same NaN.
template <typename T>
bool sameBits(const std::vector<T>& a, const std::vector<T>& b) {
    // The empty case is kept out of memcmp because data() of an empty vector may be null; two
    // empty arrays count as the same.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

}  // namespace

// Vertex arrays are compared bit for bit, but materials only by colour and texture name, so other
// material fields may differ between the readings.
void checkSameGeometry(const Geometry& a, const Geometry& b) {
    check(sameBits(a.positions, b.positions), "the positions kept");
    check(sameBits(a.normals, b.normals), "the normals kept");
    check(sameBits(a.uvs, b.uvs), "the texture places kept");
    check(sameBits(a.prelit, b.prelit), "the colours kept");
    check(a.materials.size() == b.materials.size(), "the materials kept");
    for (size_t i = 0; i < a.materials.size(); ++i) {
        check(sameColour(a.materials[i].colour, b.materials[i].colour), "the material colours kept");
        check(a.materials[i].textureName == b.materials[i].textureName, "the texture names kept");
    }
    check(a.meshes.size() == b.meshes.size(), "the parts kept");
    for (size_t i = 0; i < a.meshes.size(); ++i) {
        check(a.meshes[i].material == b.meshes[i].material, "the parts' materials kept");
        check(a.meshes[i].indices == b.meshes[i].indices, "the triangles kept");
    }
}

void checkSameModel(const engine::Clump& a, const engine::Clump& b) {
    // Frames are added in the same order on both readings: the tree in
    // order, depth first.
    check(a.frames().size() == b.frames().size(), "the frames kept");
    // Each map turns a frame's address in its own clump into its place in the frames list, so
    // pointers from the two readings can be compared as positions.
    std::map<const Frame*, size_t> indexA;
    std::map<const Frame*, size_t> indexB;
    for (size_t i = 0; i < a.frames().size(); ++i) {
        const Frame& fa = *a.frames()[i];
        const Frame& fb = *b.frames()[i];
        indexA[&fa] = i;
        indexB[&fb] = i;
        check(fa.name == fb.name, "the frame names kept");
        check(fa.integers == fb.integers, "the frames' integers kept");
        check(std::memcmp(&fa.local, &fb.local, sizeof fa.local) == 0, "the frame transforms kept");
        check(fa.children.size() == fb.children.size(), "the frame tree kept");
        // indexA.at finds the parent only if it was listed before the child, which the depth-first
        // order gives; a frame without a parent stands for itself, so a root at 0 compares as 0 on
        // both sides.
        check((fa.parent ? indexA.at(fa.parent) : i) == (fb.parent ? indexB.at(fb.parent) : i), "the parents kept");
    }
    check(a.atomics().size() == b.atomics().size(), "the parts kept");
    for (size_t i = 0; i < a.atomics().size(); ++i) {
        check(indexA.at(a.atomics()[i]->frame) == indexB.at(b.atomics()[i]->frame), "each part on its frame");
        checkSameGeometry(*a.atomics()[i]->geometry, *b.atomics()[i]->geometry);
    }
    check(a.lights().size() == b.lights().size(), "the lights kept");
    for (size_t i = 0; i < a.lights().size(); ++i) {
        const engine::Light& la = *a.lights()[i];
        const engine::Light& lb = *b.lights()[i];
        check(la.kind == lb.kind, "the light kinds kept");
        check(indexA.at(la.frame) == indexB.at(lb.frame), "each light on its frame");
        // Ranges must be exactly equal, unlike colours, which the writer rebuilds.
        check(la.radius == lb.radius, "the light ranges kept");
        // The writer keeps a colour as a direction and an intensity.
        for (int c = 0; c < 3; ++c) {
            const float ca = la.colour[c];
            const float cb = lb.colour[c];
            // Finite channels may differ by 1e-5 times their size, or by 1e-5 below 1: for 200
            // that allows 0.002, for 0.5 only 0.00001; infinite values must match exactly.
            check(std::isfinite(ca) ? std::fabs(ca - cb) <= 1e-5f * std::fmax(1.0f, std::fabs(ca)) : ca == cb,
                  "the light colours kept");
        }
    }
}

}  // namespace zr::fuzz
