// Undo and redo of the track: each change keeps the track as it was before
// (the blocks by name and place, the track state and the last lap's
// statistics); undo goes back to it and keeps the present for redo. A new
// change clears what could be redone. The history is bounded: the oldest
// states go first.
#pragma once

#include "ride/ride.h"
#include "track/coaster_file.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace zr {

// Which level a track was built in: its level, block set and car design
// (-1 where the editor has no level of the game around it).
struct LevelTag {
    int32_t level = -1;
    int32_t blockSet = -1;
    int32_t carDesign = -1;
    bool operator==(const LevelTag&) const = default;
};

struct TrackSnapshot {
    LevelTag level;
    std::vector<CoasterFileBlock> blocks;  // the station first
    int32_t trackState = kTrackBuilding;
    bool stationPlaced = false;  // the station was moved to a stored place (a loaded file's)
    RideStats committed;         // the last lap's figures, shown while the track is tested

    // The same track (the statistics follow the track and are not compared).
    bool sameTrack(const TrackSnapshot& other) const;
};

class UndoHistory {
public:
    static constexpr size_t kDepth = 1000;

    // A change was made; before is the track as it was.
    void recordChange(TrackSnapshot before);
    // The change just recorded started from this state instead (a load
    // that set up another level first).
    void amendLastChange(TrackSnapshot before);
    // Changes recorded so far (the bounded lists may have let old ones go).
    uint64_t changesRecorded() const { return changesRecorded_; }
    // The state to go back to (present kept for redo), or none.
    std::optional<TrackSnapshot> undo(TrackSnapshot present);
    std::optional<TrackSnapshot> redo(TrackSnapshot present);
    void clear();

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    size_t undoDepth() const { return undo_.size(); }
    size_t redoDepth() const { return redo_.size(); }

private:
    static void push(std::deque<TrackSnapshot>& list, TrackSnapshot snapshot);

    std::deque<TrackSnapshot> undo_;  // the newest last
    std::deque<TrackSnapshot> redo_;
    uint64_t changesRecorded_ = 0;
};

}  // namespace zr
