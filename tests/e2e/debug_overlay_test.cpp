// End-to-end: F3 shows the developer's overlay over the building view, with
// the frame's figures, and F3 again takes it away.
#include "game_run.h"

namespace zr {
namespace {

using test::GameRun;
using test::RunResult;

// Pixels that differ between two shots inside a rectangle (from the top).
size_t changedPixels(const engine::Image& a, const engine::Image& b, int x0, int y0, int x1, int y1) {
    size_t changed = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = a.pixel(x, y);
            const uint8_t* q = b.pixel(x, y);
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 40) ++changed;
        }
    }
    return changed;
}

class DebugOverlayRun : public GameRun {};

TEST_F(DebugOverlayRun, F3ShowsTheFrameFiguresOverTheViewAndF3TakesThemAway) {
    const RunResult result =
        run("step 0.05\nwait 12\nbutton title 2\nwait 3\nexpect state 4\nframes 2\nshot plain.png\n"
            "key f3\nframes 3\nshot overlay.png\nkey f3\nframes 3\nshot after.png\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    engine::Image plain, overlay, after;
    ASSERT_TRUE(readShot("plain.png", &plain));
    ASSERT_TRUE(readShot("overlay.png", &overlay));
    ASSERT_TRUE(readShot("after.png", &after));
    // The four lines stand in the top-left corner beside the menu button;
    // nothing else of the view changes.
    EXPECT_GT(changedPixels(plain, overlay, 56, 10, 460, 75), 800u);
    EXPECT_LT(changedPixels(plain, overlay, 0, 120, 660, 600), 50u);
    EXPECT_LT(changedPixels(plain, after, 56, 10, 460, 75), 50u) << "F3 again hides it";
    keepArtefact("overlay.png", "debug-overlay.png");
}

}  // namespace
}  // namespace zr
