// The editor's commands on a small level block set with no world around
// it: Delete back to (never past) the station, Toggle chain's rule after
// the station, lookups that miss keep the block, the closed track's locks
// and Delete reopening it, Ride after any outcome, the locks during a run,
// and Demolish.
#include "editor/track_editor.h"
#include "../track/track_fixture.h"

namespace zr {
namespace {

// Counts how often the editor used up a click or asked for the candidate list to be refreshed.
class CountingEditorHost final : public EditorHost {
public:
    void consumeClick() override { ++clicksUsed; }
    void candidatesChanged() override { ++refreshes; }
    int clicksUsed = 0;
    int refreshes = 0;
};

// A ride host with a fixed 0.01 s frame, no riding state, and no sounds or world (null). This lets
// Ride run test sessions without an engine.
class NoRideHost final : public RideHost {
public:
    float rideFrameSeconds() const override { return 0.01f; }
    bool ridingState() const override { return false; }
    sound::SoundBank* rideSounds() override { return nullptr; }
    engine::World* rideWorld() override { return nullptr; }
    void allowLookAround(bool) override {}
    void requestTitle() override {}
    void testRunEnded(int32_t) override {}
};

// Each curve piece turns 45 degrees, so four in a row make a half turn; the closed-circuit routes
// rely on this.
constexpr int kCurveFrames = 16;  // a 45 degree curve of about 19 m radius

class TrackEditorTest : public test::TrackFixture {
protected:
    // The set holds the station, straights with their lift and banked forms, one plain left curve,
    // a closing piece and a feature. There is no banked or chain curve, which the missed-lookup
    // test relies on. The catalogue must be loaded before the editor is built and before the
    // station is found, so every test starts from a lone station.
    void SetUp() override {
        TrackFixture::SetUp();
        writePiece({"station1", 31});
        for (const char* value : {"straight/straight-d1", "straight/liftstraight-d1", "straight/BNBLstraight-d1",
                                  "straight/BLBNstraight-d1", "straight/plain1"}) {
            writePiece({value, 11});
        }
        writePiece({"left/leftcurve-d1", kCurveFrames, 45.0f});
        writePiece({"final1", 11});
        writePiece({"features/drop-d1", 11});
        // drop-d1 goes only in the second list. The closed-track test reaches it through
        // appendFeature rather than a build button.
        writeCatalogue({"station1", "straight/straight-d1", "straight/liftstraight-d1", "straight/BLBNstraight-d1",
                        "straight/BNBLstraight-d1", "straight/plain1", "left/leftcurve-d1", "final1"},
                       {"features/drop-d1"});
        catalogue_.load(set_, 0);
        editor_ = std::make_unique<TrackEditor>(host_, coaster_, catalogue_, ride_, nullptr, 0, nullptr, nullptr);
        editor_->appendBlock(*catalogue_.findPieceContaining("station1"), true);
    }

    // Only the file part is compared, so expectations do not depend on the temporary set path.
    std::string lastName() const { return filePartOf(coaster_.lastBlock->name); }
    // Reads the editor's enabled flags, which change after commands and after perFrameRule
    // recomputes them.
    bool on(BuildButton b) const { return editor_->enabled[b] != 0; }
    // A plain (chain-less) block after the station: a lift block, its chain
    // toggled off.
    void plainStart() {
        // The first straight after the station is a lift block, and Toggle chain is not offered
        // right after the station. So a second straight is laid and its chain toggled off, giving
        // station, liftstraight-d1 and straight-d1: three blocks.
        editor_->straight();
        editor_->straight();
        editor_->toggleChain();
        ASSERT_EQ(lastName(), "straight-d1.dff");
    }

    CountingEditorHost host_;
    NoRideHost rideHost_;
    // Ride takes catalogue_.facts, coaster_ and train_, so those must be declared above it.
    // editor_ is built in SetUp, only after the catalogue has loaded.
    Catalogue catalogue_{context_};
    Coaster coaster_{context_, nullptr};
    Car train_{context_, ""};
    Ride ride_{rideHost_, coaster_, train_, catalogue_.facts};
    std::unique_ptr<TrackEditor> editor_;
};

TEST_F(TrackEditorTest, DeleteGoesBackToTheStationAndNeverPastIt) {
    editor_->straight();
    editor_->straight();
    ASSERT_EQ(coaster_.blocks.count, 3);
    // From three blocks, two deletes reach the station and the other two must leave it in place.
    for (int i = 0; i < 4; ++i) editor_->deleteBlock();
    EXPECT_EQ(coaster_.blocks.count, 1);
    EXPECT_EQ(lastName(), "station1.dff");
    for (BuildButton b : {kBuildIncrease, kBuildDecrease, kBuildBankLeft, kBuildBankRight, kBuildToggleChain}) {
        EXPECT_FALSE(on(b)) << b;
    }
    // The straight button is enabled only once perFrameRule recomputes it from the candidates
    // after the deletes.
    editor_->perFrameRule();
    EXPECT_TRUE(on(kBuildStraight)) << "the straight follows the candidates";
    EXPECT_TRUE(on(kBuildDelete));
}

TEST_F(TrackEditorTest, ToggleChainIsOfferedFromTheSecondBlockOn) {
    editor_->straight();
    EXPECT_EQ(lastName(), "liftstraight-d1.dff") << "a chain block follows the station";
    EXPECT_FALSE(on(kBuildToggleChain)) << "never right after the station";
    editor_->straight();
    EXPECT_TRUE(on(kBuildToggleChain));
    editor_->toggleChain();
    EXPECT_EQ(lastName(), "straight-d1.dff");
    EXPECT_EQ(coaster_.lastBlock->chain, 0);
    EXPECT_EQ(coaster_.blocks.count, 3);
    // Toggling swaps the last block in place: the count stays three and no replacement is left
    // pending.
    EXPECT_EQ(editor_->replacing, 0);
}

TEST_F(TrackEditorTest, LookupsThatMissKeepTheLastBlock) {
    plainStart();
    editor_->curve(Side::Left);
    ASSERT_EQ(lastName(), "leftcurve-d1.dff");
    const int blocks = coaster_.blocks.count;
    // No banked curve and no chain curve in this set: the buttons are off,
    // and the commands, should they run, put the block back.
    EXPECT_FALSE(on(kBuildBankLeft));
    EXPECT_FALSE(on(kBuildToggleChain));
    // Each command is run directly even though its button is off; the last block must come back
    // unchanged.
    editor_->bank(Side::Left);
    EXPECT_EQ(lastName(), "leftcurve-d1.dff");
    editor_->toggleChain();
    EXPECT_EQ(lastName(), "leftcurve-d1.dff");
    editor_->increase();
    editor_->decrease();
    EXPECT_EQ(lastName(), "leftcurve-d1.dff");
    EXPECT_EQ(coaster_.blocks.count, blocks);
    // Banking a straight finds its banked piece, and back.
    editor_->straight();
    EXPECT_TRUE(on(kBuildBankLeft));
    editor_->bank(Side::Left);
    EXPECT_EQ(lastName(), "BNBLstraight-d1.dff");
    EXPECT_TRUE(on(kBuildBankRight));
    editor_->bank(Side::Right);
    EXPECT_EQ(lastName(), "straight-d1.dff");
    EXPECT_EQ(coaster_.blocks.count, blocks + 1);
}

TEST_F(TrackEditorTest, AClosedTrackLocksAllButDeleteWhichReopensIt) {
    // Out along +Z, round, back past the station, round again behind it.
    plainStart();
    for (int i = 0; i < 4; ++i) editor_->curve(Side::Left);
    for (int i = 0; i < 6; ++i) editor_->straight();
    for (int i = 0; i < 4; ++i) editor_->curve(Side::Left);
    ASSERT_NE(catalogue_.findCandidateContaining("final1"), nullptr) << "the closing piece fits behind the station";
    editor_->perFrameRule();
    EXPECT_TRUE(on(kBuildStraight));
    editor_->straight();
    EXPECT_EQ(lastName(), "final1.dff");
    EXPECT_EQ(coaster_.trackState, kTrackComplete);
    editor_->perFrameRule();
    // Every button ordered before kBuildDelete must be off on a closed track, while Delete itself
    // stays on.
    for (int b = 0; b < kBuildDelete; ++b) EXPECT_FALSE(on(static_cast<BuildButton>(b))) << b;
    EXPECT_TRUE(on(kBuildDelete));
    // The features panel adds nothing after the closing piece either.
    const CataloguePiece& drop = *catalogue_.findPieceContaining("drop-d1");
    // The feature would fit, so only the closed state can be what refuses it.
    ASSERT_NE(catalogue_.findCandidateContaining("drop"), nullptr) << "it would fit there";
    editor_->appendFeature(drop);
    EXPECT_EQ(lastName(), "final1.dff");
    editor_->deleteBlock();
    EXPECT_EQ(coaster_.trackState, kTrackBuilding);
    editor_->perFrameRule();
    EXPECT_TRUE(on(kBuildStraight)) << "the closing piece is offered again";
    EXPECT_TRUE(on(kBuildCurveLeft));
    editor_->appendFeature(drop);
    EXPECT_EQ(lastName(), "drop-d1.dff") << "an open track takes the feature";
}

TEST_F(TrackEditorTest, RideStartsAgainAfterEveryOutcomeAndLocksBuildingMeanwhile) {
    plainStart();
    // Each pass starts a test run from idle, fakes its ending by writing the outcome into the
    // record, and presses Ride again. kRideTest stands for stopping a run still in progress. Each
    // case must return to idle so the next pass can start.
    for (int32_t outcome : {kRidePassed, kRideTooSlow, kRideCollision, kRideEndOfTrack, kRideTest}) {
        ASSERT_EQ(ride_.state(), kRideIdle);
        editor_->rideCommand();
        ASSERT_EQ(ride_.state(), kRideTest);
        for (int b = 0; b < kBuildButtonCount; ++b) {
            EXPECT_FALSE(editor_->buttonUsable(static_cast<BuildButton>(b))) << "button " << b << " during a run";
        }
        ride_.record().state = outcome;
        editor_->rideCommand();
        EXPECT_EQ(ride_.state(), kRideIdle) << "Ride stops a run in state " << outcome;
    }
    EXPECT_TRUE(editor_->buttonUsable(kBuildDelete));
}

TEST_F(TrackEditorTest, DemolishLeavesANewStationButNotDuringARun) {
    plainStart();
    editor_->rideCommand();
    // The first rideCommand started a run, so this demolish must be ignored; the second
    // rideCommand stops the run.
    editor_->demolish();
    EXPECT_EQ(coaster_.blocks.count, 3) << "nothing happens during a run";
    editor_->rideCommand();
    ride_.record().committed.maxSpeed = 20.0f;
    editor_->demolish();
    EXPECT_EQ(coaster_.blocks.count, 1);
    EXPECT_EQ(lastName(), "station1.dff");
    EXPECT_EQ(coaster_.trackState, kTrackBuilding);
    EXPECT_EQ(ride_.record().committed.maxSpeed, 0.0f);
    // Demolish resets the committed figures: maxSpeed to 0 and negativeVerticalG to 1.0.
    EXPECT_EQ(ride_.record().committed.negativeVerticalG, 1.0f);
    EXPECT_NE(catalogue_.findCandidateContaining("liftstraight"), nullptr) << "candidates for the new station";
}

// --- loading coaster files ---

class CoasterFileLoad : public TrackEditorTest {
protected:
    // Only "world.bsp" and the block set "set" are accepted, which is why throughText stamps
    // exactly these into the file.
    static CoasterFileRules rules() {
        CoasterFileRules r;
        r.worlds = {"world.bsp"};
        r.blockSets = {"set"};
        r.currentBlockSet = "set";
        return r;
    }
    // The editor's track through the file's text and back.
    static CoasterFile throughText(CoasterFile file) {
        file.world = "world.bsp";
        file.blockSet = "set";
        file.carDesign = 1;
        std::string error;
        std::optional<CoasterFile> back = readCoasterFile(coasterFileText(file), rules(), &error);
        EXPECT_TRUE(back.has_value()) << error;
        return back.value_or(CoasterFile{});
    }
    // Same route as the closed-track test, ending on final1.
    void closedCircuit() {
        plainStart();
        for (int i = 0; i < 4; ++i) editor_->curve(Side::Left);
        for (int i = 0; i < 6; ++i) editor_->straight();
        for (int i = 0; i < 4; ++i) editor_->curve(Side::Left);
        editor_->straight();
        ASSERT_EQ(lastName(), "final1.dff");
    }
    struct Placed {
        std::string name;
        glm::vec3 position;
        float heading;
    };
    // Name, position and heading of every block in track order, for comparing before and after a
    // reload.
    std::vector<Placed> placements() const {
        std::vector<Placed> out;
        coaster_.blocks.forEach([&](const TrackBlock* b) {
            out.push_back({b->name, b->blockPosition(), b->blockHeading});
        });
        return out;
    }
};

TEST_F(CoasterFileLoad, ATestedCircuitComesBackBlockForBlockAndClosed) {
    closedCircuit();
    coaster_.trackState = kTrackTested;
    // The length has three decimals so the reload can show rounding to two: 332.456 comes back as
    // 332.46.
    ride_.record().committed = RideStats{24.125f, 56.5f, 332.456f, 18.0f, 3.6f, 2.65f, -0.18f};
    const std::vector<Placed> before = placements();
    const CoasterFile file = throughText(editor_->fileContents());
    // The stored block count is a float equal to the number of placed blocks.
    EXPECT_EQ(file.stats.blockCount, static_cast<float>(before.size()));
    editor_->demolish();
    ASSERT_EQ(coaster_.blocks.count, 1);
    editor_->loadFile(file);
    const std::vector<Placed> after = placements();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].name, before[i].name) << i;
        EXPECT_LT(glm::length(after[i].position - before[i].position), 1e-3f) << i;
        EXPECT_FLOAT_EQ(after[i].heading, before[i].heading) << i;
    }
    // A file saved as tested loads as complete, with its closing piece bent to the station.
    EXPECT_EQ(coaster_.trackState, kTrackComplete) << "a tested file with its closing piece loads as closed";
    EXPECT_EQ(coaster_.bentBlock, coaster_.lastBlock) << "the closing piece is bent to the station";
    EXPECT_FLOAT_EQ(ride_.record().committed.length, 332.46f) << "two decimals";
    EXPECT_FLOAT_EQ(ride_.record().committed.negativeVerticalG, -0.18f);
    for (int b = 0; b < kBuildDelete; ++b) EXPECT_FALSE(on(static_cast<BuildButton>(b))) << b;
    editor_->deleteBlock();
    EXPECT_EQ(coaster_.trackState, kTrackBuilding) << "Delete reopens a loaded circuit";
    EXPECT_NE(catalogue_.findCandidateContaining("final1"), nullptr);
}

TEST_F(CoasterFileLoad, TheStationStandsWhereTheFileSaysAndTheTrackChainsFromIt) {
    CoasterFile file;
    // A file with only the station, placed at (5, 1, -3) and turned 90 degrees.
    file.blocks = {{coaster_.firstBlock()->name, 5.0f, 1.0f, -3.0f, 90.0f}};
    editor_->loadFile(throughText(file));
    ASSERT_EQ(coaster_.blocks.count, 1);
    EXPECT_LT(glm::length(coaster_.firstBlock()->blockPosition() - glm::vec3(5.0f, 1.0f, -3.0f)), 1e-4f);
    EXPECT_FLOAT_EQ(coaster_.firstBlock()->blockHeading, 90.0f);
    editor_->perFrameRule();
    editor_->straight();
    ASSERT_EQ(coaster_.blocks.count, 2);
    EXPECT_FLOAT_EQ(coaster_.lastBlock->blockHeading, 90.0f) << "the next block follows the turned station";
    // Kept tested: the player's own track put back after a failed load.
    editor_->demolish();
    closedCircuit();
    coaster_.trackState = kTrackTested;
    CoasterFile kept = editor_->fileContents();
    // The second argument keeps the tested state that a normal load would not restore.
    editor_->loadFile(kept, true);
    EXPECT_EQ(coaster_.trackState, kTrackTested);
}

TEST_F(CoasterFileLoad, NoBlocksLeaveAStationAndUnknownNamesAreFoundFirst) {
    plainStart();
    // A file with no blocks still leaves a station, with fresh candidates for it.
    editor_->loadFile(throughText(CoasterFile{}));
    EXPECT_EQ(coaster_.blocks.count, 1);
    EXPECT_EQ(lastName(), "station1.dff");
    EXPECT_NE(catalogue_.findCandidateContaining("liftstraight"), nullptr);
    CoasterFile file = editor_->fileContents();
    // unknownPiece gives "" when every name is in the catalogue. Otherwise it gives the first
    // unknown name in file order, so the later "also missing" is not reported.
    EXPECT_EQ(editor_->unknownPiece(file), "");
    file.blocks.push_back({set_ + "/straight/nothere1.dff", 0, 0, 0, 0});
    file.blocks.push_back({"also missing", 0, 0, 0, 0});
    EXPECT_EQ(editor_->unknownPiece(file), set_ + "/straight/nothere1.dff");
}

}  // namespace
}  // namespace zr
