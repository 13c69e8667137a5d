// End-to-end: a missing, empty or cut-off data file of each kind leaves the
// game running. Each case damages one file of a data folder of its own and
// plays boot → title → building (two Straights, a test run, Quit) → the
// level's prebuilt ride to its end → title, steering by what print reports:
// a step whose button the damage took away is skipped, and the table says
// what the game did. The game must never stop on its own, must say what
// the failure's message is where it has one, and must exit 0.
#include "game_run.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace zr {
namespace {

using nlohmann::json;
using test::GameSession;

enum class Damage { Deleted, Emptied, Truncated };

struct Case {
    const char* kind;
    const char* path;  // in the data folder
    Damage damage;
    const char* says;  // a line the game must write (message or debug line), or ""
    // What must still work.
    bool builds;      // two Straights appended in the building state
    bool testRuns;    // the test run starts
    bool ridesToEnd;  // the prebuilt ride runs to its end and the title comes back
};

const Case kCases[] = {
    {"menu picture", "images/build/build.png", Damage::Deleted, "", true, true, true},
    {"position image", "images/panel/panel pos.png", Damage::Truncated,
     "menu: no position image ./data/images/panel/panel pos.png", false, true, true},
    {"font", "images/fonts/tooltip.fnt", Damage::Emptied, "", true, true, true},
    {"sound", "music/wooden.wav", Damage::Truncated, "", true, true, true},
    {"music", "music/title.wav", Damage::Emptied, "", true, true, true},
    {"piece model", "blocksets/timber/straight/liftstraight-f.dff", Damage::Truncated,
     "catalogue: cannot load straight/liftstraight-f", true, true, true},
    {"path animation", "blocksets/timber/straight/liftstraight-f.anm", Damage::Deleted,
     "catalogue: cannot load straight/liftstraight-f", true, true, true},
    // No station: no track to build on, every build button disabled.
    {"station model", "blocksets/timber/station1.dff", Damage::Truncated, "catalogue: cannot load station1", false,
     false, true},
    // An empty level: no ground for the supports to stand on.
    {"level world", "levels/meadow/meadow.bsp", Damage::Truncated, "Application Error: WorldLoad failed", false, true,
     true},
    {"prebuilt ride's world", "levels/meadow/experience.bsp", Damage::Emptied, "Application Error: WorldLoad failed",
     true, true, true},
    {"objects file", "levels/meadow/objects.dff", Damage::Deleted, "", true, true, true},
    {"car", "models/cars/timber/leadcar1.dff", Damage::Truncated, "", true, true, true},
    {"blocks.ini", "blocksets/timber/blocks.ini", Damage::Emptied, "", false, false, true},
    // Every setting at its default: no level or block set is named.
    {"setup.bin", "setup.bin", Damage::Deleted, "the title screen is created regardless", false, false, true},
};

// "path animation" → "path-animation", for file names.
std::string slug(const char* kind) {
    std::string name;
    for (const char* c = kind; *c; ++c) {
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '-';
    }
    return name;
}

const char* damageName(Damage damage) {
    switch (damage) {
        case Damage::Deleted: return "deleted";
        case Damage::Emptied: return "emptied";
        case Damage::Truncated: return "cut in half";
    }
    return "";
}

// The game driven through the steps, writing down what happened.
class Player {
public:
    explicit Player(GameSession& game) : game_(game) {}

    bool refresh() {
        now_ = game_.print();
        alive_ = alive_ && now_.is_object();
        return alive_;
    }
    int state() const { return now_.value("state", 0); }
    bool offered(const char* menu, int number) const { return alive_ && test::buttonEnabled(now_, menu, number) == 1; }
    // Clicks the button when print shows it enabled; false otherwise.
    bool press(const char* menu, int number, const char* then = "frames 1") {
        if (!offered(menu, number)) return false;
        game_.send(std::string("button ") + menu + " " + std::to_string(number));
        game_.send(then);
        return refresh();
    }
    void wait(const char* lines) {
        std::istringstream each(lines);
        for (std::string line; std::getline(each, line);) game_.send(line);
        refresh();
    }
    // Waits in chunks until the state is reached or the time is up.
    bool waitForState(int wanted, int seconds) {
        for (int waited = 0; waited <= seconds && alive_; waited += 10) {
            if (state() == wanted) return true;
            wait("wait 10");
        }
        return false;
    }
    const json& now() const { return now_; }
    bool alive() const { return alive_; }

private:
    GameSession& game_;
    json now_;
    bool alive_ = true;
};

struct Outcome {
    bool title = false;
    bool building = false;
    int blocks = -1;     // after the two Straights
    int rideState = -1;  // the test run's, -1 when it could not start
    bool quitToTitle = false;
    bool riding = false;
    bool rideEnded = false;
    bool alive = false;
    int exitCode = -1;
};

Outcome play(GameSession& game) {
    Outcome out;
    Player player(game);
    player.wait("step 0.05\nwait 12");
    out.title = player.state() == 3;
    if (player.press("title", 2, "wait 3")) out.building = player.state() == 4;
    if (out.building) {
        for (int i = 0; i < 2; ++i) player.press("build", 2);
        player.wait("wait 0.5\nshot building.png");
        out.blocks = player.now()["track"].value("count", -1);
        if (player.press("leftmenu", 4, "wait 1") && player.press("leftmenu", 3)) {
            player.wait("step 0.25\nwait 40\nstep 0.05");
            out.rideState = player.now()["ride"].value("state", -1);
        }
        if (player.press("leftmenu", 4, "wait 1") && player.press("leftmenu", 1, "wait 0.3")) {
            player.press("dialogue", 1, "wait 3");
        }
        out.quitToTitle = player.waitForState(3, 20);
    }
    if (player.state() == 3 && player.press("title", 1, "wait 3")) {
        out.riding = player.state() == 5;
        player.wait("step 0.5");
        out.rideEnded = out.riding && player.waitForState(3, 400);
    }
    out.alive = player.alive();
    out.exitCode = game.finish();
    return out;
}

class MissingContent : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        const Case& c = GetParam();
        ASSERT_TRUE(test::mirrorData(folder_.path(), c.path));
        const std::string from = test::sharedData() + "/" + c.path;
        const std::string to = folder_.file(std::string("data/") + c.path);
        if (c.damage == Damage::Deleted) return;
        const std::string bytes = test::fileBytes(from);
        ASSERT_FALSE(bytes.empty()) << from;
        test::writeFileBytes(to, c.damage == Damage::Emptied ? std::string() : bytes.substr(0, bytes.size() / 2));
        std::filesystem::create_directory(folder_.file("data/maps"));
    }

    std::string said() const { return test::fileBytes(folder_.file("game.err")); }

    test::TempFolder folder_;
};

TEST_P(MissingContent, TheGamePlaysOnFromBootToTheRideAndBack) {
    const Case& c = GetParam();
    ::setenv("ZEPHYRAIL_DEBUG", "1", 1);  // the game's debug lines go to game.err
    GameSession game(folder_.path());
    ::unsetenv("ZEPHYRAIL_DEBUG");
    ASSERT_TRUE(game.ok());
    const Outcome out = play(game);
    const std::string errors = said();
    std::ostringstream row;
    row << c.kind << " (" << c.path << ", " << damageName(c.damage) << "): title " << (out.title ? "yes" : "no")
        << ", building " << (out.building ? "yes" : "no") << ", blocks after two Straights " << out.blocks
        << ", test run state " << out.rideState << ", Quit to title " << (out.quitToTitle ? "yes" : "no")
        << ", prebuilt ride " << (out.riding ? (out.rideEnded ? "to its end" : "started") : "no") << ", exit "
        << out.exitCode;
    std::cout << "[missing content] " << row.str() << "\n";
    std::filesystem::create_directories(ZEPHYRAIL_ARTEFACTS_DIR);
    std::ofstream(std::string(ZEPHYRAIL_ARTEFACTS_DIR) + "/missing-content-" + slug(c.kind) + ".txt")
        << row.str() << "\n--- the game said:\n"
        << errors;
    std::error_code ignored;
    std::filesystem::copy_file(folder_.file("building.png"),
                               std::string(ZEPHYRAIL_ARTEFACTS_DIR) + "/missing-content-" + slug(c.kind) + ".png",
                               std::filesystem::copy_options::overwrite_existing, ignored);

    EXPECT_TRUE(out.alive) << "the game stopped on its own\n" << errors;
    EXPECT_EQ(out.exitCode, 0) << errors;
    EXPECT_TRUE(out.title);
    EXPECT_TRUE(out.building) << errors;
    if (*c.says) {
        EXPECT_NE(errors.find(c.says), std::string::npos) << "the game must say: " << c.says << "\n" << errors;
    }
    if (c.builds) {
        EXPECT_GE(out.blocks, 3) << errors;
    }
    if (c.testRuns) {
        EXPECT_GE(out.rideState, 2) << errors;
    }
    EXPECT_TRUE(out.quitToTitle) << errors;
    if (c.ridesToEnd) {
        EXPECT_TRUE(out.rideEnded) << errors;
    }
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    for (const char* c = info.param.kind; *c; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    }
    return name + "_" + damageName(info.param.damage)[0] + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Files, MissingContent, ::testing::ValuesIn(kCases), caseName);

}  // namespace
}  // namespace zr
