// The catalogue: path frames from key frames, banks and chain from names,
// variant families, supports and sub-pieces, lookups by name.
#include "platform/profile.h"
#include "track/catalogue_list.h"
#include "track_fixture.h"

namespace zr {
namespace {

// Adds nothing to TrackFixture: each test writes its own pieces and blocks.ini into set_ and loads
// them into a fresh Catalogue.
class CatalogueTest : public test::TrackFixture {};

// The cases fix when pathFramesFrom drops a key: the first key if its time is 0, and any key among
// the first five (index 0 to 4) whose time equals the duration, 1.0 in every case; e.g. {0.1, 0.5,
// 1.0} loses only index 2 and keeps 2 frames.
TEST(PathFrames, KeyFramesSkippedAtTimeZeroAndAtTheDurationEarlyOn) {
    struct Case {
        std::vector<float> times;
        size_t frames;
    };
    const Case cases[] = {
        {{0.0f, 0.5f, 1.0f}, 1},               // the first at 0, and the last (the duration) in the window
        {{0.1f, 0.5f, 1.0f}, 2},               // a short path loses its last key
        {{1.0f, 0.5f, 1.0f}, 1},               // keys 0 and 2 equal the duration
        {{0.2f, 0.0f, 0.4f, 0.6f, 0.8f, 1.0f, 1.0f}, 7},  // a later 0 stays; keys past 4 stay
        {{0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f}, 5},        // only the first goes
    };
    for (const Case& c : cases) {
        engine::PathAnimation animation;
        // Rotation and translation are the same for every key apart from z copying the time, so
        // only the times decide which keys survive.
        for (float t : c.times) animation.keys.push_back(engine::KeyFrame{t, {1, 0, 0, 0}, {0, 0, t}});
        EXPECT_EQ(CataloguePiece::pathFramesFrom(animation).size(), c.frames) << c.times.size() << " keys";
    }
}

// banksFromName reads only the last path component: a leading B plus R, L or N gives the entry
// bank and a second such pair the exit bank; an unknown letter (BX) leaves kBankNone for that end,
// and a name too short for the pattern, such as B, gives none for both.
TEST(PieceNames, BanksFromTheFileName) {
    struct Case {
        const char* path;
        int32_t entry, exit;
    };
    const Case cases[] = {
        {"./set/straight/BRBRstraight-d1.dff", kBankRight, kBankRight},
        {"./set/straight/BLBNstraight-d1.dff", kBankLeft, kBankNone},
        {"./set/left/BNBLleftcurve-d1.dff", kBankNone, kBankLeft},
        {"./set/BXBRcurve.dff", kBankNone, kBankRight},
        {"./set/Bigstraight.dff", kBankNone, kBankNone},
        {"./set/BL/straight-d1.dff", kBankNone, kBankNone},  // only the file name counts
        {"./set/B", kBankNone, kBankNone},
    };
    for (const Case& c : cases) {
        // Starting both outputs at -1 makes a case fail if banksFromName leaves an output
        // unwritten instead of setting it to kBankNone.
        int32_t entry = -1;
        int32_t exit = -1;
        CataloguePiece::banksFromName(c.path, &entry, &exit);
        EXPECT_EQ(entry, c.entry) << c.path;
        EXPECT_EQ(exit, c.exit) << c.path;
    }
}

// Three files share the stem hillUb and differ in the letter before the digit; liftstraight-d1 has
// another stem, and station1 is listed first in blocks.ini although written last.
TEST_F(CatalogueTest, FamiliesByStemAndCurrentVariants) {
    for (const char* value : {"straight/hillUb-b1", "straight/hillUb-a1", "straight/hillUb-c1",
                              "straight/liftstraight-d1", "station1"}) {
        // Default spec: seven path frames 1 m apart along +Z, no turn, no extra parts.
        writePiece({value});
    }
    writeCatalogue({"station1", "straight/hillUb-b1", "straight/hillUb-a1", "straight/hillUb-c1",
                    "straight/liftstraight-d1"});
    Catalogue catalogue(context_);
    catalogue.load(set_, 0);
    ASSERT_EQ(catalogue.pieces.count, 5);
    EXPECT_EQ(catalogue.count, 5);
    // One slot more than the piece count: the candidate array ends in a null entry, as the empty
    // catalogue below shows with a single null.
    EXPECT_EQ(catalogue.candidates.size(), 6u);
    CataloguePiece* b = catalogue.findPieceContaining("hillUb-b1");
    CataloguePiece* a = catalogue.findPieceContaining("hillUb-a1");
    CataloguePiece* c = catalogue.findPieceContaining("hillUb-c1");
    ASSERT_TRUE(a && b && c);
    // The first family member in blocks.ini order (b1) starts as the shown one, and the family is
    // linked in that order, b1 to a1 to c1, not by letter.
    EXPECT_EQ(b->shown, 1);
    EXPECT_EQ(a->shown, 0);
    EXPECT_EQ(c->shown, 0);
    EXPECT_EQ(b->nextVariant, a);
    EXPECT_EQ(a->nextVariant, c);
    EXPECT_EQ(c->previousVariant, a);
    EXPECT_EQ(catalogue.findPieceContaining("liftstraight")->previousVariant, nullptr) << "a new stem";
    // Making c1 current sets its shown flag and clears it on every other member of the family.
    c->makeCurrentVariant();
    EXPECT_EQ(c->shown, 1);
    EXPECT_EQ(a->shown, 0);
    EXPECT_EQ(b->shown, 0);
    // The station reads as a chain block; a plain hill piece does not.
    EXPECT_EQ(catalogue.findPieceContaining("station")->chain, 1);
    EXPECT_EQ(a->chain, 0);
}

// total=0 in both sections: loading yields no pieces and a candidate array holding only its null
// terminator.
TEST_F(CatalogueTest, EmptySectionsGiveAnEmptyCatalogue) {
    writeCatalogue({});
    Catalogue catalogue(context_);
    catalogue.load(set_, 0);
    EXPECT_EQ(catalogue.pieces.count, 0);
    ASSERT_EQ(catalogue.candidates.size(), 1u);
    EXPECT_EQ(catalogue.candidates[0], nullptr);
    // A set folder that does not exist loads to an empty catalogue.
    Catalogue missing(context_);
    missing.load(set_ + "/nowhere", 0);
    EXPECT_EQ(missing.pieces.count, 0);
}

// From a fuzz run: a total of 5333333 had the catalogue look up and try to
// load five million pieces. A section gives at most 1000.
TEST(CatalogueList, TotalsAreHeldToTheLimit) {
    // readCatalogueList sizes its result by the section's total, clamped to 0 below and to
    // kMaxCatalogueEntries above; the third text has no numbered lines at all, yet the list still
    // holds kMaxCatalogueEntries entries.
    struct Case {
        const char* text;
        size_t entries;
    };
    const Case cases[] = {{"[Blocks]\ntotal=2\n1=station1\n2=final1\n", 2},
                          {"[Blocks]\ntotal=-3\n1=station1\n", 0},
                          {"[Blocks]\ntotal=5333333", size_t{kMaxCatalogueEntries}}};
    for (const Case& c : cases) {
        // Profile parses the ini text from memory, so no file is written.
        Profile blocksIni;
        blocksIni.loadText(c.text);
        EXPECT_EQ(readCatalogueList(blocksIni, "Blocks").size(), c.entries) << c.text;
    }
}

// The piece is written once as straight-d with three legs sets and feet; the catalogue names it
// straight-d1 and derives sub-pieces 2 and 3 from the higher legs sets, each keeping only the legs
// and feet whose digits match its own number.
TEST_F(CatalogueTest, LegsSetsMakeSubPiecesWithOnlyTheirOwnSupports) {
    writePiece({"straight/straight-d", 5, 0.0f, {"legs1", "legs2", "legs3", "foot1", "foot2", "foot3", "foot3"}});
    // final has only legs1 and legs2, so it gets a single sub-piece, final2.
    writePiece({"final", 5, 0.0f, {"legs1", "legs2"}});
    writeCatalogue({"straight/straight-d", "final"});
    Catalogue catalogue(context_);
    catalogue.load(set_, 0);
    CataloguePiece* piece = catalogue.findPieceContaining("straight-d");
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->name, set_ + "/straight/straight-d1.dff");
    // subPieceList orders the sub-pieces by rising number, d2 then d3.
    const std::vector<CataloguePiece*> tried = piece->subPieceList();
    ASSERT_EQ(tried.size(), 2u);
    EXPECT_EQ(tried[0]->name, set_ + "/straight/straight-d2.dff") << "the editor tries 2 before 3";
    EXPECT_EQ(tried[1]->name, set_ + "/straight/straight-d3.dff");
    // Collects the names of remaining atomics that contain legs and checks that no foot atomic
    // survives, since feet are kept only as footFrames.
    auto legsOf = [](const CataloguePiece& p) {
        std::vector<std::string> names;
        for (const auto& atomic : p.model->atomics()) {
            if (atomic->name().find("legs") != std::string::npos) names.push_back(atomic->name());
            EXPECT_EQ(atomic->name().find("foot"), std::string::npos) << "feet are removed";
        }
        return names;
    };
    EXPECT_EQ(legsOf(*piece), (std::vector<std::string>{"legs1"}));
    EXPECT_EQ(legsOf(*tried[1]), (std::vector<std::string>{"legs3"}));
    EXPECT_EQ(tried[1]->footFrames.size(), 2u) << "two feet named foot3";
    EXPECT_EQ(piece->footFrames.size(), 1u);
    // The rail and the path rise to each legs set.
    EXPECT_FLOAT_EQ(framePosition(tried[1]->pathFrames[0]).y, 22.0f);
    // The fixture puts legs3 at 2 + 10 x (3 - 1) = 22 m and legs1 at 2 m, so sub-piece 3 lifts
    // everything by 20 m: the rail frame and the first path frame, both at 2 m, end at 22 m.
    EXPECT_FLOAT_EQ(tried[1]->trackPart->frame->position().y, 22.0f);
    CataloguePiece* closing = catalogue.findPieceContaining("final");
    EXPECT_EQ(closing->chain, 1);
    EXPECT_EQ(closing->subPieceList()[0]->chain, 0) << "a sub-piece tests only lift and station";
}

// Digits are read from each part name: legs has none and stays on piece 1, foot2 does not match
// and is dropped without a foot frame, and car is removed as a part.
TEST_F(CatalogueTest, LegsWithoutDigitsStayAndUnmatchedFeetGo) {
    writePiece({"straight/straight-d1", 5, 0.0f, {"legs", "foot2", "car"}});
    writeCatalogue({"straight/straight-d1"});
    Catalogue catalogue(context_);
    catalogue.load(set_, 0);
    CataloguePiece* piece = catalogue.findPieceContaining("straight-d1");
    ASSERT_NE(piece, nullptr);
    EXPECT_NE(piece->findPart("legs"), nullptr) << "every name contains the empty digits";
    EXPECT_TRUE(piece->footFrames.empty()) << "foot2 does not match a name with 1 in it";
    EXPECT_EQ(piece->findPart("car"), nullptr);
    // The fixture places every part not named legs at (0, 0, 1), so the marker's z of 1.0 comes
    // from the car frame.
    EXPECT_FLOAT_EQ(piece->carMarker.z, 1.0f);
}

// Both file names end in straight-d1.dff; findPieceByName compares whole names, so the plain piece
// is returned even though liftstraight-d1 is listed after it.
TEST_F(CatalogueTest, FindByNameDecidesByExactNameAfterTheStem) {
    for (const char* value : {"straight/straight-d1", "straight/liftstraight-d1"}) writePiece({value});
    writeCatalogue({"straight/straight-d1", "straight/liftstraight-d1"});
    Catalogue catalogue(context_);
    catalogue.load(set_, 0);
    const std::string plain = set_ + "/straight/straight-d1.dff";
    ASSERT_NE(catalogue.findPieceByName(plain), nullptr);
    EXPECT_EQ(catalogue.findPieceByName(plain)->name, plain) << "not the newer liftstraight-d1";
    EXPECT_EQ(catalogue.findPieceByName(set_ + "/straight/straight-d7.dff"), nullptr);
    // The candidate array is filled only by refreshCandidates, which has not run, so the search
    // finds nothing.
    EXPECT_EQ(catalogue.findCandidateContaining("straight"), nullptr) << "no candidates yet";
}

}  // namespace
}  // namespace zr
