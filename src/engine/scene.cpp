// Frame arithmetic and clump ownership.
#include "engine/scene.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zr::engine {

// Multiplies each parent's local on the left while walking up to the root. For root R, child A and
// grandchild B, the result is R.local * A.local * B.local. The walk is redone on every call;
// nothing is cached.
glm::mat4 Frame::world() const {
    glm::mat4 matrix = local;
    for (const Frame* up = parent; up; up = up->parent) matrix = up->local * matrix;
    return matrix;
}

// Precombine (local * t) moves the frame along its own axes, and Postcombine (t * local) moves it
// along the parent's axes. Take local as a 90 degree turn about Y and translate by (1,0,0):
// Precombine puts the origin at (0,0,-1), while Postcombine puts it at (1,0,0).
void Frame::translate(const glm::vec3& v, Combine combine) {
    const glm::mat4 t = glm::translate(glm::mat4(1.0f), v);
    switch (combine) {
    case Combine::Replace: local = t; break;
    case Combine::Precombine: local = local * t; break;
    case Combine::Postcombine: local = t * local; break;
    }
}

void Frame::rotate(const glm::vec3& axis, float degrees, Combine combine) {
    // A zero-length axis gives the identity. Replace then resets local to no rotation, and the
    // other two modes leave it unchanged. Any other axis is normalised before the rotation is
    // built.
    const float length = glm::length(axis);
    const glm::mat4 r = length > 0.0f ? glm::rotate(glm::mat4(1.0f), glm::radians(degrees), axis / length)
                                      : glm::mat4(1.0f);
    switch (combine) {
    case Combine::Replace: local = r; break;
    case Combine::Precombine: local = local * r; break;
    case Combine::Postcombine: local = r * local; break;
    }
}

void Frame::rotationAxisAngle(glm::vec3* axis, float* degrees) const {
    // glm::mat3(local) keeps only the upper 3x3, so the translation plays no part.
    const glm::quat q = glm::quat_cast(glm::mat3(local));
    // Clamped so that rounding just past 1 cannot hand acos a value outside its domain.
    const float w = std::clamp(q.w, -1.0f, 1.0f);
    const float angle = 2.0f * std::acos(w);
    // s is sin(angle/2). For 90 degrees about Z: w is about 0.7071, the angle is 90, s is 0.7071,
    // and the axis is (0,0,0.7071)/s = (0,0,1). When s is below 1e-6 there is no usable axis, and
    // +Y is reported.
    const float s = std::sqrt(std::max(0.0f, 1.0f - w * w));
    *axis = s < 1e-6f ? glm::vec3(0.0f, 1.0f, 0.0f) : glm::vec3(q.x, q.y, q.z) / s;
    *degrees = glm::degrees(angle);
}

// A key that is not present returns fallback, which is 0 by default.
int32_t Frame::integer(const std::string& key, int32_t fallback) const {
    const auto found = integers.find(key);
    return found == integers.end() ? fallback : found->second;
}

// Sets both sides of the link and appends at the end of children. In this file it is only called
// on frames that have no parent yet.
void Frame::addChild(Frame* child) {
    child->parent = this;
    children.push_back(child);
}

// The centre is the middle of the axis-aligned box, and the radius is the farthest position from
// it. This sphere holds every position but is not always the smallest one. For (0,0,0), (2,0,0)
// and (0,2,0), the centre is (1,1,0) and the radius about 1.414.
void Geometry::computeBounds() {
    // With no positions, the sphere is set to radius 0 at the origin.
    if (positions.empty()) {
        sphereCentre = glm::vec3(0.0f);
        sphereRadius = 0.0f;
        return;
    }
    glm::vec3 low = positions.front();
    glm::vec3 high = low;
    for (const glm::vec3& p : positions) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    sphereCentre = (low + high) * 0.5f;
    float radius = 0.0f;
    for (const glm::vec3& p : positions) radius = std::max(radius, glm::length(p - sphereCentre));
    sphereRadius = radius;
}

// Cell coordinates are clamped into the grid, so points on the box's high face (where floor gives
// cellsPerSide) go into edge cells. The index is x-major. With 4 cells a side, low 0 and cell 2.5,
// p (10,3,0) floors to (4,1,0), clamps to (3,1,0), and gives index (3*4+1)*4+0 = 52.
int Geometry::ClusterGrid::cellOf(const glm::vec3& p) const {
    const glm::ivec3 c =
        glm::clamp(glm::ivec3(glm::floor((p - low) / cell)), glm::ivec3(0), glm::ivec3(cellsPerSide - 1));
    return (c.x * cellsPerSide + c.y) * cellsPerSide + c.z;
}

// Reverses cellOf's index. With 4 cells a side, 52 gives z 0, y 1 and x 3, so the centre is low +
// (3.5,1.5,0.5)*2.5 = (8.75,3.75,1.25).
glm::vec3 Geometry::ClusterGrid::centreOf(int index) const {
    const int z = index % cellsPerSide;
    const int y = (index / cellsPerSide) % cellsPerSide;
    const int x = index / (cellsPerSide * cellsPerSide);
    return low + (glm::vec3(x, y, z) + 0.5f) * cell;
}

std::optional<Geometry::ClusterGrid> Geometry::clusterGridFor(size_t minimumTriangles, int cellsPerSide) const {
    // Returns none when the geometry has fewer than minimumTriangles, has no positions, or asks
    // for fewer than two cells a side.
    if (triangleCount() < minimumTriangles || positions.empty() || cellsPerSide < 2) return std::nullopt;
    glm::vec3 low = positions.front();
    glm::vec3 high = low;
    for (const glm::vec3& p : positions) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    // Cells are cubes sized from the longest extent of the box, so the grid is a cube over it.
    // Along shorter axes only the first few layers of cells hold any triangles.
    const float cell = std::max({high.x - low.x, high.y - low.y, high.z - low.z}) / static_cast<float>(cellsPerSide);
    // Written as !(cell > 0), so a NaN size returns none, as does a box of a single point (cell
    // 0).
    if (!(cell > 0.0f) || !std::isfinite(cell)) return std::nullopt;
    return ClusterGrid{low, cell, cellsPerSide};
}

// Rewrites each mesh's indices so that triangles sharing a cell sit together, and records one
// Cluster per run. first is the offset into all meshes' indices laid end to end. sphereCentre and
// sphereRadius are used as they stand for clusters with no valid corner, so computeBounds has to
// run first.
void Geometry::makeClusters(const ClusterGrid& grid) {
    clusters.clear();
    uint32_t first = 0;
    for (Mesh& mesh : meshes) {
        // Triangles by the cell of their centroid, cells in order.
        const size_t count = mesh.indices.size() / 3;
        std::vector<std::pair<int, uint32_t>> order(count);
        for (size_t t = 0; t < count; ++t) {
            const uint32_t* corner = &mesh.indices[t * 3];
            // A triangle with any index beyond positions is placed at grid.low, which is cell 0.
            bool inside = corner[0] < positions.size() && corner[1] < positions.size() && corner[2] < positions.size();
            const glm::vec3 centroid =
                inside ? (positions[corner[0]] + positions[corner[1]] + positions[corner[2]]) / 3.0f : grid.low;
            order[t] = {grid.cellOf(centroid), static_cast<uint32_t>(t)};
        }
        // The sort is stable, so triangles in the same cell keep their original order.
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<uint32_t> sorted;
        // Reserves room for whole triangles only; a trailing partial triangle is appended
        // afterwards.
        sorted.reserve(mesh.indices.size() - mesh.indices.size() % 3);
        std::vector<Cluster> made;
        // Each pass takes one run of equal cell numbers and turns it into one cluster, so
        // indexCount is always a multiple of 3.
        for (size_t i = 0; i < order.size();) {
            size_t end = i;
            glm::vec3 boxLow(std::numeric_limits<float>::max());
            glm::vec3 boxHigh(-std::numeric_limits<float>::max());
            const size_t start = sorted.size();
            for (; end < order.size() && order[end].first == order[i].first; ++end) {
                for (int k = 0; k < 3; ++k) {
                    const uint32_t index = mesh.indices[order[end].second * 3 + k];
                    sorted.push_back(index);
                    // Out-of-range indices are still copied, but they do not widen the box.
                    if (index < positions.size()) {
                        boxLow = glm::min(boxLow, positions[index]);
                        boxHigh = glm::max(boxHigh, positions[index]);
                    }
                }
            }
            Cluster cluster;
            cluster.cell = order[i].first;
            cluster.firstIndex = first + static_cast<uint32_t>(start);
            cluster.indexCount = static_cast<uint32_t>(sorted.size() - start);
            // If no corner in the run was in range, the box stays inverted and the cluster takes
            // the whole geometry's sphere. Otherwise it takes the box centre and half the
            // diagonal: a box from (0,0,0) to (2,2,1) gives centre (1,1,0.5) and radius 1.5.
            cluster.centre = boxLow.x <= boxHigh.x ? (boxLow + boxHigh) * 0.5f : sphereCentre;
            cluster.radius = boxLow.x <= boxHigh.x ? glm::length(boxHigh - boxLow) * 0.5f : sphereRadius;
            made.push_back(cluster);
            i = end;
        }
        // A trailing part of a triangle (a broken file) is kept, undrawn.
        for (size_t k = sorted.size(); k < mesh.indices.size(); ++k) sorted.push_back(mesh.indices[k]);
        mesh.indices = std::move(sorted);
        // Trailing indices are counted too, so the next mesh's offsets start after this mesh's
        // whole index list.
        first += static_cast<uint32_t>(mesh.indices.size());
        // Pushed even when empty, so clusters[i] always matches meshes[i].
        clusters.push_back(std::move(made));
    }
}

size_t Geometry::triangleCount() const {
    size_t count = 0;
    // Integer division leaves a trailing partial triangle out of the count.
    for (const Mesh& mesh : meshes) count += mesh.indices.size() / 3;
    return count;
}

const std::string& Atomic::name() const {
    // A function-local static, so the returned reference stays valid when there is no frame.
    static const std::string kNone;
    return frame ? frame->name : kNone;
}

glm::vec3 Atomic::worldSphereCentre() const {
    const glm::vec3 centre = geometry ? geometry->sphereCentre : glm::vec3(0.0f);
    // The own-space centre (the origin without geometry) is carried through the frame's world
    // matrix. Without a frame, the centre is returned as it is.
    return frame ? glm::vec3(frame->world() * glm::vec4(centre, 1.0f)) : centre;
}

float Atomic::worldSphereRadius() const { return geometry ? geometry->sphereRadius : 0.0f; }

Clump::Clump() = default;
Clump::~Clump() = default;

// The first frame ever added becomes root(). Each frame is held in a unique_ptr, so its pointer
// stays valid as frames_ grows. A null parent leaves the frame unattached.
Frame* Clump::addFrame(Frame* parent) {
    frames_.push_back(std::make_unique<Frame>());
    Frame* frame = frames_.back().get();
    if (parent) parent->addChild(frame);
    return frame;
}

// The clump takes ownership of the geometry. The frame pointer is stored as given.
Atomic* Clump::addAtomic(Frame* frame, std::unique_ptr<Geometry> geometry) {
    auto atomic = std::make_unique<Atomic>();
    atomic->frame = frame;
    atomic->geometry = std::move(geometry);
    atomic->clump = this;
    atomics_.push_back(std::move(atomic));
    return atomics_.back().get();
}

Light* Clump::addLight(const Light& light) {
    lights_.push_back(std::make_unique<Light>(light));
    return lights_.back().get();
}

// Frames are copied in two passes. The first makes every frame, unparented and in the same order,
// so the root stays first and frameMap is complete. The second pass links parents, rebuilding each
// children list in frames_ order. at() throws if a parent is not one of this clump's frames.
std::unique_ptr<Clump> Clump::clone() const {
    auto copy = std::make_unique<Clump>();
    std::map<const Frame*, Frame*> frameMap;
    for (const auto& frame : frames_) {
        Frame* made = copy->addFrame(nullptr);
        made->name = frame->name;
        made->integers = frame->integers;
        made->local = frame->local;
        frameMap[frame.get()] = made;
    }
    for (const auto& frame : frames_) {
        if (frame->parent) frameMap.at(frame->parent)->addChild(frameMap.at(frame.get()));
    }
    for (const auto& atomic : atomics_) {
        auto geometry = std::make_unique<Geometry>(*atomic->geometry);
        // The copy starts with no renderer mesh and marked dirty, so it gets a mesh of its own
        // instead of sharing the original's id.
        geometry->gpuMesh = 0;
        geometry->gpuDirty = true;
        Atomic* made = copy->addAtomic(frameMap.at(atomic->frame), std::move(geometry));
        made->renderCallback = atomic->renderCallback;
    }
    for (const auto& light : lights_) {
        Light* made = copy->addLight(*light);
        // A light whose frame is not in frames_ (such as one held in lightFrames) keeps the
        // original's frame pointer.
        if (light->frame && frameMap.count(light->frame)) made->frame = frameMap.at(light->frame);
    }
    return copy;
}

Atomic* Clump::findPart(const std::string& name) const {
    for (const auto& atomic : atomics_) {
        const std::string& partName = atomic->name();
        // Matches on the frame's name through Atomic::name, so a part without a frame counts as
        // unnamed.
        if (name.empty() ? !partName.empty() : partName == name) return atomic.get();
    }
    return nullptr;
}

Atomic* Clump::findPartContaining(const std::string& text) const {
    for (const auto& atomic : atomics_) {
        // An empty text matches the first part, because find of an empty string returns 0.
        if (atomic->name().find(text) != std::string::npos) return atomic.get();
    }
    return nullptr;
}

bool Clump::removePart(Atomic* atomic) {
    const auto it = std::find_if(atomics_.begin(), atomics_.end(), [&](const auto& a) { return a.get() == atomic; });
    // Returns false when the atomic is not one of this clump's parts.
    if (it == atomics_.end()) return false;
    // The frame is read before erase, because erase destroys the atomic.
    Frame* frame = atomic->frame;
    atomics_.erase(it);
    const bool shared = std::any_of(atomics_.begin(), atomics_.end(), [&](const auto& a) { return a->frame == frame; });
    // The root is never removed, and neither is a frame that still has children or another part.
    if (frame && !shared && frame->children.empty() && frame != root()) {
        if (frame->parent) {
            auto& siblings = frame->parent->children;
            // Unlinked from the parent before the frame is destroyed, so the parent's children
            // list never points at a deleted frame.
            siblings.erase(std::remove(siblings.begin(), siblings.end(), frame), siblings.end());
        }
        frames_.erase(std::remove_if(frames_.begin(), frames_.end(), [&](const auto& f) { return f.get() == frame; }),
                      frames_.end());
    }
    return true;
}

std::unique_ptr<Light> Clump::takeLight(size_t index) {
    // An out-of-range index returns null. Otherwise the caller takes ownership, and every later
    // light moves down one index.
    if (index >= lights_.size()) return nullptr;
    std::unique_ptr<Light> light = std::move(lights_[index]);
    lights_.erase(lights_.begin() + static_cast<std::ptrdiff_t>(index));
    return light;
}

}  // namespace zr::engine
