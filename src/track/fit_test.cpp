// The fit test's steps and the prepared test of one candidate refresh.
#include "track/fit_test.h"

#include "engine/world.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace zr {
namespace {

// A substring test; piece kinds are found by parts of their names.
bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// Points of a catalogue piece (heading 0) where the placed piece has them;
// the turn is worked out once per piece, not once per point.
class Placed {
public:
    explicit Placed(const Placement& at)
        : turn_(glm::rotate(glm::mat4(1.0f), glm::radians(at.heading), glm::vec3(0.0f, 1.0f, 0.0f))),
          offset_(at.offset) {}
    // The point is turned about +Y by the heading and then moved by the offset. At heading 90 the
    // local point (0,0,1) turns to (1,0,0) before the offset is added.
    glm::vec3 operator()(const glm::vec3& local) const { return glm::vec3(turn_ * glm::vec4(local, 1.0f)) + offset_; }

private:
    glm::mat4 turn_;
    glm::vec3 offset_;
};

// Callers must make sure the piece has at least two path frames; fitsAt checks this first.
glm::vec3 entryDirection(const TrackBlock& piece) {
    return framePosition(piece.pathFrames[1]) - framePosition(piece.pathFrames[0]);
}

glm::vec3 exitDirection(const TrackBlock& piece) {
    const auto& frames = piece.pathFrames;
    return framePosition(frames.back()) - framePosition(frames[frames.size() - 2]);
}

float snapped(float degrees) {
    return snapHeading(degrees, kHeadingTolerance);
}

}  // namespace

float slopeOf(const glm::vec3& direction) {
    const float across = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    // A zero direction would make atan2 meaningless, so it counts as level. (1,1,0) gives 45
    // degrees before snapping, and (0,1,0) gives 90.
    if (across == 0.0f && direction.y == 0.0f) return 0.0f;
    return snapped(glm::degrees(std::atan2(direction.y, across)));
}

bool feetGrounded(const engine::CollisionScene& scene, const CataloguePiece& piece, const Placement& at) {
    const Placed placed(at);
    for (const glm::mat4& foot : piece.footFrames) {
        // The foot frame's translation column is the foot's position in the piece.
        const glm::vec3 p = placed(glm::vec3(foot[3]));
        engine::SegmentHit hit;
        const glm::vec3 top(p.x, p.y + kFootReachAbove, p.z);
        const glm::vec3 bottom(p.x, p.y - kFootReachBelow, p.z);
        // Any one foot without ground inside the segment fails the whole piece.
        if (!scene.segmentStatic(top, bottom, &hit)) return false;
    }
    return true;
}

bool pathClearOfGround(const engine::CollisionScene& scene, const TrackBlock& piece, const Placement& at,
                       int32_t blockSet) {
    const float clearance = blockSet == 0 ? kWoodenGroundClearance : kSteelGroundClearance;
    const Placed placed(at);
    const auto& frames = piece.pathFrames;
    for (size_t k = 0; k + 1 < frames.size(); ++k) {
        const glm::vec3 a = placed(framePosition(frames[k]));
        const glm::vec3 b = placed(framePosition(frames[k + 1]));
        engine::SegmentHit hit;
        // The segment test catches the rail passing through the ground. The sphere, tested at each
        // segment's start, catches it coming too close.
        if (scene.segmentStatic(a, b, &hit) || scene.sphereStatic(a, clearance)) return false;
    }
    return true;
}

bool pathClearOfObjects(const engine::CollisionScene& scene, const TrackBlock& piece, const Placement& at,
                        int32_t blockSet, const std::vector<engine::CollisionObjectId>* ignore) {
    // Sets 0 and 3 count as wooden here, while the ground clearance treats only set 0 as wooden.
    const bool wooden = blockSet == 0 || blockSet == 3;
    const Placed placed(at);
    const auto& frames = piece.pathFrames;
    // Starts at the second frame; the first frame is where the piece joins the last block.
    for (size_t k = 1; k < frames.size(); ++k) {
        glm::vec3 p = placed(framePosition(frames[k]));
        if (wooden) {
            // The lattice stands on the ground under the rail; with no
            // ground below, the point keeps its height.
            const glm::vec3 below(p.x, p.y - framePosition(frames[k]).y - kGroundProbeBelow, p.z);
            engine::SegmentHit hit;
            if (scene.segmentStatic(p, below, &hit)) p.y = hit.point.y;
        }
        if (scene.sphereObjects(p, kObjectClearance, nullptr, ignore)) return false;
    }
    return true;
}

bool closingFits(const Coaster& coaster, const TrackBlock& reference, const TrackBlock& closing, const Placement& at) {
    const TrackBlock* last = coaster.lastBlock;
    const TrackBlock* station = coaster.firstBlock();
    // The closing piece needs both a station and a last block, and the last block must end
    // unbanked.
    if (!last || !station || last->exitBank != kBankNone) return false;
    return closingFitsAfter(*station, reference, closing, at);
}

bool closingFitsAfter(const TrackBlock& station, const TrackBlock& reference, const TrackBlock& closing,
                      const Placement& at) {
    if (reference.exitBank != kBankNone) return false;
    // The track's end must point the station's way (a level station points
    // along +Z; ours may stand at any heading of its marker).
    if (snapped(at.heading - station.blockHeading) != 0.0f) return false;
    if (reference.exitBank != closing.entryBank) return false;
    if (slopeOf(exitDirection(reference)) != slopeOf(entryDirection(closing))) return false;
    const glm::vec3 start = startOf(station);
    const glm::vec3 entry = at.offset;
    // The height gap is measured from the closing piece's entry frame height, not from its base.
    glm::vec3 d(start.x - entry.x, start.y - framePosition(closing.pathFrames[0]).y - entry.y, start.z - entry.z);
    // Measured along and across the station's heading.
    const float s = std::sin(glm::radians(station.blockHeading));
    const float c = std::cos(glm::radians(station.blockHeading));
    // The gap is turned into the station's frame. At heading 0, d = (2, 0.1, 10) gives along 10
    // and across 2; 10 lies in (4, 18), 2 < 7.5, 0.1 < 0.25 and 10 >= 1.5 × 2, so the piece fits.
    const float along = d.x * s + d.z * c;
    const float across = d.x * c - d.z * s;
    return along > kClosingNearest && along < kClosingFarthest && std::fabs(across) < kClosingSideways &&
           std::fabs(d.y) < kClosingHeight && std::fabs(along) >= kClosingAspect * std::fabs(across);
}

FitTest::FitTest(const Coaster& coaster, engine::World* world, int32_t blockSet, bool replacing)
    : coaster_(coaster), blockSet_(blockSet), replacing_(replacing) {
    if (world) {
        scene_ = &world->collision();
        // The last block stands where the new piece joins it: leave its
        // parts out of the object test (once for the whole refresh).
        if (coaster.lastBlock && coaster.lastBlock->model) world->objectIdsOf(*coaster.lastBlock->model, &lastParts_);
    }
}

bool FitTest::fits(const TrackBlock& reference, const CataloguePiece& piece) const {
    // Placed where the next block would go after the current last block, with that block's parts
    // ignored.
    return coaster_.lastBlock && fitsAt(reference, piece, placementAfter(coaster_, piece), true);
}

bool FitTest::fitsAt(const TrackBlock& reference, const CataloguePiece& piece, const Placement& at,
                     bool lastParts) const {
    if (reference.pathFrameCount() < 2 || piece.pathFrameCount() < 2) return false;
    // The closing piece is judged by the closing rule alone, without the chain or collision tests.
    if (contains(piece.name, "final1")) {
        const TrackBlock* station = coaster_.firstBlock();
        return station && closingFitsAfter(*station, reference, piece, at);
    }
    // Chain flags must match unless a piece is being replaced or the candidate's name contains
    // "drop".
    if (!replacing_ && !contains(piece.name, "drop") && reference.chain != piece.chain) return false;
    if (reference.exitBank != piece.entryBank) return false;
    if (slopeOf(exitDirection(reference)) != slopeOf(entryDirection(piece))) return false;
    // The cheap comparisons come before the collision queries. Without a world, only they decide.
    if (!scene_) return true;
    return feetGrounded(*scene_, piece, at) && pathClearOfGround(*scene_, piece, at, blockSet_) &&
           pathClearOfObjects(*scene_, piece, at, blockSet_, lastParts ? &lastParts_ : nullptr);
}

}  // namespace zr
