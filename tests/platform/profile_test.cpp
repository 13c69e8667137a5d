// The INI reader and writer with the classic profile rules.
#include "platform/file_system.h"
#include "platform/profile.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

TEST(Profile, IntegersTakeLeadingDigitsWithSign) {
    struct Case {
        const char* text;
        int32_t value;
    };
    // Leading spaces are skipped, digits are read up to the first non-digit, and no digits at all
    // gives 0. 4294967297 is 2^32 + 1, and the expected 1 is that value wrapped to 32 bits.
    const Case cases[] = {{"42", 42}, {"-7", -7}, {"+3", 3}, {"12abc", 12}, {"abc", 0},
                          {"  9", 9}, {"", 0},    {"4294967297", 1}};
    for (const Case& c : cases) EXPECT_EQ(parseProfileInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(Profile, LookupsAreCaseInsensitiveWithDefaults) {
    Profile profile;
    // Mixes \r\n and \n line ends, spaces around key and value, and a quoted value. The Cars key
    // in [Other] must not leak into [Game Data].
    profile.loadText("; comment\n[Game Data]\r\ncars = 3 \nLevel=\"./a/b\"\n[Other]\nCars=9\n");
    EXPECT_EQ(profile.getInt("game data", "CARS", 0), 3);
    EXPECT_EQ(profile.getString("Game Data", "level", ""), "./a/b");
    EXPECT_EQ(profile.getInt("Game Data", "Missing", 17), 17);
    EXPECT_EQ(profile.getString("Nowhere", "Cars", "x"), "x");
}

TEST(Profile, StringsAreCutTo255Characters) {
    Profile profile;
    profile.loadText("[S]\nK=" + std::string(300, 'x') + "\n");
    // 300 characters are loaded and 255 come back.
    EXPECT_EQ(profile.getString("S", "K", "").size(), 255u);
}

TEST(Profile, WritingKeepsEveryOtherLine) {
    Profile profile;
    profile.loadText("[Application Data]\nVideoModeWidth=640\nCustom=keep me\n\n[Game Data]\nCars=3\n");
    // The existing key is replaced in place. A new key goes after the section's last key but
    // before its blank line. A new section is added at the end, after a blank line.
    profile.set("application data", "VideoModeWidth", "1024");
    profile.set("Application Data", "TextureHigh", "1");
    profile.set("New", "Key", "v");
    EXPECT_EQ(profile.text(),
              "[Application Data]\nVideoModeWidth=1024\nCustom=keep me\nTextureHigh=1\n\n"
              "[Game Data]\nCars=3\n\n[New]\nKey=v\n");
}

// From a fuzz run: a file of two carriage returns lost one on each load
// and save, so the game's own file changed every time it was written.
TEST(Profile, LinesLoseEveryCarriageReturnBeforeTheirEnd) {
    struct Case {
        const char* text;
        const char* lines;
    };
    // A lone "\r\r" becomes one empty line. A carriage return inside a line, as in a\rb, stays,
    // because only those right before the line's end are dropped.
    const Case cases[] = {{"\r\r", "\n"}, {"[S]\r\r\nK=v\r\r\r\n", "[S]\nK=v\n"}, {"a\rb\r\n", "a\rb\n"}};
    for (const Case& c : cases) {
        Profile profile;
        profile.loadText(c.text);
        EXPECT_EQ(profile.text(), c.lines);
        Profile again;
        again.loadText(profile.text());
        // Loading what was written must give back the same text, so repeated saves no longer
        // change the file.
        EXPECT_EQ(again.text(), profile.text()) << "the written text reads the same";
    }
}

TEST(FileSystem, WildcardsMatchCaseInsensitively) {
    // Matches are anchored at both ends. So "3*.*" rejects "13 select.png", and "*.txt" rejects a
    // name that only contains ".txt".
    EXPECT_TRUE(fs::wildcardMatch("3*.*", "3 select.png"));
    EXPECT_TRUE(fs::wildcardMatch("*.TXT", "coaster.txt"));
    EXPECT_TRUE(fs::wildcardMatch("a?c", "abc"));
    EXPECT_FALSE(fs::wildcardMatch("3*.*", "13 select.png"));
    EXPECT_FALSE(fs::wildcardMatch("*.txt", "coaster.txt.bak"));
}

}  // namespace
}  // namespace zr
