// A level of the generated data with its block set, set up in process as
// the building state sets it up (no window: nothing is drawn): its world,
// catalogue, coaster, ride, predicted ride and editor, the station placed.
#pragma once

#include "../support/scene_fixture.h"
#include "editor/track_editor.h"
#include "game_run.h"
#include "platform/headless/headless_platform.h"
#include "ride/predicted_ride.h"
#include "track/catalogue.h"
#include "track/coaster.h"
#include "world/world.h"

#include <filesystem>
#include <string>

namespace zr::test {

// The arrays pair up by index: the test parameter picks kSets[i] and kLevels[i] together, so it
// must be 0 to 4.
inline const char* const kSets[] = {"timber", "inverter", "steel", "oakwood", "hyper"};
inline const char* const kLevels[] = {"meadow", "canyon", "alpine", "harbour", "nightfall"};

// One object serves as both the ride's host and the editor's host; its two editor callbacks do
// nothing.
class LevelHost final : public HeadlessRideHost, public EditorHost {
public:
    LevelHost() : HeadlessRideHost(kSimulationStep, nullptr) {}
    void consumeClick() override {}
    void candidatesChanged() override {}
};

class LevelFixture : public GameRun, public ::testing::WithParamInterface<int> {
protected:
    // The order matters. Data is linked first, then the working directory moves to the run folder
    // so ./data paths resolve, and the engine starts before any scene object. The ride, prediction
    // and editor are built on the coaster and catalogue, and the station is appended last.
    void SetUp() override {
        GameRun::SetUp();
        previous_ = std::filesystem::current_path();
        // previous_ is restored in TearDown.
        std::filesystem::current_path(fileOf(""));
        engine_.initialise(1 << 22);
        engine_.open(platform_);
        ASSERT_TRUE(engine_.startWith(engine::createNullRenderer()));
        const int set = GetParam();
        const std::string level = kLevels[set];
        world_ = std::make_unique<World>(scene_, platform_, nullptr, "./data/levels/" + level + "/" + level + ".bsp");
        world_->loadObjects();
        catalogue_ = std::make_unique<Catalogue>(scene_);
        catalogue_->load(std::string("./data/blocksets/") + kSets[set], set);
        prepareForBuilding(*catalogue_);
        train_ = std::make_unique<Car>(scene_, Car::leadCarPath(std::string("./data/blocksets/") + kSets[set], 1));
        coaster_ = std::make_unique<Coaster>(scene_, world_.get());
        host_.setWorld(world_->engineWorld.get());
        ride_ = std::make_unique<Ride>(host_, *coaster_, *train_, catalogue_->facts);
        prediction_ = std::make_unique<PredictedRide>(scene_, *coaster_, catalogue_->facts);
        editor_ = std::make_unique<TrackEditor>(host_, *coaster_, *catalogue_, *ride_, world_->engineWorld.get(), set,
                                                nullptr, nullptr);
        editor_->predictWith(prediction_.get());
        // The track starts with the station piece, so the catalogue must contain one.
        editor_->appendBlock(*catalogue_->findPieceContaining("station"), true);
    }
    void TearDown() override {
        // Objects built on references to others go first: editor and prediction, then the train
        // leaves the world before the ride, coaster and world go. Null members from a failed SetUp
        // are handled.
        editor_.reset();
        prediction_.reset();
        if (train_) train_->removeFromWorld();
        ride_.reset();
        coaster_.reset();
        train_.reset();
        catalogue_.reset();
        world_.reset();
        // Restores the working directory saved in SetUp.
        std::filesystem::current_path(previous_);
    }

    // A missing name fails the test without stopping it and falls back to the station piece, so
    // the caller can go on.
    const CataloguePiece& piece(const std::string& name) const {
        const CataloguePiece* found = catalogue_->findPieceContaining(name);
        EXPECT_NE(found, nullptr) << name;
        return found ? *found : *catalogue_->findPieceContaining("station");
    }
    // Appends pieces by name as the editing operation does.
    void append(std::initializer_list<const char*> names, int times = 1) {
        for (int k = 0; k < times; ++k) {
            // append({"a","b"}, 2) appends a, b, a, b; the candidates are then refreshed once.
            for (const char* name : names) editor_->appendBlock(piece(name), false);
        }
        editor_->refreshCandidates();
    }
    // Appends climbs + 3 pieces: one lift straight, climbs climbing blocks, then the hill top and
    // a drop.
    void lift(int climbs) {
        append({"liftstraight-f1.dff"});
        append({"lifthillUc-c1.dff"}, climbs);
        append({"lifthilltop-c1.dff", "drop-c1.dff"});
    }
    // The Ride command's test run, a simulation step a frame.
    void testRun() {
        editor_->rideCommand();
        // Updates until the ride leaves the test state, capped at 200000 updates so a ride that
        // never ends still returns.
        for (int i = 0; i < 200000 && ride_->state() == kRideTest; ++i) ride_->update();
    }
    // Any other state, including a test still running, counts as EndOfTrack.
    static RideOutcome outcomeOf(int32_t state) {
        switch (state) {
            case kRidePassed: return RideOutcome::Lap;
            case kRideTooSlow: return RideOutcome::TooSlow;
            case kRideCollision: return RideOutcome::Collision;
            default: return RideOutcome::EndOfTrack;
        }
    }
    // The prediction a ghost that kept nothing gives for the track.
    Prediction fromTheStation() {
        // A new PredictedRide starts with nothing kept, unlike prediction_, which the editor
        // updates.
        PredictedRide fresh(scene_, *coaster_, catalogue_->facts);
        return fresh.update();
    }

    std::filesystem::path previous_;
    HeadlessPlatform platform_{false};
    engine::Engine engine_;
    SceneContext scene_ = engineOnlyScene(engine_);
    LevelHost host_;
    std::unique_ptr<World> world_;
    std::unique_ptr<Catalogue> catalogue_;
    std::unique_ptr<Car> train_;
    std::unique_ptr<Coaster> coaster_;
    std::unique_ptr<Ride> ride_;
    std::unique_ptr<PredictedRide> prediction_;
    std::unique_ptr<TrackEditor> editor_;
};

}  // namespace zr::test
