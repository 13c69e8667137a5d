// The editor's undo and redo: the track's snapshot, and going to one by
// keeping the blocks both have in common and rebuilding the rest with the
// editing operations, as the player built them.
#include "editor/track_editor.h"

#include "track/track_geometry.h"

namespace zr {
namespace {

bool sameBlock(const TrackBlock& block, const CoasterFileBlock& entry) {
    const glm::vec3 p = block.blockPosition();
    return block.name == entry.name && p.x == entry.x && p.y == entry.y && p.z == entry.z &&
           block.blockHeading == entry.heading;
}

}  // namespace

TrackEditor::Change::Change(TrackEditor& editor) : editor_(editor), outermost_(editor.changeDepth_++ == 0) {
    if (outermost_) before_ = editor_.snapshot();
}

TrackEditor::Change::~Change() {
    --editor_.changeDepth_;
    if (outermost_ && !editor_.snapshot().sameTrack(before_)) editor_.history_->recordChange(std::move(before_));
}

void TrackEditor::beginLongChange() {
    if (changeDepth_++ == 0) longChangeBefore_ = snapshot();
}

void TrackEditor::endLongChange(bool keep) {
    if (changeDepth_ == 0 || --changeDepth_ != 0) return;
    if (keep && !snapshot().sameTrack(longChangeBefore_)) history_->recordChange(std::move(longChangeBefore_));
    longChangeBefore_ = TrackSnapshot{};
}

TrackSnapshot TrackEditor::snapshot() const {
    TrackSnapshot s;
    s.level = level_;
    s.trackState = coaster_.trackState;
    s.stationPlaced = stationPlaced_;
    s.committed = ride_.record().committed;
    s.blocks.reserve(static_cast<size_t>(coaster_.blocks.count));
    coaster_.blocks.forEach([&s](const TrackBlock* block) {
        const glm::vec3 p = block->blockPosition();
        s.blocks.push_back({block->name, p.x, p.y, p.z, block->blockHeading});
    });
    return s;
}

void TrackEditor::restore(const TrackSnapshot& target) {
    // 1. The blocks both tracks share from the station on stay; a station
    // placed otherwise means the whole track is rebuilt.
    size_t keep = 0;
    if (stationPlaced_ == target.stationPlaced) {
        for (const TrackBlock* block = coaster_.firstBlock();
             block && keep < target.blocks.size() && sameBlock(*block, target.blocks[keep]);
             block = static_cast<const TrackBlock*>(block->newer)) {
            ++keep;
        }
    }
    if (keep == 0) {
        clear();
    } else {
        while (coaster_.blocks.count > static_cast<int32_t>(keep)) coaster_.removeLastBlock();
    }
    // 2. The rest appended as the commands append them: the station moved
    // where a file put it, the closing piece bent to the station.
    for (size_t i = keep; i < target.blocks.size(); ++i) {
        const CoasterFileBlock& entry = target.blocks[i];
        const CataloguePiece* piece = catalogue_.findPieceByName(entry.name);
        if (!piece) break;  // only names this catalogue gave are ever kept
        appendBlock(*piece, false);
        if (i == 0 && target.stationPlaced) {
            coaster_.placeStation(*coaster_.lastBlock, glm::vec3(entry.x, entry.y, entry.z), entry.heading);
        } else if (entry.name.find("final1") != std::string::npos) {
            bendClosingPiece(coaster_);
        }
    }
    stationPlaced_ = target.stationPlaced;
    coaster_.trackState = target.trackState;
    ride_.record().committed = target.committed;
    // 3. The candidates, the buttons and the view, as after any change.
    refreshCandidates();
    if (coaster_.trackState >= kTrackComplete) {
        lockBuildButtons();
    } else if (coaster_.lastBlock && coaster_.lastBlock->older) {
        refreshBuildButtons();
    } else {
        clearModifierButtons();
    }
    viewTrackEnd();
}

const Prediction* TrackEditor::prediction() {
    if (!prediction_ || testRunInProgress()) return nullptr;
    return &prediction_->update();
}

void TrackEditor::goTo(const TrackSnapshot& target) {
    if (target.level == level_) {
        restore(target);
    } else {
        host_.restoreInAnotherLevel(target);  // this editor may be gone after it
    }
}

bool TrackEditor::undo() {
    if (testRunInProgress()) return false;
    std::optional<TrackSnapshot> back = history_->undo(snapshot());
    if (!back) return false;
    goTo(*back);
    return true;
}

bool TrackEditor::redo() {
    if (testRunInProgress()) return false;
    std::optional<TrackSnapshot> forward = history_->redo(snapshot());
    if (!forward) return false;
    goTo(*forward);
    return true;
}

}  // namespace zr
