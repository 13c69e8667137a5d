// The history's lists: undo and redo hand over the states in order, a new
// change drops the redo list, and the depth is bounded with the oldest
// states going first.
#include "editor/undo_history.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

// Builds n blocks named "0" to "n-1" with z equal to their index, so different counts give
// different tracks.
TrackSnapshot track(int blocks) {
    TrackSnapshot s;
    for (int i = 0; i < blocks; ++i) {
        CoasterFileBlock block;
        block.name = std::to_string(i);
        block.z = static_cast<float>(i);
        s.blocks.push_back(block);
    }
    return s;
}

TEST(UndoHistory, UndoAndRedoHandOverTheStatesAndANewChangeDropsRedo) {
    UndoHistory history;
    EXPECT_FALSE(history.undo(track(1)).has_value());
    // recordChange stores a past state. undo takes the present state, returns the newest stored
    // one and keeps the present for redo.
    history.recordChange(track(1));
    history.recordChange(track(2));
    // Present: three blocks.
    std::optional<TrackSnapshot> back = history.undo(track(3));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->sameTrack(track(2)));
    back = history.undo(*back);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->sameTrack(track(1)));
    EXPECT_FALSE(history.canUndo());
    std::optional<TrackSnapshot> forward = history.redo(*back);
    ASSERT_TRUE(forward);
    EXPECT_TRUE(forward->sameTrack(track(2)));
    EXPECT_TRUE(history.canRedo());
    history.recordChange(*forward);
    EXPECT_FALSE(history.canRedo()) << "a new change drops what could be redone";
    EXPECT_EQ(history.undoDepth(), 2u);
}

TEST(UndoHistory, TheDepthIsBoundedAndTheOldestGoFirst) {
    UndoHistory history;
    // Records track(0) through track(kDepth+4). Only the newest kDepth fit, so track(0) to
    // track(4) are dropped and track(5) is the oldest left.
    for (int i = 0; i < static_cast<int>(UndoHistory::kDepth) + 5; ++i) history.recordChange(track(i));
    EXPECT_EQ(history.undoDepth(), UndoHistory::kDepth);
    std::optional<TrackSnapshot> present = track(9999);
    while (history.canUndo()) present = history.undo(*present);
    EXPECT_TRUE(present->sameTrack(track(5))) << "the five oldest states were dropped";
    EXPECT_EQ(history.redoDepth(), UndoHistory::kDepth);
}

TEST(UndoHistory, TheSameTrackComparesNamesPlacesAndStateButNotTheFigures) {
    TrackSnapshot a = track(3);
    TrackSnapshot b = track(3);
    b.committed.maxSpeed = 20.0f;
    EXPECT_TRUE(a.sameTrack(b)) << "a test run's figures are not a change";
    // Each change alters one thing: a name, a y position off by just 1e-6, a heading, the track
    // state, the station flag or the block count. Each must make the tracks differ, so positions
    // are compared exactly.
    for (auto change : std::initializer_list<void (*)(TrackSnapshot&)>{
             [](TrackSnapshot& s) { s.blocks[1].name = "other"; },
             [](TrackSnapshot& s) { s.blocks[2].y = 1e-6f; },
             [](TrackSnapshot& s) { s.blocks[0].heading = 22.5f; },
             [](TrackSnapshot& s) { s.trackState = kTrackComplete; },
             [](TrackSnapshot& s) { s.stationPlaced = true; },
             [](TrackSnapshot& s) { s.blocks.pop_back(); },
         }) {
        TrackSnapshot c = track(3);
        change(c);
        EXPECT_FALSE(a.sameTrack(c));
    }
}

}  // namespace
}  // namespace zr
