// The predicted ride while building: a ghost train, stepped by the ride's
// own simulation step, runs from the station over the track as it stands
// with no collision test, and says how fast it gets to the end (or where it
// stalls) and the top speed and forces so far. The run up to a block does
// not depend on the blocks after it, so the ghost keeps its state at every
// block it entered and, after a change, runs again only from the block
// before the first one that changed.
#pragma once

#include "ride/ride.h"

#include <memory>
#include <vector>

namespace zr {

struct Prediction {
    RideOutcome outcome = RideOutcome::None;  // EndOfTrack on an open track that it runs to the end of
    float endSpeed = 0.0f;                    // m/s where the run ended
    int32_t endBlock = -1;                    // the block it ended in (0: the station)
    RideStats stats;                          // the run so far, by the ride's rules
    int32_t steps = 0;                        // simulation steps run for this prediction
};

class PredictedRide {
public:
    // The ghost rides the coaster's own path: the prediction keeps the
    // coaster's ride path built from its blocks.
    PredictedRide(SceneContext& context, Coaster& coaster, const BlockSetFacts& facts);
    ~PredictedRide();
    PredictedRide(const PredictedRide&) = delete;
    PredictedRide& operator=(const PredictedRide&) = delete;

    // Brings the prediction up to the track as it stands; cheap when
    // nothing changed.
    const Prediction& update();
    const Prediction& prediction() const { return prediction_; }
    // Forgets every kept state: the next update runs from the station.
    void invalidate();

private:
    struct KeptBlock {
        uint64_t serial = 0;
        int32_t firstFrame = 0;  // in the ride path
        int32_t endFrame = 0;    // the next block's first frame
        bool entered = false;    // the ghost reached it; entry is its state then
        RideSnapshot entry;
    };

    // Rebuilds the ride path from the first block that differs from the
    // kept ones and returns its index; -1 when nothing changed.
    int32_t syncPath();
    void run(int32_t firstChanged);

    Coaster& coaster_;
    std::unique_ptr<HeadlessRideHost> host_;
    std::unique_ptr<Car> ghost_;
    std::unique_ptr<Ride> ride_;
    std::vector<KeptBlock> kept_;
    int32_t keptState_ = -1;  // the track state the kept run had
    bool startDependsOnLength_ = false;
    Prediction prediction_;
};

}  // namespace zr
