// End-to-end: the player's coasters through the file browser. Save a track
// under a typed name, see it listed with its thumbnail, Demolish, load it
// back block for block; overwrite asks first; a folder is made, entered,
// left and deleted; Cancel keeps the browser. Damaged files and a file
// whose pieces the block set lacks leave the track that was there, and a
// coaster from another level brings its level with it.
#include "game_run.h"

namespace zr {
namespace {

using nlohmann::json;
using test::GameRun;

constexpr const char* kStart = "step 0.05\nwait 12\n";
constexpr const char* kOpenSave = "button rightmenu 4\nwait 1\nbutton rightmenu 2\nwait 0.3\n";
constexpr const char* kOpenLoad = "button rightmenu 4\nwait 1\nbutton rightmenu 3\nwait 0.3\n";
constexpr const char* kDemolish =
    "button leftmenu 4\nwait 1\nbutton leftmenu 2\nwait 0.2\nbutton dialogue 1\nwait 0.3\n";

// Level n presses title button 2n+2, so buildLevel(0) presses button 2 and buildLevel(1) presses
// button 4; waiting for state 4 lets the script continue only once the building view is up.
std::string buildLevel(int level) {
    return std::string(kStart) + "button title " + std::to_string(2 * level + 2) + "\nwaituntil state 4 20\nwait 1\n";
}

// Every test drives a whole run through one script and then checks the JSON each "print" command
// produced, in the order the prints appear in the script.
class BrowserPlay : public GameRun {
protected:
    // The base fixture's SetUp runs first, and ownMaps is called only after it.
    void SetUp() override {
        GameRun::SetUp();
        ownMaps();
    }
    // A nonzero exit only fails the expectation, with the output's tail shown, so the prints are
    // still returned and the caller's count assertion reports the shortfall.
    std::vector<json> runPrints(const std::string& script) {
        const test::RunResult result = run(script);
        EXPECT_EQ(result.exitCode, 0) << result.tail();
        return result.printJson();
    }
    // Paths handed to maps are under data/maps; the save browser writes both "<name>.txt" and
    // "<name> grab.bmp" there.
    std::string maps(const std::string& name) const { return fileOf("data/maps/" + name); }
    static std::string read(const std::string& path) { return test::fileBytes(path); }
    static void write(const std::string& path, const std::string& bytes) { test::writeFileBytes(path, bytes); }
    // Names come back in the order the browser lists its rows, so comparing with a vector checks
    // the sort as well as the contents.
    static std::vector<std::string> rowNames(const json& print) {
        std::vector<std::string> names;
        for (const json& row : print["browser"]["rows"]) names.push_back(row["name"]);
        return names;
    }
    // Block names must match exactly, while each block's four "at" figures may differ by up to
    // 1e-3. The size is asserted first so the loop never indexes past the shorter list.
    static void expectSameTrack(const json& a, const json& b) {
        EXPECT_EQ(a["track"]["blocks"], b["track"]["blocks"]);
        ASSERT_EQ(a["track"]["at"].size(), b["track"]["at"].size());
        for (size_t i = 0; i < a["track"]["at"].size(); ++i) {
            for (size_t k = 0; k < 4; ++k) {
                EXPECT_NEAR(a["track"]["at"][i][k].get<double>(), b["track"]["at"][i][k].get<double>(), 1e-3)
                    << "block " << i;
            }
        }
    }
};

// Files are made in a maps folder under the fixture, and the run walks save, load, overwrite and
// folder handling in one script.
TEST_F(BrowserPlay, SaveListDemolishLoadOverwriteAndFolders) {
    // Each "print" yields one JSON object; the numbers in the script's comments are the indices of
    // the prints each section produces.
    const std::string script =
        buildLevel(0) + "button build 2\nbutton build 2\nbutton build 5\nbutton build 2\nwait 0.3\nprint\n" +
        // 1: the save browser, empty; a name typed; Save writes at once.
        kOpenSave + "print\ntype Loop 1\nprint\nbutton save 6\nwait 0.3\nprint\n" +
        // 4: the load browser lists it with its thumbnail.
        kOpenLoad + "print\nshot browser-load.png\nbutton load 7\nwait 0.3\n" + kDemolish + "print\n" +
        // 6: Load asks, then loads.
        kOpenLoad + "button load 6\nwait 0.2\nprint\nbutton dialogue 1\nwait 0.5\nprint\n" +
        // 8: Save over it asks first; Cancel keeps the browser.
        kOpenSave +
        "shot browser-save.png\nbutton save 6\nwait 0.2\nprint\nshot browser-overwrite.png\n"
        "button dialogue 2\nwait 0.3\nprint\n"
        // 10: a folder: made, listed first, entered, left, entered and deleted.
        "button save 1\nwait 0.2\ntype Wooden\nprint\nbutton input 1\nwait 0.3\nprint\n"
        "select 1\nwait 0.2\nprint\nbutton save 2\nwait 0.2\nselect 1\nwait 0.2\n"
        "button save 3\nwait 0.2\nprint\nbutton dialogue 1\nwait 0.3\nprint\n" +
        kOpenSave + "print\n";
    // 16 prints: 1 after building, 3 in the save section, 2 in the load-and-demolish section, 2
    // for Load, 2 for overwrite, 5 for the folder and 1 at the end.
    const auto prints = runPrints(script);
    ASSERT_EQ(prints.size(), 16u);
    const json& built = prints[0];
    // The station plus four build clicks would make five blocks, but "build 5" replaces instead of
    // appending, which leaves four.
    ASSERT_EQ(built["track"]["count"], 4) << "Decrease replaced the third block";

    EXPECT_EQ(prints[1]["browser"]["mode"], "save");
    EXPECT_TRUE(prints[1]["browser"]["rows"].empty());
    EXPECT_EQ(prints[2]["browser"]["name"], "Loop 1") << "typed with its capital and space";
    EXPECT_TRUE(prints[3]["browser"].is_null()) << "a new name is written at once and the browser closes";
    EXPECT_EQ(prints[3]["notice"], "Saved \"Loop 1\"");
    EXPECT_TRUE(std::filesystem::is_regular_file(maps("Loop 1.txt")));
    EXPECT_TRUE(std::filesystem::is_regular_file(maps("Loop 1 grab.bmp")));

    EXPECT_EQ(prints[4]["browser"]["mode"], "load");
    EXPECT_EQ(rowNames(prints[4]), std::vector<std::string>{"Loop 1"});
    EXPECT_EQ(prints[4]["browser"]["selected"], "Loop 1");
    EXPECT_TRUE(prints[4]["browser"]["thumbnail"]);
    // As elsewhere in these tests, buttonEnabled gives 1 for an enabled button, 0 for a disabled
    // one and -1 when the button is absent.
    EXPECT_EQ(test::buttonEnabled(prints[4], "load", 6), 1);
    EXPECT_EQ(prints[5]["track"]["count"], 1) << "demolished";

    EXPECT_EQ(prints[6]["browser"]["dialogue"], "LOAD COASTER");
    EXPECT_EQ(prints[6]["track"]["count"], 1) << "nothing is loaded before OK";
    EXPECT_TRUE(prints[7]["browser"].is_null());
    expectSameTrack(prints[7], built);
    EXPECT_EQ(prints[7]["notice"], "Loaded \"Loop 1\"");
    EXPECT_EQ(prints[7]["levelSetUps"], built["levelSetUps"]) << "the same level: neither world nor set reloaded";

    EXPECT_EQ(prints[8]["browser"]["dialogue"], "SAVE COASTER") << "the existing name asks first";
    EXPECT_EQ(prints[9]["browser"]["mode"], "save") << "Cancel keeps the browser";
    EXPECT_TRUE(prints[9]["browser"]["dialogue"].is_null());
    EXPECT_EQ(prints[9]["browser"]["name"], "Loop 1");

    EXPECT_EQ(prints[10]["browser"]["input"], "Wooden");
    // In byte order "Loop 1" would come before "Wooden", so seeing the folder first shows that
    // folders are sorted ahead of files.
    EXPECT_EQ(rowNames(prints[11]), (std::vector<std::string>{"Wooden", "Loop 1"})) << "folders first";
    EXPECT_EQ(prints[11]["browser"]["rows"][0]["kind"], "folder");
    EXPECT_EQ(prints[12]["browser"]["folder"], "maps/Wooden");
    EXPECT_TRUE(prints[12]["browser"]["rows"].empty());
    EXPECT_EQ(prints[13]["browser"]["dialogue"], "DELETE DIRECTORY");
    EXPECT_TRUE(prints[14]["browser"].is_null()) << "a confirmed delete closes the browser";
    EXPECT_FALSE(std::filesystem::exists(maps("Wooden")));
    EXPECT_EQ(rowNames(prints[15]), std::vector<std::string>{"Loop 1"});
    EXPECT_EQ(prints[15]["browser"]["folder"], "maps");
    EXPECT_TRUE(prints[15]["browser"]["thumbnail"]);

    keepArtefact("browser-load.png", "browser-load.png");
    keepArtefact("browser-save.png", "browser-save.png");
    keepArtefact("browser-overwrite.png", "browser-overwrite.png");
    // The thumbnail is on show in both modes: its slot is not the empty
    // placeholder's flat dark blue.
    for (const char* shot : {"browser-load.png", "browser-save.png"}) {
        engine::Image image;
        ASSERT_TRUE(readShot(shot, &image)) << shot;
        // The expression works out to pixel (404, 388), and p[1] is the second channel of that
        // pixel.
        const uint8_t* p = image.pixel(315 + 25 + 64, 600 - (162 - 30 + 80));
        EXPECT_GT(p[1], 60) << shot << ": the meadow's green in the thumbnail";
    }
}

TEST_F(BrowserPlay, DamagedFilesAndMissingPiecesLeaveTheTrackAndAnotherLevelComesWithItsFile) {
    // A coaster saved on the second level.
    const auto saved = runPrints(buildLevel(1) + "button build 2\nbutton build 2\nwait 0.3\nprint\n" + kOpenSave +
                                 "type Other\nbutton save 6\nwait 0.3\nprint\n");
    // One print after building on level 1 and one after saving; the second test reuses saved[0] as
    // the reference track for the good file.
    ASSERT_EQ(saved.size(), 2u);
    const std::string text = read(maps("Other.txt"));
    const std::string thumbnail = read(maps("Other grab.bmp"));
    // An empty read means the first run wrote nothing, and every damaged file below is derived
    // from this text.
    ASSERT_FALSE(text.empty());
    ASSERT_FALSE(thumbnail.empty());
    // rfind changes only the last occurrence of the pattern. If the pattern is absent, the
    // expectation fails and the text comes back unchanged.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string changed = text;
        const size_t at = changed.rfind(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) changed.replace(at, from.size(), to);
        return changed;
    };
    // The last block's name gets an "x" appended, giving a piece that the block set does not have.
    const std::string lastBlock = saved[0]["track"]["blocks"].back();
    // Rows in byte order: Bad huge, Bad nan, Bad world, Other, Other piece, Truncated.
    const std::pair<const char*, std::string> files[] = {
        {"Bad huge", replaced("BLOCKCOUNT\n3\n", "BLOCKCOUNT\n1000000000\n")},
        {"Bad nan", replaced("\n0\n", "\nnan\n")},
        {"Bad world", replaced("WORLD\n./data/levels/", "WORLD\n/tmp/../data/levels/")},
        {"Other piece", replaced(lastBlock, lastBlock + "x")},
        // Cut after the station's x.
        {"Truncated", text.substr(0, text.find('\n', text.find('\n', text.find("station1")) + 1) + 1)},
    };
    // Every file is written before the second run starts, so the load browser lists all six rows
    // when it is first opened.
    for (const auto& [name, bytes] : files) {
        write(maps(std::string(name) + ".txt"), bytes);
        // The truncated one has no thumbnail.
        if (std::string(name) != "Truncated") write(maps(std::string(name) + " grab.bmp"), thumbnail);
    }
    // Prints: 0 is the level-0 track with three clicks, 1 is the browser as opened, and 2 is after
    // trying to load row 6, "Truncated".
    std::string script = buildLevel(0) + "button build 2\nbutton build 2\nbutton build 2\nwait 0.3\nprint\n" +
                         kOpenLoad + "print\nshot browser-rows.png\n" +
                         // A coaster without a thumbnail after one with: Load does nothing.
                         "select 6\nwait 0.1\nbutton load 6\nwait 0.2\nprint\nbutton load 7\nwait 0.3\n";
    // Rows 1, 2, 3 and 5 are the four damaged files in the listed byte order, and they produce
    // prints 3 to 6.
    for (int row : {1, 2, 3, 5}) {
        script += std::string(kOpenLoad) + "select " + std::to_string(row) +
                  "\nwait 0.1\nbutton load 6\nwait 0.2\nbutton dialogue 1\nwait 0.5\nprint\n";
    }
    // Row 4 is the good "Other" file. The longer wait leaves time for its level to be set up
    // before print 7.
    script +=
        std::string(kOpenLoad) + "select 4\nwait 0.1\nbutton load 6\nwait 0.2\nbutton dialogue 1\nwait 1\nprint\n";
    // Undo takes the load back to the first level and its track; redo
    // loads the other level again.
    script +=
        "keydown lctrl\nkey z\nkeyup lctrl\nwait 0.5\nprint\nkeydown lctrl\nkey y\nkeyup lctrl\nwait 0.5\nprint\n";
    const auto prints = runPrints(script);
    // Ten prints: the seven above, the good load, undo and redo.
    ASSERT_EQ(prints.size(), 10u);
    const json& before = prints[0];
    EXPECT_EQ(rowNames(prints[1]),
              (std::vector<std::string>{"Bad huge", "Bad nan", "Bad world", "Other", "Other piece", "Truncated"}));
    EXPECT_TRUE(prints[1]["browser"]["thumbnail"]) << "the first coaster's thumbnail";
    EXPECT_EQ(prints[2]["browser"]["selected"], "Truncated");
    EXPECT_FALSE(prints[2]["browser"]["thumbnail"]) << "no stale thumbnail for a coaster without one";
    EXPECT_TRUE(prints[2]["browser"]["dialogue"].is_null()) << "so Load does not ask";
    EXPECT_EQ(prints[2]["level"], before["level"]);
    EXPECT_EQ(prints[2]["levelSetUps"], before["levelSetUps"]);
    keepArtefact("browser-rows.png", "browser-rows.png");
    for (size_t i = 3; i < 7; ++i) {
        SCOPED_TRACE(i);
        expectSameTrack(prints[i], before);
        EXPECT_EQ(prints[i]["level"], before["level"]);
        EXPECT_EQ(prints[i]["blockSet"], before["blockSet"]);
        ASSERT_TRUE(prints[i]["notice"].is_string());
        EXPECT_EQ(prints[i]["notice"].get<std::string>().rfind("Not loaded: ", 0), 0u) << prints[i]["notice"];
        EXPECT_EQ(test::buttonEnabled(prints[i], "build", 2), 1) << "the editor is usable";
    }
    // The good file brings its level, block set and track.
    const json& loaded = prints[7];
    EXPECT_EQ(loaded["level"], saved[0]["level"]);
    EXPECT_EQ(loaded["blockSet"], saved[0]["blockSet"]);
    expectSameTrack(loaded, saved[0]);
    EXPECT_EQ(loaded["notice"], "Loaded \"Other\"");
    // Print 6 is the last refused load, so an increase of exactly one shows that the refused files
    // set up no level.
    EXPECT_EQ(loaded["levelSetUps"].get<int>(), prints[6]["levelSetUps"].get<int>() + 1) << "its level was set up once";
    EXPECT_EQ(loaded["history"]["undo"], 4) << "three clicks and the load; the refused loads changed nothing";
    const json& undone = prints[8];
    EXPECT_EQ(undone["level"], before["level"]);
    EXPECT_EQ(undone["blockSet"], before["blockSet"]);
    expectSameTrack(undone, before);
    // Undoing the load alone leaves one step to redo, and redo brings the undo count back to 4.
    EXPECT_EQ(undone["history"]["redo"], 1);
    const json& redone = prints[9];
    EXPECT_EQ(redone["level"], saved[0]["level"]);
    expectSameTrack(redone, saved[0]);
    EXPECT_EQ(redone["history"]["undo"], 4);
}

}  // namespace
}  // namespace zr
