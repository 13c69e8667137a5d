// The building aids on the generated block sets, in process: the predicted
// ride against the Ride command's own test run (the same numbers), its kept
// states against a run from the station after every kind of edit, and undo
// and redo over every kind of change the editor makes.
#include "level_fixture.h"
#include "ride/ride_telemetry.h"

#include <functional>

namespace zr {
namespace {

using test::kLevels;
using test::kSets;
using BuildingAids = test::LevelFixture;

void expectSamePrediction(const Prediction& a, const Prediction& b, const std::string& when) {
    EXPECT_EQ(a.outcome, b.outcome) << when;
    EXPECT_EQ(a.endSpeed, b.endSpeed) << when;
    EXPECT_EQ(a.endBlock, b.endBlock) << when;
    EXPECT_EQ(a.stats.maxSpeed, b.stats.maxSpeed) << when;
    EXPECT_EQ(a.stats.time, b.stats.time) << when;
    EXPECT_EQ(a.stats.length, b.stats.length) << when;
    EXPECT_EQ(a.stats.positiveVerticalG, b.stats.positiveVerticalG) << when;
    EXPECT_EQ(a.stats.negativeVerticalG, b.stats.negativeVerticalG) << when;
    EXPECT_EQ(a.stats.lateralG, b.stats.lateralG) << when;
}

// Open tracks of both endings: the ghost's speed where the track ends is the
// speed the test run measures there, and a stall is where the run stalls.
// (After a stall the game shows the run's top speed, so the run's time and
// length say where it stopped.)
TEST_P(BuildingAids, PredictedRideEndSpeedIsTheTestRunsOnATableOfTracks) {
    struct Track {
        const char* name;
        std::function<void()> build;
        RideOutcome expected;
    };
    const Track tracks[] = {
        {"the station alone", [] {}, RideOutcome::EndOfTrack},
        {"plain straights stall", [&] { append({"/straight-d1.dff"}, 6); }, RideOutcome::TooSlow},
        {"a lift and its drop", [&] { lift(2); }, RideOutcome::EndOfTrack},
        {"the drop into curves and a hill",
         [&] {
             lift(3);
             append({"/hillDc-a1.dff"});
             append({"/leftcurve-d1.dff"}, 3);
             append({"/hillUc-a1.dff", "/hillUc-c1.dff"});
         },
         RideOutcome::EndOfTrack},
        {"a hill too high to climb",
         [&] {
             lift(1);
             append({"/hillDc-a1.dff", "/hillUc-a1.dff"});
             append({"/hillUc-c1.dff"}, 12);
         },
         RideOutcome::TooSlow},
    };
    for (const Track& track : tracks) {
        editor_->demolish();
        track.build();
        const Prediction predicted = *editor_->prediction();
        testRun();
        EXPECT_EQ(predicted.outcome, track.expected) << track.name << " ends at " << predicted.endSpeed;
        EXPECT_EQ(outcomeOf(ride_->state()), predicted.outcome) << track.name;
        if (predicted.outcome == RideOutcome::EndOfTrack) {
            EXPECT_EQ(ride_->record().speed, predicted.endSpeed) << track.name << ": the same number, not close";
        } else {
            EXPECT_LT(predicted.endSpeed, kStartSpeed) << track.name;
            EXPECT_EQ(ride_->record().live.maxSpeed, predicted.stats.maxSpeed) << track.name;
        }
        EXPECT_EQ(ride_->record().live.time, predicted.stats.time) << track.name;
        EXPECT_EQ(ride_->record().live.length, predicted.stats.length) << track.name;
        EXPECT_EQ(ride_->record().live.positiveVerticalG, predicted.stats.positiveVerticalG) << track.name;
        editor_->stopRide();
    }
}

// After every kind of edit the kept states give what a run from the
// station gives, and only the changed end is run again.
TEST_P(BuildingAids, PredictedRideKeptStatesGiveTheFullRunsPredictionAfterEveryEdit) {
    lift(3);
    append({"/hillDc-a1.dff"});
    append({"/straight-d1.dff"}, 4);
    const Prediction& first = *editor_->prediction();
    const int32_t fullSteps = first.steps;
    const std::pair<const char*, std::function<void()>> edits[] = {
        {"a curve", [&] { editor_->curve(Side::Left); }},
        {"a straight", [&] { editor_->straight(); }},
        {"bank left", [&] { editor_->bank(Side::Left); }},
        {"toggle chain", [&] { editor_->toggleChain(); }},
        {"increase", [&] { editor_->increase(); }},
        {"decrease", [&] { editor_->decrease(); }},
        {"delete", [&] { editor_->deleteBlock(); }},
        {"delete again", [&] { editor_->deleteBlock(); }},
        {"undo", [&] { editor_->undo(); }},
        {"redo", [&] { editor_->redo(); }},
        {"a curve right", [&] { editor_->curve(Side::Right); }},
    };
    for (const auto& [what, edit] : edits) {
        edit();
        const Prediction kept = *editor_->prediction();
        expectSamePrediction(kept, fromTheStation(), what);
        EXPECT_LT(kept.steps, fullSteps) << what << ": only the end is run again";
    }
    EXPECT_EQ(editor_->prediction()->steps, 0) << "nothing changed, nothing run";
}

// Undo goes back through every kind of change to exactly the track before
// it, redo forward again; a test run is not a change.
TEST_P(BuildingAids, UndoAndRedoRoundTripEveryKindOfChange) {
    std::vector<TrackSnapshot> states{editor_->snapshot()};
    const std::pair<const char*, std::function<void()>> changes[] = {
        // The lift's first piece, eased, steepened and eased to level.
        {"straight", [&] { editor_->straight(); }},
        {"decrease", [&] { editor_->decrease(); }},
        {"increase", [&] { editor_->increase(); }},
        {"decrease", [&] { editor_->decrease(); }},
        {"decrease", [&] { editor_->decrease(); }},
        {"straight", [&] { editor_->straight(); }},
        {"toggle chain", [&] { editor_->toggleChain(); }},
        {"curve", [&] { editor_->curve(Side::Left); }},
        {"straight", [&] { editor_->straight(); }},
        {"bank", [&] { editor_->bank(Side::Left); }},
        {"delete", [&] { editor_->deleteBlock(); }},
        {"feature", [&] { editor_->appendFeature(*catalogue_->candidates.front()); }},
        {"load",
         [&] {
             CoasterFile file = editor_->fileContents();
             file.blocks.front().x += 4.0f;  // the station stands elsewhere
             file.blocks.resize(3);
             editor_->loadFile(file);
         }},
        {"demolish", [&] { editor_->demolish(); }},
    };
    for (const auto& [what, change] : changes) {
        change();
        ASSERT_FALSE(editor_->snapshot().sameTrack(states.back())) << what << " changed nothing";
        states.push_back(editor_->snapshot());
        EXPECT_EQ(editor_->history().undoDepth(), states.size() - 1) << what;
    }
    testRun();
    editor_->stopRide();
    EXPECT_EQ(editor_->history().undoDepth(), states.size() - 1) << "a test run is not a change";
    for (size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_TRUE(editor_->undo());
        EXPECT_TRUE(editor_->snapshot().sameTrack(states[i - 1])) << "undo to state " << i - 1;
        EXPECT_TRUE(editor_->prediction() != nullptr);
    }
    EXPECT_FALSE(editor_->undo()) << "nothing before the first state";
    for (size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(editor_->redo());
        EXPECT_TRUE(editor_->snapshot().sameTrack(states[i])) << "redo to state " << i;
    }
    EXPECT_FALSE(editor_->redo());
    // A new change after undoing drops what could be redone.
    editor_->undo();
    editor_->straight();
    EXPECT_FALSE(editor_->history().canRedo());
}

INSTANTIATE_TEST_SUITE_P(Sets, BuildingAids, ::testing::Values(0, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(kSets[info.param]); });

// The measured forces of every level's own ride, lap by lap: higher than
// the ride's rules on the vertical, as a rider feels them, and within what
// a real ride puts riders through.
class ExperienceForces : public test::GameRun {};

TEST_F(ExperienceForces, MeasuredForcesOfTheLevelsRidesAreWhatARiderFeels) {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(fileOf(""));
    HeadlessPlatform platform(false);
    engine::Engine engine;
    engine.initialise(1 << 22);
    engine.open(platform);
    ASSERT_TRUE(engine.startWith(engine::createNullRenderer()));
    SceneContext scene = test::engineOnlyScene(engine);
    for (int set = 0; set < 5; ++set) {
        const std::string level = kLevels[set];
        const std::string folder = std::string("./data/blocksets/") + kSets[set];
        World world(scene, platform, nullptr, "./data/levels/" + level + "/experience.bsp");
        world.loadObjects();  // its start marker is among them, as in the riding state
        const BlockSetFacts facts = loadBlockSetFacts(folder, set);
        CataloguePiece lap(scene, folder + "/features/experience1.dff", false, nullptr);
        ASSERT_TRUE(lap.valid()) << kSets[set];
        Car train(scene, "");
        Coaster coaster(scene, &world);
        coaster.appendBlock(lap);
        HeadlessRideHost riding(kSimulationStep, nullptr, true);
        Ride ride(riding, coaster, train, facts);
        RideTelemetry telemetry;
        ride.observe(&telemetry);
        ride.startRide(kRideExperience);
        ride.record().countdown = kExperienceCountdown;
        for (int i = 0; i < 90000 && ride.state() != kRideExperienceDone; ++i) ride.update();
        ASSERT_EQ(ride.state(), kRideExperienceDone) << kSets[set];
        const TelemetryPeaks peaks = telemetry.peaks();
        const auto& samples = telemetry.samples();
        const float most = samples[static_cast<size_t>(peaks.mostVertical)].verticalG;
        const float least = samples[static_cast<size_t>(peaks.leastVertical)].verticalG;
        const float side = std::abs(samples[static_cast<size_t>(peaks.mostLateral)].lateralG);
        const RideStats& rules = ride.record().committed;
        std::cout << "[experience] " << kSets[set] << ": measured +" << most << " / " << least << " g vertical, "
                  << side << " g lateral; rules +" << rules.positiveVerticalG << " / " << rules.negativeVerticalG
                  << " g, " << rules.lateralG << " g\n";
        EXPECT_GT(most, rules.positiveVerticalG) << kSets[set];
        EXPECT_LT(least, rules.negativeVerticalG) << kSets[set];
        EXPECT_LT(most, 7.0f) << kSets[set];
        EXPECT_GT(least, -3.0f) << kSets[set];
        EXPECT_LT(side, 4.0f) << kSets[set];
        ride.observe(nullptr);
    }
    engine.stop();
    engine.close();
    engine.terminate();
    std::filesystem::current_path(previous);
}

}  // namespace
}  // namespace zr
