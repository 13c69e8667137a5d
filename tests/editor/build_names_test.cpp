// The names the build commands make from the last block's name: the bank
// steps, the chain counterpart and the steady hill that Increase and
// Decrease make current.
#include "editor/track_editor.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

TEST(BuildNames, BankStepsOneWayAtATime) {
    struct Case {
        const char* file;
        Side side;
        const char* result;  // "" when the command cannot apply
    };
    const Case cases[] = {
        {"straight-d1.dff", Side::Left, "BNBLstraight-d1.dff"},      // a plain piece banks in
        {"straight-d1.dff", Side::Right, "BNBRstraight-d1.dff"},
        {"BNBLstraight-d1.dff", Side::Right, "straight-d1.dff"},      // "BNBN" is dropped
        {"BNBLstraight-d1.dff", Side::Left, ""},                      // already banked left
        {"BLBNleftcurve-d2.dff", Side::Left, "BLBLleftcurve-d2.dff"},  // the entry and the digit stay
        {"BLBLleftcurve-d1.dff", Side::Right, "BLBNleftcurve-d1.dff"},
        {"BRBRstraight-d1.dff", Side::Left, "BRBNstraight-d1.dff"},
        {"BRBNstraight-d1.dff", Side::Right, "BRBRstraight-d1.dff"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bankedName(c.file, c.side), c.result) << c.file << (c.side == Side::Left ? " left" : " right");
    }
}

TEST(BuildNames, ChainCounterpartAddsOrDropsTheLeadingLift) {
    EXPECT_EQ(toggledChainName("./data/blocksets/timber/straight/hillUc-c2.dff", false),
              "./data/blocksets/timber/straight/lifthillUc-c2.dff");
    EXPECT_EQ(toggledChainName("./data/blocksets/timber/left/liftleftcurve-d1.dff", true),
              "./data/blocksets/timber/left/leftcurve-d1.dff");
    EXPECT_EQ(folderPartOf("./a/b/c.dff"), "./a/b/");
    EXPECT_EQ(filePartOf("./a/b/c.dff"), "c.dff");
}

TEST(BuildNames, SteadyHillAfterASlopeStep) {
    struct Case {
        const char* name;
        const char* steady;
    };
    const Case cases[] = {
        {"./s/straight/straight-e1.dff", "./s/straight/hillUb-b"},
        {"./s/straight/straight-b3.dff", "./s/straight/hillDc-c"},
        {"./s/straight/liftstraight-f1.dff", "./s/straight/lifthillUc-c"},
        {"./s/straight/straight-d1.dff", ""},  // level: nothing follows
        {"./s/straight/hillDc-b1.dff", "./s/straight/hillDb-b"},
        {"./s/straight/lifthillUc-b2.dff", "./s/straight/lifthillUb-b"},
        {"./s/straight/hillUc-a1.dff", ""},  // back to level
        // A crest or a drop holds "hill" but is no hill shape: no name is
        // made from it (it once gave "lifthilltob-b").
        {"./s/features/lifthilltop-b1.dff", ""},
        {"./s/features/drop-c1.dff", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(steadyHillAfter(c.name), c.steady) << c.name;
}

}  // namespace
}  // namespace zr
