// Whether a catalogue piece fits after the track as built: its entry meets
// the track's end (slope, bank, chain), its feet reach the ground, its
// centre line stays clear of the ground and of the world's objects, and the
// closing piece only where it can bend across to the station. Every step is
// usable alone; FitTest prepares what one candidate refresh shares (where
// the track ends, the last block's collision parts) and answers for many
// pieces without touching the collision scenes.
#pragma once

#include "engine/collision.h"
#include "track/catalogue_piece.h"
#include "track/coaster.h"
#include "track/track_geometry.h"

#include <vector>

namespace zr {

namespace engine {
class World;
}

// The fit rules' numbers.
constexpr float kFootReachAbove = 15.5f;        // m of ground above a foot that still holds it
constexpr float kFootReachBelow = 0.15f;        // m a foot may hang above the ground
constexpr float kWoodenGroundClearance = 1.6f;  // m, block set 0
constexpr float kSteelGroundClearance = 0.75f;  // m, the other sets
constexpr float kObjectClearance = 1.6f;        // m around the centre line
constexpr float kGroundProbeBelow = 0.5f;       // m below the piece's base
constexpr float kClosingNearest = 4.0f;         // m short of the station, exclusive
constexpr float kClosingFarthest = 18.0f;       // m, exclusive
constexpr float kClosingSideways = 7.5f;        // m to either side, exclusive
constexpr float kClosingHeight = 0.25f;         // m, exclusive
constexpr float kClosingAspect = 1.5f;          // |D.z| at least this times |D.x|

// The slope of a direction: degrees above the horizontal, snapped.
float slopeOf(const glm::vec3& direction);

// Each foot of the piece has ground within 15.5 m above and 0.15 m below
// it. A piece without feet passes.
bool feetGrounded(const engine::CollisionScene& scene, const CataloguePiece& piece, const Placement& at);
// The centre line neither crosses the ground nor comes within the block
// set's clearance of it.
bool pathClearOfGround(const engine::CollisionScene& scene, const TrackBlock& piece, const Placement& at,
                       int32_t blockSet);
// No object comes within 1.6 m of the centre line (on the wooden sets, of
// the ground under it, where their lattice stands), leaving out the parts
// to ignore.
bool pathClearOfObjects(const engine::CollisionScene& scene, const TrackBlock& piece, const Placement& at,
                        int32_t blockSet, const std::vector<engine::CollisionObjectId>* ignore);

// The closing rule: the track's end is level, unbanked, points the
// station's way and lies where the closing piece can bend across.
bool closingFits(const Coaster& coaster, const TrackBlock& reference, const TrackBlock& closing, const Placement& at);
// The same for a track that ends with a block made from reference (placed
// or only planned).
bool closingFitsAfter(const TrackBlock& station, const TrackBlock& reference, const TrackBlock& closing,
                      const Placement& at);

class FitTest {
public:
    // world may be null (nothing to stand on or hit). replacing: the last
    // block was taken out to put another piece in its place, so the chain
    // flags need not match.
    FitTest(const Coaster& coaster, engine::World* world, int32_t blockSet, bool replacing);

    // Whether piece fits after the track whose last block was made from
    // reference. Without a last block nothing fits (the station is placed
    // by name, never offered).
    bool fits(const TrackBlock& reference, const CataloguePiece& piece) const;
    // Whether piece fits at a placement after a track whose last block
    // (placed or only planned) was made from reference; lastParts leaves
    // the placed last block's parts out of the object test.
    bool fitsAt(const TrackBlock& reference, const CataloguePiece& piece, const Placement& at, bool lastParts) const;

private:
    const Coaster& coaster_;
    const engine::CollisionScene* scene_ = nullptr;
    int32_t blockSet_;
    bool replacing_;
    std::vector<engine::CollisionObjectId> lastParts_;
};

}  // namespace zr
