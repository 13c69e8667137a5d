// The display-mode dialog's lists, preselection, buttons and settings, on a
// made-up set of displays.
#include "platform/display_dialog.h"
#include "platform/profile.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

// Each fake display has a name and a list of modes. A mode's place in that list is the index the
// dialog later reports as modeIndex, whether or not the dialog shows that mode.
struct FakeDisplay {
    std::string name;
    std::vector<DisplayMode> modes;
};

// Answers the dialog's queries from fixed lists, so each test decides exactly which drivers and
// modes exist. Every lookup goes through at(), so a driver or mode index out of range throws
// std::out_of_range instead of reading past the end.
class FakeSource final : public DisplaySource {
public:
    // The current driver is stored as given and never checked against the list, so a test can
    // report a current display the dialog will not keep.
    explicit FakeSource(std::vector<FakeDisplay> displays, int32_t current = 0)
        : displays_(std::move(displays)), current_(current) {}
    int32_t driverCount() override { return static_cast<int32_t>(displays_.size()); }
    std::string driverName(int32_t driver) override { return displays_.at(static_cast<size_t>(driver)).name; }
    int32_t currentDriver() override { return current_; }
    int32_t modeCount(int32_t driver) override {
        return static_cast<int32_t>(displays_.at(static_cast<size_t>(driver)).modes.size());
    }
    DisplayMode mode(int32_t driver, int32_t index) override {
        return displays_.at(static_cast<size_t>(driver)).modes.at(static_cast<size_t>(index));
    }

private:
    std::vector<FakeDisplay> displays_;
    int32_t current_;
};

// The last field is 1 here, which marks a full-screen mode. The 283 test writes {800, 600, 32, 0}
// by hand to get a windowed mode, which the dialog leaves out of its list.
DisplayMode full(int32_t w, int32_t h, int32_t bits) {
    return {w, h, bits, 1};
}

// The five modes of the classic example, smallest first.
const std::vector<DisplayMode> kFiveModes = {full(640, 480, 16), full(640, 480, 32), full(800, 600, 16),
                                             full(800, 600, 32), full(1024, 768, 16)};

// Collects the entries' display strings in list order. One comparison then checks which modes are
// offered, their order and their wording.
std::vector<std::string> texts(const DisplayModeDialog& dialog) {
    std::vector<std::string> out;
    for (const ModeEntry& entry : dialog.entries()) out.push_back(entry.text);
    return out;
}

class DisplayDialogTest : public ::testing::Test {
protected:
    // Writes setup.bin in the test's own folder, with the given lines under [Application Data] and
    // a fixed [Game Data] section after them. Each call overwrites the same file, so every loop
    // case starts from its own saved keys. Cars=3 lets a test check that writing leaves other
    // sections alone.
    std::string settings(const std::string& applicationData) {
        const std::string path = folder_.file("setup.bin");
        test::writeFileBytes(path, "[Application Data]\n" + applicationData + "\n[Game Data]\nCars=3\n");
        return path;
    }
    test::TempFolder folder_;
};

TEST_F(DisplayDialogTest, PreselectsTheLastListedModeWithinTheSavedOnes) {
    struct Case {
        const char* saved;
        const char* expected;
    };
    // The pick is the last listed mode whose width, height and bits are each no more than the
    // saved ones. For a saved 1024 x 768 x 32, no 1024 x 768 x 32 is listed, and the last mode
    // within it is 1024 x 768 x 16. A saved 320 x 240 x 8 is below all five modes, so it falls
    // back to the first entry, as an empty profile does.
    const Case cases[] = {
        {"VideoModeWidth=800\nVideoModeHeight=600\nVideoModeBits=16", "800 x 600 x 16 bit"},
        {"VideoModeWidth=800\nVideoModeHeight=600\nVideoModeBits=32", "800 x 600 x 32 bit"},
        {"VideoModeWidth=1024\nVideoModeHeight=768\nVideoModeBits=32", "1024 x 768 x 16 bit"},
        {"VideoModeWidth=4096\nVideoModeHeight=4096\nVideoModeBits=32", "1024 x 768 x 16 bit"},
        {"", "640 x 480 x 16 bit"},  // first start: nothing fits, the first entry
        {"VideoModeWidth=320\nVideoModeHeight=240\nVideoModeBits=8", "640 x 480 x 16 bit"},
    };
    for (const Case& c : cases) {
        // A new source and dialog for each case, so no selection carries over between cases.
        FakeSource source({{"Main", kFiveModes}});
        DisplayModeDialog dialog(source, settings(c.saved));
        ASSERT_TRUE(dialog.open());
        EXPECT_EQ(dialog.chosen().text, c.expected) << c.saved;
    }
}

TEST_F(DisplayDialogTest, ListsOnlyFullScreenFourByThreeModesAtLeast640WideThenTheWindow) {
    // Each dropped mode breaks one rule. 600 x 450 is 4:3 but under 640 wide. 800 x 600 is marked
    // windowed. 1280 x 1024 and 1366 x 768 are not 4:3. That leaves 640 x 480, 1280 x 960 at 24
    // bits and 1600 x 1200.
    FakeSource source({{"Main",
                        {full(600, 450, 32),
                         full(640, 480, 32),
                         {800, 600, 32, 0},
                         full(1280, 1024, 32),
                         full(1366, 768, 32),
                         full(1280, 960, 24),
                         full(1600, 1200, 32)}}});
    DisplayModeDialog dialog(source, settings(""));
    ASSERT_TRUE(dialog.open());
    EXPECT_EQ(texts(dialog), (std::vector<std::string>{"640 x 480 x 32 bit", "1280 x 960 x 24 bit",
                                                       "1600 x 1200 x 32 bit", "800 x 600 window"}));
    // Each entry keeps the system's index of its mode.
    EXPECT_EQ(dialog.entries()[0].modeIndex, 1);
    // 1600 x 1200 is third in the list but has index 6, because the filtered-out modes still count
    // in the system's numbering.
    EXPECT_EQ(dialog.entries()[2].modeIndex, 6);
    // The window entry has no system mode behind it, so it carries kWindowedMode instead of an
    // index.
    EXPECT_EQ(dialog.entries().back().modeIndex, kWindowedMode);
    EXPECT_EQ(dialog.entries().back().mode.fullScreen, 0);
}

TEST_F(DisplayDialogTest, WithoutAFittingModeOnlyTheWindowIsOfferedAndChosen) {
    // Xvfb and many laptop panels: one mode, not 4:3.
    FakeSource source({{"screen", {full(1280, 1024, 24)}}});
    // The saved mode matches the only reported mode exactly. It is still filtered out as not 4:3,
    // so the window entry is chosen.
    DisplayModeDialog dialog(source, settings("VideoModeWidth=1280\nVideoModeHeight=1024\nVideoModeBits=24"));
    ASSERT_TRUE(dialog.open());
    EXPECT_EQ(texts(dialog), std::vector<std::string>{"800 x 600 window"});
    EXPECT_EQ(dialog.chosen().modeIndex, kWindowedMode);
}

TEST_F(DisplayDialogTest, OnlyOkAndCancelCloseIt) {
    FakeSource source({{"Main", kFiveModes}});
    for (const DialogCommand closing : {DialogCommand::Ok, DialogCommand::Cancel}) {
        DisplayModeDialog dialog(source, settings(""));
        ASSERT_TRUE(dialog.open());
        // Escape and the close box both return Open, so only the two buttons end the dialog.
        EXPECT_EQ(dialog.command(DialogCommand::Escape), DialogOutcome::Open);
        EXPECT_EQ(dialog.command(DialogCommand::CloseBox), DialogOutcome::Open);
        const DialogOutcome outcome = closing == DialogCommand::Ok ? DialogOutcome::Ok : DialogOutcome::Cancel;
        EXPECT_EQ(dialog.command(closing), outcome);
        // Closed is closed: a late click changes nothing.
        EXPECT_EQ(dialog.command(closing == DialogCommand::Ok ? DialogCommand::Cancel : DialogCommand::Ok), outcome);
    }
}

TEST_F(DisplayDialogTest, ClosingWritesTheChosenModeKeepsLodAndSetsTextureHigh) {
    FakeSource source({{"Main", kFiveModes}});
    const std::string path =
        settings("VideoModeWidth=800\nVideoModeHeight=600\nVideoModeBits=16\nLOD=70\nTextureHigh=0\nCustom=kept");
    DisplayModeDialog dialog(source, path);
    ASSERT_TRUE(dialog.open());
    // Entries follow kFiveModes order, so index 3 is 800 x 600 x 32. That differs from the saved
    // 16 bits, so a real write shows up in the file.
    dialog.selectEntry(3);  // 800 x 600 x 32
    // The dialog is closed with Cancel here. The checks below show that writeSettings still stores
    // the selected entry afterwards.
    dialog.command(DialogCommand::Cancel);
    ASSERT_TRUE(dialog.writeSettings());
    const Profile written(path);
    EXPECT_EQ(written.getInt("Application Data", "VideoModeWidth", 0), 800);
    EXPECT_EQ(written.getInt("Application Data", "VideoModeHeight", 0), 600);
    EXPECT_EQ(written.getInt("Application Data", "VideoModeBits", 0), 32);
    // -9 cannot be a real index, so a missing ModeIndex key cannot pass as 3.
    EXPECT_EQ(written.getInt("Application Data", "ModeIndex", -9), 3);
    EXPECT_EQ(written.getInt("Application Data", "LOD", 0), 70);
    // The saved TextureHigh=0 comes back as 1, while LOD=70 and the unknown Custom key keep their
    // values.
    EXPECT_EQ(written.getInt("Application Data", "TextureHigh", 0), 1);
    EXPECT_EQ(written.getString("Application Data", "Custom", ""), "kept");
    EXPECT_EQ(written.getInt("Game Data", "Cars", 0), 3);

    // A first start has no keys at all: they are added, in their order.
    const std::string bare = folder_.file("bare.bin");
    // This file has no [Application Data] section at all. Ok with no selection made then writes
    // the first entry, 640 x 480 x 16 at index 0.
    test::writeFileBytes(bare, "[Game Data]\nCars=2\n");
    DisplayModeDialog first(source, bare);
    ASSERT_TRUE(first.open());
    first.command(DialogCommand::Ok);
    ASSERT_TRUE(first.writeSettings());
    // The search is for one unbroken run of text, so it also checks that the keys are written in
    // this order with these defaults.
    EXPECT_NE(test::fileBytes(bare).find("VideoModeWidth=640\nVideoModeHeight=480\nVideoModeBits=16\n"
                                         "ModeIndex=0\nLOD=0\nTextureHigh=1\n"),
              std::string::npos)
        << test::fileBytes(bare);
}

TEST_F(DisplayDialogTest, AnotherDisplayRefillsTheListForIt) {
    // The last argument makes Left, driver 0, the current display.
    FakeSource source({{"Left", kFiveModes}, {"Right", {full(1024, 768, 32), full(1280, 1024, 32)}}}, 0);
    DisplayModeDialog dialog(source, settings("VideoModeWidth=800\nVideoModeHeight=600\nVideoModeBits=16"));
    ASSERT_TRUE(dialog.open());
    EXPECT_EQ(dialog.drivers(), (std::vector<std::string>{"Left", "Right"}));
    EXPECT_EQ(dialog.chosen().text, "800 x 600 x 16 bit");
    // Switching to Right rebuilds the list: 1280 x 1024 is not 4:3, so only 1024 x 768 and the
    // window remain.
    dialog.selectDriver(1);
    EXPECT_EQ(dialog.driver(), 1);
    EXPECT_EQ(texts(dialog), (std::vector<std::string>{"1024 x 768 x 32 bit", "800 x 600 window"}));
    EXPECT_EQ(dialog.chosen().text, "1024 x 768 x 32 bit");  // nothing within 800 x 600: the first
    dialog.selectDriver(0);
    // Back on Left: its five modes plus the window entry.
    EXPECT_EQ(dialog.entries().size(), 6u);
}

TEST_F(DisplayDialogTest, NoDisplayMeansNoDialogAndManyAreCutToSixteen) {
    // With zero drivers, open() fails, so there is no dialog to show.
    FakeSource none({});
    DisplayModeDialog empty(none, settings(""));
    EXPECT_FALSE(empty.open());

    std::vector<FakeDisplay> many;
    // Twenty displays, each named with 100 copies of one letter. Only sixteen are kept, and each
    // name is cut to kMaxDriverName - 1 characters.
    for (int i = 0; i < 20; ++i) many.push_back({std::string(100, static_cast<char>('a' + i)), kFiveModes});
    FakeSource source(many, 19);  // a current display beyond the cut falls back to the first
    DisplayModeDialog dialog(source, settings(""));
    ASSERT_TRUE(dialog.open());
    EXPECT_EQ(dialog.drivers().size(), 16u);
    EXPECT_EQ(dialog.drivers()[0].size(), kMaxDriverName - 1);
    EXPECT_EQ(dialog.driver(), 0);
}

}  // namespace
}  // namespace zr
