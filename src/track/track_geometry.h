// Chaining blocks into one track: each block starts where the previous one
// ends, headings snap to the 22.5 degree grid relative to the station, the
// closing piece bends to meet the station, and the ride path strings every
// block's path frames together.
#pragma once

#include "track/coaster.h"

namespace zr {

constexpr float kHeadingTolerance = 7.5f;  // degrees

// Wraps into [-180, 180] once, then snaps to a multiple of 22.5 within v.
float snapHeading(float x, float tolerance);
// The signed heading (degrees from +Z towards +X) of a horizontal direction.
float headingOf(const glm::vec3& direction);
void rotatePathFrames(TrackBlock& block, float degrees);
// Where a piece would stand: its block position and heading (degrees
// about +Y).
struct Placement {
    glm::vec3 offset{0.0f};
    float heading = 0.0f;
};
// Where a track ends: its last path frame's world position and the
// direction of its last step.
struct TrackEnd {
    glm::vec3 position{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
};
// Where a placed block begins (its first path frame in the world), and its
// end; and the end of a piece that would stand at a placement.
glm::vec3 startOf(const TrackBlock& block);
TrackEnd endOf(const TrackBlock& block);
TrackEnd endAt(const TrackBlock& piece, const Placement& at);
// Where a piece goes after a track end, headings snapped relative to the
// station's.
Placement placementAt(const TrackEnd& end, float stationHeading, const TrackBlock& piece);
// Where a piece goes after the coaster's last block (at the world's start
// without one); placeBlock puts it there.
Placement placementAfter(const Coaster& coaster, const TrackBlock& piece);
void placeBlock(TrackBlock& block, const Coaster& coaster);
void buildRidePath(Coaster& coaster);
// One block's share of the ride path: its frames but the last (which the
// next block starts with), moved to the block's position.
void appendRidePath(const TrackBlock& block, std::vector<PathFrame>* path);
// Shapes the last block (the closing piece) to end at the station's start.
void bendClosingPiece(Coaster& coaster);
void restoreClosingPiece(Coaster& coaster);

}  // namespace zr
