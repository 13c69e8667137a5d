// Appending and removing blocks, and placing a loaded station.
#include "track/coaster.h"

#include "track/track_geometry.h"

namespace zr {

Coaster::Coaster(SceneContext& context, const World* world) : context_(context), world_(world) {}

Coaster::~Coaster() { clear(); }

TrackBlock* Coaster::appendBlock(const CataloguePiece& piece) {
    auto block = std::make_unique<TrackBlock>(context_, piece);
    placeBlock(*block, *this);
    TrackBlock* added = block.get();
    blocks.append(added);
    lastBlock = added;
    added->addToWorld();
    owned_.push_back(std::move(block));
    return added;
}

void Coaster::removeLastBlock() {
    if (!lastBlock) return;
    TrackBlock* removed = lastBlock;
    // The saved rail belongs to the bent block: put it back, or a later
    // restore would write it into whatever block is last then.
    if (removed == bentBlock) {
        restoreClosingPiece(*this);
        trackState = kTrackBuilding;
    }
    blocks.unlink(removed);
    lastBlock = blocks.newest;
    std::erase_if(owned_, [removed](const auto& block) { return block.get() == removed; });
}

void Coaster::clear() {
    while (lastBlock) removeLastBlock();
    ridePath.clear();
    bentBlock = nullptr;
    savedClosingRail.clear();
}

void Coaster::placeStation(TrackBlock& block, const glm::vec3& position, float heading) {
    rotatePathFrames(block, -block.blockHeading);
    block.rotate(glm::vec3(0.0f, 1.0f, 0.0f), heading, engine::Combine::Replace);
    block.blockHeading = heading;
    rotatePathFrames(block, heading);
    block.setBlockPosition(position);
}

}  // namespace zr
