// The ghost train's run and the kept state at every block it entered.
#include "ride/predicted_ride.h"

#include "track/track_geometry.h"

#include <algorithm>

namespace zr {

// The ghost rides alone: no frames (it is stepped directly), nothing to
// collide with.
PredictedRide::PredictedRide(SceneContext& context, Coaster& coaster, const BlockSetFacts& facts)
    : coaster_(coaster),
      host_(std::make_unique<HeadlessRideHost>(0.0f, nullptr)),
      ghost_(std::make_unique<Car>(context, "")),
      ride_(std::make_unique<Ride>(*host_, coaster, *ghost_, facts)) {}

PredictedRide::~PredictedRide() = default;

void PredictedRide::invalidate() {
    kept_.clear();
    keptState_ = -1;
}

int32_t PredictedRide::syncPath() {
    // The blocks the kept run knew, up to the first that changed.
    size_t same = 0;
    const TrackBlock* block = coaster_.blocks.oldest;
    while (block && same < kept_.size() && kept_[same].serial == block->serial) {
        block = static_cast<const TrackBlock*>(block->newer);
        ++same;
    }
    const bool open = coaster_.trackState == kTrackBuilding;
    if (keptState_ >= 0 && (keptState_ == kTrackBuilding) != open && same > 0) {
        --same;  // opened or closed: the end of the track runs differently
    }
    if (!block && same == kept_.size() && keptState_ >= 0) return -1;
    keptState_ = coaster_.trackState;
    // The ride path again from there, as buildRidePath strings it.
    std::vector<PathFrame>& path = coaster_.ridePath;
    path.resize(same == 0 ? 0 : static_cast<size_t>(kept_[same - 1].endFrame));
    kept_.resize(same);
    for (block = same == 0 ? coaster_.blocks.oldest : static_cast<const TrackBlock*>(block); block;
         block = static_cast<const TrackBlock*>(block->newer)) {
        KeptBlock entry;
        entry.serial = block->serial;
        entry.firstFrame = static_cast<int32_t>(path.size());
        appendRidePath(*block, &path);
        entry.endFrame = static_cast<int32_t>(path.size());
        kept_.push_back(std::move(entry));
    }
    return static_cast<int32_t>(same);
}

const Prediction& PredictedRide::update() {
    const int32_t changed = syncPath();
    if (changed >= 0) {
        run(changed);
    } else {
        prediction_.steps = 0;
    }
    return prediction_;
}

void PredictedRide::run(int32_t firstChanged) {
    // The latest kept state at or before the block before the change.
    int32_t from = -1;
    if (!startDependsOnLength_) {
        for (int32_t j = std::min(firstChanged - 1, static_cast<int32_t>(kept_.size()) - 1); j >= 0; --j) {
            if (kept_[static_cast<size_t>(j)].entered) {
                from = j;
                break;
            }
        }
    }
    for (size_t j = static_cast<size_t>(from + 1); j < kept_.size(); ++j) kept_[j].entered = false;
    if (from < 0) {
        ride_->startOnBuiltPath();
        // A start clamped to a short path, or at the path's first frame,
        // depends on the path's length: such a run is never resumed.
        startDependsOnLength_ = ghost_->startIndex == 0 || ghost_->startIndex != ride_->facts().startIndex;
    } else {
        ride_->restore(kept_[static_cast<size_t>(from)].entry);
    }
    // A run always moves on (slower than the start speed it stalls), so it
    // ends; the bound only guards against a path the ride cannot follow.
    const int32_t limit = 100 * (static_cast<int32_t>(coaster_.ridePath.size()) + 100);
    size_t next = static_cast<size_t>(from + 1);
    float topSpeed = ride_->record().live.maxSpeed;
    int32_t steps = 0;
    bool ended = ride_->record().outcome != RideOutcome::None;
    while (!ended && steps < limit) {
        for (; next < kept_.size() && ghost_->segment >= kept_[next].firstFrame; ++next) {
            kept_[next].entered = true;
            kept_[next].entry = ride_->snapshot();
        }
        topSpeed = ride_->record().live.maxSpeed;
        ended = ride_->simulationStep();
        ++steps;
    }
    const RideRecord& record = ride_->record();
    prediction_.outcome = ended ? record.outcome : RideOutcome::TooSlow;
    prediction_.endSpeed = record.speed;
    prediction_.stats = record.outcome == RideOutcome::Lap ? record.committed : record.live;
    // Running off the end keeps the speed there as the top speed: the
    // prediction keeps the real top speed.
    if (record.outcome == RideOutcome::EndOfTrack) prediction_.stats.maxSpeed = std::max(topSpeed, record.speed);
    prediction_.steps = steps;
    const auto holder = std::upper_bound(kept_.begin(), kept_.end(), ghost_->segment,
                                         [](int32_t segment, const KeptBlock& b) { return segment < b.firstFrame; });
    prediction_.endBlock = static_cast<int32_t>(holder - kept_.begin()) - 1;
}

}  // namespace zr
