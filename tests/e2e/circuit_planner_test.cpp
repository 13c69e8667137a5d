// "Complete circuit" on the generated block sets and levels, in process:
// what the planner appends is what the fit test lets the commands append,
// the closed circuit passes its test run, Cancel leaves the track as it
// was, one undo takes the whole completion back, and a track boxed in by
// walls ends with the message instead of a hang.
#include "editor/circuit_planner.h"
#include "engine/world.h"
#include "level_fixture.h"
#include "track/fit_test.h"

#include <functional>

namespace zr {
namespace {

// Four walls standing in a world for as long as they live: the sides of
// a box between two corners.
class Walls {
public:
    Walls(engine::World& world, const glm::vec3& low, const glm::vec3& high) : world_(world) {
        auto geometry = std::make_unique<engine::Geometry>();
        const glm::vec2 corners[] = {{low.x, low.z}, {high.x, low.z}, {high.x, high.z}, {low.x, high.z}};
        engine::Mesh mesh;
        for (uint32_t side = 0; side < 4; ++side) {
            const glm::vec2 a = corners[side];
            const glm::vec2 b = corners[(side + 1) % 4];
            const uint32_t first = static_cast<uint32_t>(geometry->positions.size());
            for (const glm::vec3& p : {glm::vec3(a.x, low.y, a.y), glm::vec3(b.x, low.y, b.y),
                                       glm::vec3(b.x, high.y, b.y), glm::vec3(a.x, high.y, a.y)}) {
                geometry->positions.push_back(p);
            }
            for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(first + i);
        }
        geometry->materials.emplace_back();
        geometry->meshes.push_back(mesh);
        geometry->computeBounds();
        clump_.addAtomic(clump_.addFrame(nullptr), std::move(geometry));
        world_.addClump(clump_);
    }
    ~Walls() { world_.removeClump(clump_); }
    Walls(const Walls&) = delete;
    Walls& operator=(const Walls&) = delete;

private:
    engine::World& world_;
    engine::Clump clump_;
};

class Completion : public test::LevelFixture {
protected:
    // The blocks after the first `from` of a snapshot, each checked where
    // it was appended: the track up to it as it was, and the fit test
    // asked as the command that put it there asked (Toggle chain replaces
    // a block and lets the chain differ).
    void expectEachBlockFits(const TrackSnapshot& track, size_t from) {
        for (size_t k = from; k < track.blocks.size(); ++k) {
            TrackSnapshot before = track;
            before.blocks.resize(k);
            before.trackState = kTrackBuilding;
            editor_->restore(before);
            const CataloguePiece* reference = editor_->pieceOf(*coaster_->lastBlock);
            const CataloguePiece* piece = catalogue_->findPieceByName(track.blocks[k].name);
            ASSERT_TRUE(reference && piece) << track.blocks[k].name;
            const bool toggled = reference->chain != piece->chain && piece->name.find("drop") == std::string::npos;
            const FitTest fit(*coaster_, world_->engineWorld.get(), GetParam(), toggled);
            EXPECT_TRUE(fit.fits(*reference, *piece)) << "block " << k << " " << piece->name;
            const Placement at = placementAfter(*coaster_, *piece);
            EXPECT_NEAR(at.offset.x, track.blocks[k].x, 1e-3f) << k;
            EXPECT_NEAR(at.offset.z, track.blocks[k].z, 1e-3f) << k;
        }
        editor_->restore(track);
    }

    std::vector<std::string> candidateNames() const {
        std::vector<std::string> names;
        for (const CataloguePiece* c : catalogue_->candidates) {
            if (!c) break;
            names.push_back(c->name);
        }
        return names;
    }
};

// Open tracks the planner closes: still on the chain in a curve at the top
// of a lift, mid-drop, and coasting away from the station after it. Each
// closing is built only from what the fit test allows, closes the circuit
// and passes its test run; the predicted lap is the lap.
TEST_P(Completion, ClosesOpenTracksWithPiecesTheFitTestAllowsAndTheLapPasses) {
    struct Start {
        const char* name;
        std::function<void()> build;
    };
    const Start starts[] = {
        {"in a chained curve at the top of the lift",
         [&] {
             append({"liftstraight-f1.dff"});
             append({"lifthillUc-c1.dff"}, 3);
             append({"lifthillUc-a1.dff"});
             append({"liftleftcurve-d1.dff"}, 2);
         }},
        {"mid-drop", [&] { lift(3); }},
        {"levelled out at the station's height after the drop",
         [&] {
             lift(3);
             append({"/hillDc-c1.dff"}, 2);
             append({"/hillDc-a1.dff"});
         }},
    };
    for (const Start& start : starts) {
        editor_->demolish();
        start.build();
        const TrackSnapshot before = editor_->snapshot();
        CircuitPlanner planner(*editor_);
        ASSERT_TRUE(planner.start()) << start.name << ": " << planner.message();
        planner.finish();
        ASSERT_EQ(planner.state(), PlannerState::Ready) << start.name << ": " << planner.message();
        EXPECT_GT(planner.plannedBlocks(), 0);
        EXPECT_EQ(coaster_->trackState, kTrackComplete);
        const int32_t planned = planner.plannedBlocks();
        ASSERT_TRUE(planner.accept());
        const TrackSnapshot closed = editor_->snapshot();
        std::cout << "[planner] " << test::kSets[GetParam()] << ", " << start.name << ": " << planned << " blocks, "
                  << planner.piecesTried() << " pieces tried, " << planner.workMilliseconds() << " ms\n";
        expectEachBlockFits(closed, before.blocks.size());
        const Prediction predicted = *editor_->prediction();
        EXPECT_EQ(predicted.outcome, RideOutcome::Lap) << start.name;
        testRun();
        EXPECT_EQ(ride_->state(), kRidePassed) << start.name;
        EXPECT_EQ(ride_->record().committed.time, predicted.stats.time) << start.name;
        editor_->rideCommand();
    }
}

// Cancel, at any point of the work, leaves the track, the candidates and
// what the commands offer next exactly as they were, and records nothing.
// Taking the closing is one change: one undo gives the open track back.
TEST_P(Completion, CancelLeavesTheTrackAndOneUndoTakesTheWholeCompletionBack) {
    lift(3);
    append({"/hillDc-a1.dff"});
    const TrackSnapshot before = editor_->snapshot();
    const std::vector<std::string> candidates = candidateNames();
    const std::vector<int32_t> variants = catalogue_->currentVariants();
    const size_t undoDepth = editor_->history().undoDepth();
    auto expectAsBefore = [&](const std::string& when) {
        const TrackSnapshot now = editor_->snapshot();
        EXPECT_TRUE(now.sameTrack(before)) << when;
        ASSERT_EQ(now.blocks.size(), before.blocks.size()) << when;
        for (size_t k = 0; k < now.blocks.size(); ++k) {
            EXPECT_EQ(now.blocks[k].x, before.blocks[k].x) << when;
            EXPECT_EQ(now.blocks[k].z, before.blocks[k].z) << when;
        }
        EXPECT_EQ(candidateNames(), candidates) << when;
        EXPECT_EQ(editor_->history().undoDepth(), undoDepth) << when;
        EXPECT_EQ(coaster_->trackState, kTrackBuilding) << when;
    };
    CircuitPlanner planner(*editor_);
    // Cancelled early in the search, while building the closing, and when
    // it is offered.
    for (int slices : {1, 0, -1}) {
        ASSERT_TRUE(planner.start());
        if (slices > 0) {
            planner.work(0.2);
        } else if (slices == 0) {
            while (planner.plannedBlocks() == 0 && planner.work(0.05)) {
            }
            EXPECT_GT(planner.plannedBlocks(), 0) << "caught while building";
        } else {
            planner.finish();
            ASSERT_EQ(planner.state(), PlannerState::Ready) << planner.message();
        }
        planner.cancel();
        EXPECT_EQ(planner.state(), PlannerState::Idle);
        expectAsBefore("cancelled after " + std::to_string(slices));
        EXPECT_EQ(catalogue_->currentVariants(), variants) << "what the commands offer next";
    }
    ASSERT_TRUE(planner.start());
    planner.finish();
    ASSERT_TRUE(planner.accept());
    const TrackSnapshot closed = editor_->snapshot();
    EXPECT_EQ(editor_->history().undoDepth(), undoDepth + 1) << "one change";
    ASSERT_TRUE(editor_->undo());
    expectAsBefore("undone");
    ASSERT_TRUE(editor_->redo());
    EXPECT_TRUE(editor_->snapshot().sameTrack(closed));
}

// Walls a few metres round the station and a short track leave no room
// to turn: the search ends, bounded, with the message, and the track is as
// it was.
TEST_P(Completion, ATrackBoxedInEndsWithTheMessage) {
    append({"liftstraight-d1.dff"}, 3);
    const glm::vec3 station = coaster_->firstBlock()->blockPosition();
    const glm::vec3 end = coaster_->lastBlock->blockPosition();
    const Walls walls(*world_->engineWorld, glm::vec3(station.x - 12.0f, station.y - 5.0f, station.z - 20.0f),
                      glm::vec3(station.x + 12.0f, station.y + 60.0f, end.z + 22.0f));
    editor_->refreshCandidates();
    const TrackSnapshot before = editor_->snapshot();
    CircuitPlanner planner(*editor_);
    ASSERT_TRUE(planner.start());
    planner.finish();
    EXPECT_EQ(planner.state(), PlannerState::Failed);
    EXPECT_EQ(planner.message(), kNoWayBackMessage);
    EXPECT_LT(planner.piecesTried(), PlannerLimits{}.maxPieces);
    EXPECT_TRUE(editor_->snapshot().sameTrack(before));
}

INSTANTIATE_TEST_SUITE_P(Sets, Completion, ::testing::Values(0, 2), [](const ::testing::TestParamInfo<int>& info) {
    return std::string(test::kSets[info.param]);
});

}  // namespace
}  // namespace zr
