// The two bounded lists of track states.
#include "editor/undo_history.h"

#include <utility>

namespace zr {

// Compares the level tag, track state and station flag first, then each block in order by name,
// exact float position and heading; one differing heading or one extra block makes the tracks
// differ.
bool TrackSnapshot::sameTrack(const TrackSnapshot& other) const {
    if (!(level == other.level) || trackState != other.trackState || stationPlaced != other.stationPlaced ||
        blocks.size() != other.blocks.size()) {
        return false;
    }
    for (size_t i = 0; i < blocks.size(); ++i) {
        const CoasterFileBlock& a = blocks[i];
        const CoasterFileBlock& b = other.blocks[i];
        if (a.name != b.name || a.x != b.x || a.y != b.y || a.z != b.z || a.heading != b.heading) return false;
    }
    return true;
}

// The newest entry goes at the back; once the list passes kDepth the oldest entry at the front is
// dropped, so the 1001st push still leaves 1000.
void UndoHistory::push(std::deque<TrackSnapshot>& list, TrackSnapshot snapshot) {
    list.push_back(std::move(snapshot));
    if (list.size() > kDepth) list.pop_front();
}

void UndoHistory::recordChange(TrackSnapshot before) {
    push(undo_, std::move(before));
    redo_.clear();
    // Counted even when push dropped an old entry, so this can exceed undoDepth().
    ++changesRecorded_;
}

void UndoHistory::amendLastChange(TrackSnapshot before) {
    if (undo_.empty()) {
        recordChange(std::move(before));
    } else {
        // Replaces the newest undo entry in place: no new entry is added, the redo list is
        // untouched and the count is unchanged.
        undo_.back() = std::move(before);
    }
}

std::optional<TrackSnapshot> UndoHistory::undo(TrackSnapshot present) {
    if (undo_.empty()) return std::nullopt;
    TrackSnapshot back = std::move(undo_.back());
    undo_.pop_back();
    push(redo_, std::move(present));
    return back;
}

std::optional<TrackSnapshot> UndoHistory::redo(TrackSnapshot present) {
    if (redo_.empty()) return std::nullopt;
    TrackSnapshot forward = std::move(redo_.back());
    redo_.pop_back();
    push(undo_, std::move(present));
    return forward;
}

void UndoHistory::clear() {
    undo_.clear();
    redo_.clear();
}

}  // namespace zr
