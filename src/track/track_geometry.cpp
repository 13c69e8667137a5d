// Snap, placement, ride path and the closing bend.
#include "track/track_geometry.h"

#include "engine/spline.h"
#include "world/world.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <map>

namespace zr {
namespace {

// The snap grid: 180 / 22.5 gives 8 steps, so each loop in snapHeading tries 9 grid values (0 to
// 180, or -180 to 0).
constexpr float kGridStep = 22.5f;      // degrees
// Rail vertices whose z rounds to 1 through 10 are bent, and path frames 1 through 10 are moved.
// The closing piece therefore needs at least 11 frames, and ring k is shaped at spline parameter t
// = 0.1k, which reaches 1.0 at ring 10.
constexpr int kClosingRings = 10;       // rings at z = 1 .. 10 move; ring 0 stays

// A positive angle turns +Z towards +X: (0,0,1) turned by 90 becomes (1,0,0). This is the same
// sense that headingOf measures, so turning by headingOf(d) lines +Z up with d.
glm::mat4 turnAboutUp(float degrees) {
    return glm::rotate(glm::mat4(1.0f), glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f));
}

// Wraps by a single 360 only, so the result lands in [-180, 180] just for inputs within (-540,
// 540). For example, 190 becomes -170 and -200 becomes 160.
float wrapOnce(float x) {
    if (x > 180.0f) return x - 360.0f;
    if (x < -180.0f) return x + 360.0f;
    return x;
}

}  // namespace

// Values of 0 and above are tried against 0 to 180, and negative values against -180 to 0. With a
// tolerance of 7.5, 50 snaps to 45, 30 matches no grid value and stays 30, and -176 snaps to -180.
float snapHeading(float x, float tolerance) {
    x = wrapOnce(x);
    if (x >= 0.0f) {
        for (float k = 180.0f; k >= 0.0f; k -= kGridStep) {
            if (k - tolerance <= x && x <= k + tolerance) x = k;
        }
    } else {
        for (float k = -180.0f; k <= 0.0f; k += kGridStep) {
            if (k - tolerance <= x && x <= k + tolerance) x = k;
        }
    }
    return x;
}

// atan2(x, z) gives +X = 90, -X = -90 and -Z = 180. The y component is ignored, and a direction
// with no horizontal length gives 0.
float headingOf(const glm::vec3& direction) {
    // The signed angle from +Z towards +X. (Taking the sign from whether the
    // direction turned back by the unsigned angle lies within 7.5 degrees of
    // +Z reads a direction a few degrees negative as positive.)
    if (direction.x * direction.x + direction.z * direction.z < 1e-12f) return 0.0f;
    return glm::degrees(std::atan2(direction.x, direction.z));
}

// Left-multiplying turns both the axes and the position about the origin. Stored frames are
// relative to the block's position, so this turns the path about the block itself.
void rotatePathFrames(TrackBlock& block, float degrees) {
    const glm::mat4 turn = turnAboutUp(degrees);
    for (PathFrame& frame : block.pathFrames) frame = turn * frame;
}

// Expects at least one path frame.
glm::vec3 startOf(const TrackBlock& block) {
    return block.blockPosition() + framePosition(block.pathFrames.front());
}

// Needs at least two frames. The direction is the unnormalised last step, already in world
// orientation because placed frames are stored turned.
TrackEnd endOf(const TrackBlock& block) {
    const auto& frames = block.pathFrames;
    return {framePosition(frames.back()) + block.blockPosition(),
            framePosition(frames.back()) - framePosition(frames[frames.size() - 2])};
}

// For a catalogue piece whose frames are still unturned. This mirrors placeBlock's order of steps,
// so the result matches endOf on the block once it is placed. Needs two frames.
TrackEnd endAt(const TrackBlock& piece, const Placement& at) {
    // As the placed block has them: its frames turned, then moved.
    const glm::mat4 turn = turnAboutUp(at.heading);
    const auto& frames = piece.pathFrames;
    const glm::vec3 last = framePosition(turn * frames.back());
    const glm::vec3 before = framePosition(turn * frames[frames.size() - 2]);
    return {last + at.offset, last - before};
}

// The heading is snapped relative to the station, so the grid stays aligned with it. For example,
// with the station at 10 and the end heading 57, r = 47 snaps to 45 and the heading is 55. The
// offset puts the piece's turned first frame exactly on the end position. A piece with no frames
// is treated as starting at its origin.
Placement placementAt(const TrackEnd& end, float stationHeading, const TrackBlock& piece) {
    float r = headingOf(end.direction) - stationHeading;
    if (r != 0.0f) r = snapHeading(r, kHeadingTolerance);
    Placement at;
    at.heading = wrapOnce(r + stationHeading);
    const glm::vec3 first = piece.pathFrames.empty() ? glm::vec3(0.0f) : framePosition(piece.pathFrames[0]);
    const glm::vec3 entry = glm::vec3(turnAboutUp(at.heading) * glm::vec4(first, 1.0f));
    at.offset = end.position - entry;
    return at;
}

// Without a last block of two or more frames, the piece goes to the world's start slot at
// startIndex, or to the origin at heading 0 when there is no world or no start. Otherwise it needs
// firstBlock() to be non-null.
Placement placementAfter(const Coaster& coaster, const TrackBlock& piece) {
    const TrackBlock* last = coaster.lastBlock;
    if (!last || last->pathFrameCount() < 2) {
        const World* world = coaster.world();
        Placement at;
        if (world && world->startCount > 0) {
            at.offset = world->startPositions[static_cast<size_t>(world->startIndex)];
            at.heading = world->startHeadings[static_cast<size_t>(world->startIndex)];
        }
        return at;
    }
    return placementAt(endOf(*last), coaster.firstBlock()->blockHeading, piece);
}

// The placement is computed while the block's frames are still unturned, because placementAt turns
// the first frame itself. rotatePathFrames must come after it, and placing a block twice would
// turn its frames twice.
void placeBlock(TrackBlock& block, const Coaster& coaster) {
    const Placement at = placementAfter(coaster, block);
    block.rotate(glm::vec3(0.0f, 1.0f, 0.0f), at.heading, engine::Combine::Replace);
    block.blockHeading = at.heading;
    rotatePathFrames(block, at.heading);
    block.setBlockPosition(at.offset);
}

// Rebuilds the whole path from scratch, block by block in the list's order.
void buildRidePath(Coaster& coaster) {
    coaster.ridePath.clear();
    coaster.blocks.forEach([&](const TrackBlock* block) { appendRidePath(*block, &coaster.ridePath); });
}

// Frames are stored turned but not moved, so a translation alone takes them into the world. A
// block with zero or one frame adds nothing. The final block's last frame is dropped as well.
void appendRidePath(const TrackBlock& block, std::vector<PathFrame>* path) {
    const glm::mat4 move = glm::translate(glm::mat4(1.0f), block.blockPosition());
    for (int k = 0; k + 1 < block.pathFrameCount(); ++k) path->push_back(move * block.pathFrames[k]);
}

// The displacement spline runs from zero to (station start - closing end), so point(1) moves the
// end onto the station's start. Its x share grows late (0.2, then 0.8) while z grows evenly (0.33,
// 0.66). The direction spline, from the piece's start towards the station, gives each ring's
// heading through its tangent.
void bendClosingPiece(Coaster& coaster) {
    TrackBlock* closing = coaster.lastBlock;
    TrackBlock* station = coaster.firstBlock();
    engine::Atomic* rail = closing ? closing->findPart("track") : nullptr;
    if (!closing || !station || closing == station || !rail || closing->pathFrameCount() < kClosingRings + 1) return;
    const glm::vec3 start = startOf(*station);
    const glm::vec3 end = endOf(*closing).position;
    const glm::vec3 begin = startOf(*closing);
    auto recipe = [](const glm::vec3& d) {
        return engine::Spline({glm::vec3(0.0f), glm::vec3(0.2f * d.x, 0.0f, 0.33f * d.z),
                               glm::vec3(0.8f * d.x, 0.0f, 0.66f * d.z), d});
    };
    const engine::Spline displacement = recipe(start - end);
    const engine::Spline direction = recipe(start - begin);

    // Rings of the rail by their z rounded to whole metres.
    std::vector<glm::vec3>& positions = rail->geometry->positions;
    // A copy of the vertices is kept before any change, so restoreClosingPiece can undo the bend
    // on bentBlock.
    coaster.savedClosingRail = positions;
    coaster.bentBlock = closing;
    // Vertex indices are grouped by their z rounded to whole metres. Vertices rounding to 0 (the
    // joint with the previous block) or beyond 10 are left unmoved.
    std::map<int, std::vector<size_t>> rings;
    for (size_t i = 0; i < positions.size(); ++i) {
        const int z = static_cast<int>(std::lround(positions[i].z));
        if (z >= 1 && z <= kClosingRings) rings[z].push_back(i);
    }
    rotatePathFrames(*closing, -closing->blockHeading);
    for (int k = 1; k <= kClosingRings; ++k) {
        const float t = 0.1f * static_cast<float>(k);
        const float a = headingOf(direction.frame(t).forward);
        const glm::vec3 p = displacement.point(t);
        const glm::mat4 turn = turnAboutUp(a);
        const auto& ring = rings[k];
        if (!ring.empty()) {
            // Uses the ring's actual z, taken from its first vertex, as the pivot, so each ring
            // turns about its own point on the centre line before being shifted by p.
            const float zk = positions[ring.front()].z;
            for (size_t index : ring) {
                const glm::vec3 local = positions[index] - glm::vec3(0.0f, 0.0f, zk);
                positions[index] = glm::vec3(turn * glm::vec4(local, 1.0f)) + glm::vec3(0.0f, 0.0f, zk) + p;
            }
        }
        PathFrame& frame = closing->pathFrames[static_cast<size_t>(k)];
        // The shift is added before the turn, and the shifted position is saved so the turn
        // changes only the axes.
        frame[3] += glm::vec4(p, 0.0f);
        const glm::vec4 position = frame[3];
        frame = turn * frame;  // about its own +Y: turn the axes, keep the point
        frame[3] = position;
    }
    rotatePathFrames(*closing, closing->blockHeading);
    // The vertices have moved, so the GPU copy must be re-sent and the bounds recomputed.
    rail->geometry->gpuDirty = true;
    rail->geometry->computeBounds();
    // The collision scene copies triangles: show the bent rail to it.
    closing->removeFromWorld();
    closing->addToWorld();
}

// Puts the vertices back only when the rail's vertex count matches the saved copy. Either way, the
// record of the bend is then cleared.
void restoreClosingPiece(Coaster& coaster) {
    TrackBlock* bent = coaster.bentBlock;
    engine::Atomic* rail = bent ? bent->findPart("track") : nullptr;
    if (rail && rail->geometry->positions.size() == coaster.savedClosingRail.size()) {
        rail->geometry->positions = coaster.savedClosingRail;
        rail->geometry->gpuDirty = true;
        rail->geometry->computeBounds();
    }
    coaster.bentBlock = nullptr;
    coaster.savedClosingRail.clear();
}

}  // namespace zr
