// The build bot: plays the editor through its panel only, steering by
// what print reports (the candidates, the track's end, the buttons'
// states), not by a fixed list of clicks, so it works in every level's
// terrain. The end-to-end tests and the soak run share it.
#pragma once

#include "game_run.h"

#include <cmath>
#include <string>

namespace zr::test {

using nlohmann::json;

// The build panel's buttons.
enum Build { kLeft = 1, kStraight, kRight, kIncrease, kDecrease, kBankLeft, kBankRight, kChain, kDelete };

// The bot's view of the game: the last print and the clicks it makes.
class Bot {
public:
    Bot(GameSession& game, std::string* failure) : game_(game), failure_(failure) {}

    bool startLevel(int level) {
        game_.send("step 0.05");
        game_.send("wait 12");
        game_.send("button title " + std::to_string(2 * level + 2));
        game_.send("wait 3");
        if (!refresh() || now_.value("state", 0) != 4) return fail("the building state did not start");
        const json& start = now_["track"]["start"];
        startY_ = start[1].get<float>();
        startZ_ = start[2].get<float>();
        return true;
    }

    bool refresh() {
        now_ = game_.print();
        return now_.is_object() || fail("the game ended");
    }

    bool enabled(const std::string& menu, int number) const { return buttonEnabled(now_, menu, number) == 1; }

    // Clicks a button that print says is enabled (the features panel's
    // icon, 3, has no state of its own).
    bool press(const std::string& menu, int number) {
        if (!(menu == "features" && number == 3) && !enabled(menu, number)) {
            std::string shown = "not shown";
            for (const json& m : now_.value("menus", json::array())) {
                if (m["name"] == menu) shown = m["buttons"].dump();
            }
            return fail(menu + " button " + std::to_string(number) + " is disabled (the menu: " + shown + ") at " +
                        now_["track"].dump());
        }
        game_.send("button " + menu + " " + std::to_string(number));
        game_.send("frames 1");
        ++clicks;
        return refresh();
    }
    bool build(int button) { return press("build", button); }

    const json& end() const { return now_["track"]["end"]; }
    float slope() const { return end()["slope"].get<float>(); }
    float heading() const { return end()["heading"].get<float>(); }
    float above() const { return end()["pos"][1].get<float>() - startY_; }
    bool candidate(const std::string& text) const {
        for (const json& name : now_["candidates"]) {
            if (name.get<std::string>().find(text) != std::string::npos) return true;
        }
        return false;
    }

    // Increase or Decrease on the last block until its exit has the slope.
    bool slopeTo(float wanted) {
        for (int guard = 0; guard < 4 && slope() != wanted; ++guard) {
            if (!build(slope() < wanted ? kIncrease : kDecrease)) return false;
        }
        return slope() == wanted || fail("cannot reach slope " + std::to_string(wanted));
    }

    // Half a circle to the left; banked when the set has the pieces: the
    // first curve banked in, the last one banked out.
    bool uTurn(bool banked) {
        const float from = heading();
        auto turned = [&] { return std::fmod(heading() - from + 720.0f, 360.0f); };
        if (!build(kLeft)) return false;
        if (banked && enabled("build", kBankLeft) && !build(kBankLeft)) return false;
        for (int guard = 0; guard < 8 && turned() != 180.0f; ++guard) {
            if (!build(kLeft)) return false;
        }
        if (end()["bank"] != 0 && !build(kBankRight)) return false;
        return turned() == 180.0f || fail("the U-turn did not come round");
    }

    // Appends the feature whose name holds text, paging through the panel.
    bool feature(const std::string& text) {
        for (int guard = 0; guard < 10; ++guard) {
            const json& current = now_["feature"];
            if (current.is_string() && current.get<std::string>().find(text) != std::string::npos) {
                return press("features", 3);
            }
            if (!press("features", 2)) return false;
        }
        return fail("the features panel offers no " + text);
    }

    // Down to `target` metres above the station: a level start tips down
    // first; steady hills while there is room, then the last one eased out
    // to level (it falls as much as the lift's first piece rose).
    bool descend(float target) {
        if (slope() == 0.0f && (!build(kStraight) || !slopeTo(-45.0f))) return false;
        for (int guard = 0; guard < 30 && slope() != 0.0f; ++guard) {
            if (!build(kStraight)) return false;
            if (above() - target < transition + 0.25f && !slopeTo(0.0f)) return false;
        }
        return std::abs(above() - target) < 0.25f || fail("the descent missed its height");
    }

    bool fail(const std::string& why) {
        if (failure_->empty()) *failure_ = why;
        return false;
    }

    const json& now() const { return now_; }
    float startZ() const { return startZ_; }

    float transition = 0.0f;  // m the first lift piece rises (level to 45 degrees)
    int clicks = 0;

private:
    GameSession& game_;
    std::string* failure_;
    json now_;
    float startY_ = 0.0f;
    float startZ_ = 0.0f;
};

// The bot's circuit, built from the station it starts at: see build_bot.cpp.
bool buildCircuit(Bot& bot);

}  // namespace zr::test
