// The fit test: the ends' chain, bank and slope rules, feet that reach the
// ground, and the closing rule's window behind the station.
#include "engine/world.h"
#include "track/candidates.h"
#include "track/fit_test.h"
#include "track/track_geometry.h"
#include "track_fixture.h"

namespace zr {
namespace {

class FitTestTest : public test::TrackFixture {
protected:
    // A station 30 m long at the origin, heading +Z, its rail 2 m up.
    void SetUp() override {
        TrackFixture::SetUp();
        writePiece({"station1", 31});
    }

    void load(const std::vector<std::string>& values) {
        std::vector<std::string> blocks{"station1"};
        blocks.insert(blocks.end(), values.begin(), values.end());
        writeCatalogue(blocks);
        catalogue_.load(set_, 0);
        coaster_.appendBlock(*catalogue_.findPieceContaining("station1"));
    }

    CataloguePiece& piece(const std::string& name) {
        CataloguePiece* found = catalogue_.findPieceContaining(name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    Catalogue catalogue_{context_};
    Coaster coaster_{context_, nullptr};
};

TEST_F(FitTestTest, ChainBankAndSlopeOfTheEndsMustMatch) {
    for (const char* value : {"plain-d1", "liftplain-d1", "features/drop-c1", "BLBLplain-d1", "BNBLplain-d1"}) {
        writePiece({value});
    }
    writePiece({"climb-e1", 7, 0.0f, {}, 22.5f});
    load({"plain-d1", "liftplain-d1", "features/drop-c1", "BLBLplain-d1", "BNBLplain-d1", "climb-e1"});
    struct Case {
        const char* reference;
        const char* candidate;
        bool replacing;
        bool fits;
    };
    const Case cases[] = {
        {"/plain-d1", "liftplain-d1", false, false},  // chain after no chain
        {"/plain-d1", "liftplain-d1", true, true},    // unless a command is replacing the last block
        {"liftplain-d1", "/plain-d1", false, false},  // no chain after a chain
        {"liftplain-d1", "drop-c1", false, true},     // the drop may follow the chain
        {"/plain-d1", "BLBLplain-d1", false, false},  // a banked entry after a level exit
        {"/plain-d1", "BNBLplain-d1", false, true},
        {"BLBLplain-d1", "BLBLplain-d1", false, true},
        {"/plain-d1", "climb-e1", false, false},  // entered climbing after a level exit
        {"climb-e1", "climb-e1", false, true},
    };
    for (const Case& c : cases) {
        const FitTest fit(coaster_, nullptr, 0, c.replacing);
        EXPECT_EQ(fit.fits(piece(c.reference), piece(c.candidate)), c.fits)
            << c.candidate << " after " << c.reference << (c.replacing ? " (replacing)" : "");
    }
}

TEST_F(FitTestTest, NothingFitsWithoutALastBlock) {
    writePiece({"plain-d1"});
    writeCatalogue({"station1", "plain-d1"});
    catalogue_.load(set_, 0);
    const FitTest fit(coaster_, nullptr, 0, false);
    EXPECT_FALSE(fit.fits(piece("station1"), piece("plain-d1")));
}

TEST_F(FitTestTest, ClosingRuleWindowBehindTheStation) {
    writePiece({"final1", 11});
    load({"final1"});
    const CataloguePiece& closing = piece("final1");
    const CataloguePiece& station = piece("station1");
    // D: from the closing piece's entry to the station's start (0, 2, 0).
    struct Case {
        float dx, dy, dz;
        float heading;
        bool fits;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 4.0f, 0.0f, false},   {0.0f, 0.0f, 4.05f, 0.0f, true},  {0.0f, 0.0f, 17.95f, 0.0f, true},
        {0.0f, 0.0f, 18.0f, 0.0f, false},  {0.0f, 0.24f, 10.0f, 0.0f, true}, {0.0f, 0.26f, 10.0f, 0.0f, false},
        {0.0f, -0.26f, 10.0f, 0.0f, false}, {7.4f, 0.0f, 11.2f, 0.0f, true}, {-7.4f, 0.0f, 11.2f, 0.0f, true},
        {7.6f, 0.0f, 17.0f, 0.0f, false},  // too far to the side
        {-8.0f, 0.0f, 17.0f, 0.0f, false},  // the other side too, not only D.x < 7.5
        {5.0f, 0.0f, 7.0f, 0.0f, false},    // too steep an angle to bend across
        {0.0f, 0.0f, 10.0f, 22.5f, false},  // the end must point the station's way
    };
    for (const Case& c : cases) {
        Placement at;
        at.offset = glm::vec3(-c.dx, -c.dy, -c.dz);
        at.heading = c.heading;
        EXPECT_EQ(closingFits(coaster_, station, closing, at), c.fits)
            << "D = (" << c.dx << ", " << c.dy << ", " << c.dz << ") heading " << c.heading;
    }
}

// A ground plane at height 0.
engine::Geometry groundPlane() {
    engine::Geometry ground;
    ground.positions = {{-500, 0, -500}, {500, 0, -500}, {500, 0, 500}, {-500, 0, 500}};
    ground.materials.emplace_back();
    ground.meshes.push_back(engine::Mesh{0, {0, 2, 1, 0, 3, 2}});
    ground.computeBounds();
    return ground;
}

TEST_F(FitTestTest, FeetReachTheGroundWithinTheirReach) {
    writePiece({"plain-d1", 7, 0.0f, {"foot1"}});
    load({"plain-d1"});
    const CataloguePiece& plain = piece("plain-d1");
    ASSERT_EQ(plain.footFrames.size(), 1u);
    engine::CollisionScene scene;
    const engine::Geometry ground = groundPlane();
    scene.setStatic({&ground});
    struct Case {
        float footHeight;  // m above the ground
        bool grounded;
    };
    const Case cases[] = {{0.14f, true}, {0.16f, false}, {-15.4f, true}, {-15.6f, false}, {0.0f, true}};
    for (const Case& c : cases) {
        Placement at;
        at.offset = glm::vec3(0.0f, c.footHeight - plain.footFrames[0][3].y, 0.0f);
        EXPECT_EQ(feetGrounded(scene, plain, at), c.grounded) << "foot " << c.footHeight << " m above the ground";
    }
}

TEST_F(FitTestTest, ThePathMustClearTheGroundByTheSetsMargin) {
    writePiece({"plain-d1"});
    load({"plain-d1"});
    const CataloguePiece& plain = piece("plain-d1");
    engine::CollisionScene scene;
    const engine::Geometry ground = groundPlane();
    scene.setStatic({&ground});
    // The rail runs 2 m above the piece's origin.
    auto clear = [&](float railHeight, int32_t set) {
        Placement at;
        at.offset = glm::vec3(0.0f, railHeight - 2.0f, 0.0f);
        return pathClearOfGround(scene, plain, at, set);
    };
    EXPECT_TRUE(clear(1.7f, 0));
    EXPECT_FALSE(clear(1.5f, 0));  // the wooden set keeps 1.6 m
    EXPECT_TRUE(clear(0.8f, 2));
    EXPECT_FALSE(clear(0.7f, 2));
    EXPECT_FALSE(clear(-0.5f, 2));  // just under the ground
}

TEST_F(FitTestTest, WoodenSetsTestObjectsAtTheGroundUnderTheRailOrAtTheRailWithoutGround) {
    writePiece({"plain-d1"});
    load({"plain-d1"});
    const CataloguePiece& plain = piece("plain-d1");
    // A low wall half a metre tall, 1.5 m beside the line; the piece stands
    // on the ground, its rail 2 m up.
    engine::Geometry wall;
    wall.positions = {{1.5f, 0.0f, 2.0f}, {1.5f, 0.5f, 2.0f}, {1.5f, 0.5f, 4.0f}, {1.5f, 0.0f, 4.0f}};
    wall.materials.emplace_back();
    wall.meshes.push_back(engine::Mesh{0, {0, 1, 2, 0, 2, 3}});
    wall.computeBounds();
    for (const bool ground : {true, false}) {
        engine::CollisionScene scene;
        const engine::Geometry floor = groundPlane();
        if (ground) scene.setStatic({&floor});
        scene.addObject(wall, glm::mat4(1.0f));
        // Wooden: tested where its lattice stands, on the ground under the
        // rail; with no ground there, at the rail. Steel: at the rail.
        EXPECT_EQ(pathClearOfObjects(scene, plain, Placement{}, 0, nullptr), !ground) << (ground ? "ground" : "none");
        EXPECT_TRUE(pathClearOfObjects(scene, plain, Placement{}, 2, nullptr));
    }
}

// Candidates: families served once, by their current member when it fits,
// else by their newest fitting member, which becomes current.
class CandidatesTest : public FitTestTest {
protected:
    std::vector<std::string> candidates() const {
        std::vector<std::string> names;
        for (const CataloguePiece* c : catalogue_.candidates) {
            if (!c) break;
            names.push_back(c->name.substr(c->name.find_last_of('/') + 1));
        }
        return names;
    }
    void refresh() {
        const FitTest fit(coaster_, nullptr, 0, false);
        refreshCandidates(catalogue_, catalogue_.findPieceByName(coaster_.lastBlock->name), fit);
    }
};

TEST_F(CandidatesTest, FamiliesAreServedOnceByTheirCurrentOrNewestFittingMember) {
    writePiece({"fam-a1"});
    writePiece({"fam-b1"});
    writePiece({"fam-c1", 7, 0.0f, {}, 22.5f});
    writePiece({"other-a1"});
    writePiece({"other-b1"});
    writePiece({"solo1", 7, 0.0f, {}, 22.5f});
    writePiece({"lone1"});
    // After the station (a chain block), only chain pieces follow: make
    // the last block a plain one.
    writePiece({"start1"});
    load({"fam-a1", "fam-b1", "fam-c1", "other-a1", "other-b1", "solo1", "lone1", "start1"});
    coaster_.appendBlock(piece("start1"));

    refresh();
    EXPECT_EQ(candidates(), (std::vector<std::string>{"fam-a1.dff", "other-a1.dff", "lone1.dff", "start1.dff"}))
        << "the current members, the fitting standalone pieces, never the station";
    ASSERT_EQ(catalogue_.candidates.size(), static_cast<size_t>(catalogue_.count) + 1);

    piece("fam-b1").makeCurrentVariant();
    refresh();
    EXPECT_EQ(candidates().front(), "fam-b1.dff") << "a current member that fits beats the older one";

    piece("fam-c1").makeCurrentVariant();
    refresh();
    EXPECT_EQ(candidates().front(), "fam-b1.dff") << "the newest member that fits serves";
    EXPECT_EQ(piece("fam-b1").shown, 1) << "and becomes current";
    EXPECT_EQ(piece("fam-c1").shown, 0);
    EXPECT_EQ(candidates()[1], "other-a1.dff") << "the next family is served on its own";
}

TEST_F(CandidatesTest, AMissingReferenceLeavesTheArrayEmpty) {
    writePiece({"plain-d1"});
    load({"plain-d1"});
    const FitTest fit(coaster_, nullptr, 0, false);
    refreshCandidates(catalogue_, nullptr, fit);
    ASSERT_FALSE(catalogue_.candidates.empty());
    EXPECT_EQ(catalogue_.candidates[0], nullptr);
}

TEST_F(CandidatesTest, APieceThatOnlyFitsOnTallerLegsIsOfferedAsThatSubPiece) {
    // Legs sets 10 m apart: sub-piece 2 stands 10 m taller than the piece.
    writePiece({"plain-d", 7, 0.0f, {"legs1", "legs2", "legs3", "foot1", "foot2", "foot3"}});
    writePiece({"start1"});
    load({"plain-d", "start1"});
    coaster_.appendBlock(piece("start1"));
    // The ground 10 m below the piece's own feet: only legs set 2 reaches.
    engine::World world(engine_, glm::vec3(-600.0f), glm::vec3(600.0f));
    engine::Geometry ground = groundPlane();
    const CataloguePiece& plain = piece("plain-d1");
    ASSERT_EQ(plain.footFrames.size(), 1u);
    const float footY = placementAfter(coaster_, plain).offset.y + plain.footFrames[0][3].y;
    for (glm::vec3& p : ground.positions) p.y = footY - 10.0f;
    ground.computeBounds();
    world.collision().setStatic({&ground});
    const FitTest fit(coaster_, &world, 2, false);
    refreshCandidates(catalogue_, catalogue_.findPieceByName(coaster_.lastBlock->name), fit);
    ASSERT_NE(catalogue_.candidates[0], nullptr);
    EXPECT_EQ(catalogue_.candidates[0]->name, set_ + "/plain-d2.dff");
}

}  // namespace
}  // namespace zr
