// The build bot's circuit.
#include "build_bot.h"

namespace zr::test {
namespace {

constexpr float kLiftHeight = 30.0f;  // m above the station at the crest

}  // namespace

// The circuit: out of the station up the lift, level at the top for a
// chain U-turn, up to the crest, the drop, down to a level run, down to the
// station's height, past the station, a banked U-turn behind it, and
// straights until the closing piece fits.
bool buildCircuit(Bot& bot) {
    if (!bot.build(kStraight)) return false;
    bot.transition = bot.above();
    if (bot.slope() != 45.0f) return bot.fail("the first Straight is not the 45 degree lift");
    // The lift's first piece: shallower and back.
    if (!bot.build(kDecrease) || bot.slope() != 22.5f) return bot.fail("Decrease did not ease the lift");
    if (!bot.build(kIncrease) || bot.slope() != 45.0f) return bot.fail("Increase did not steepen the lift");
    if (bot.enabled("build", kChain)) return bot.fail("Toggle chain is offered right after the station");
    if (!bot.build(kStraight)) return false;
    if (!bot.build(kChain) || bot.end()["chain"] != 0) return bot.fail("Toggle chain did not take the chain off");
    if (!bot.build(kChain) || bot.end()["chain"] != 1) return bot.fail("Toggle chain did not put it back");
    // Climb so that the crest (two transitions more) reaches the height.
    for (int guard = 0; guard < 12 && bot.above() + 2.0f * bot.transition < kLiftHeight; ++guard) {
        if (!bot.build(kStraight)) return false;
    }
    if (!bot.slopeTo(0.0f) || !bot.uTurn(false)) return false;
    if (!bot.build(kStraight) || !bot.slopeTo(45.0f)) return false;
    if (!bot.feature("hilltop") || !bot.feature("drop")) return false;
    if (!bot.descend(2.0f * bot.transition) || !bot.descend(0.0f)) return false;
    for (int guard = 0; guard < 40 && bot.end()["pos"][2].get<float>() > bot.startZ(); ++guard) {
        if (!bot.build(kStraight)) return false;
    }
    if (!bot.uTurn(true)) return false;
    for (int guard = 0; guard < 6 && !bot.candidate("final1"); ++guard) {
        if (!bot.build(kStraight)) return false;
    }
    if (!bot.candidate("final1")) return bot.fail("the closing piece is never offered");
    if (!bot.build(kStraight)) return false;
    return bot.now()["track"]["state"] == 1 || bot.fail("Straight did not close the circuit");
}

}  // namespace zr::test
