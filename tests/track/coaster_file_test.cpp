// The coaster file's text: what the writer puts on each line, what the
// reader accepts, and that every damaged file is refused with a reason.
#include "track/coaster_file.h"

#include <gtest/gtest.h>

#include <sstream>

namespace zr {
namespace {

// Paths rules() accepts: the meadow and timber pair is used by the first test, alpine and steel by
// closedCircuit.
constexpr const char* kMeadow = "./data/levels/meadow/meadow.bsp";
constexpr const char* kAlpine = "./data/levels/alpine/alpine.bsp";
constexpr const char* kTimber = "./data/blocksets/timber";
constexpr const char* kSteel = "./data/blocksets/steel";

// Reader rules shared by every test: only the listed worlds and block sets pass, timber counts as
// the current set, and car designs 1 and 2 exist whatever the set.
CoasterFileRules rules() {
    CoasterFileRules r;
    r.worlds = {kMeadow, kAlpine};
    r.blockSets = {kTimber, kSteel};
    r.currentBlockSet = kTimber;
    r.carDesignExists = [](const std::string&, int32_t design) { return design == 1 || design == 2; };
    return r;
}

// Three blocks with the station first, a lift piece, and the closing piece last; a station or
// closing piece in the middle is refused further down.
CoasterFile closedCircuit() {
    CoasterFile file;
    file.trackState = 2;
    // Stats in written order: block count 3, length, maximum speed, negative and positive vertical
    // g, lateral g, time; length and speed are written with two decimals, 332.46 and 24.12.
    file.stats = {3.0f, 332.456f, 24.125f, -0.18f, 2.65f, 3.6f, 56.5f};
    file.world = kAlpine;
    file.blockSet = kSteel;
    file.carDesign = 2;
    // Each block is name, x, y, z and heading in degrees.
    file.blocks = {{"station1.dff", 12.5f, 3.0f, -40.25f, 90.0f},
                   {"straight/lift-straight-u1.dff", 0.0f, 0.0f, 0.0f, 90.0f},
                   {"final1.dff", 1.0f, 2.0f, 3.0f, 270.0f}};
    return file;
}

// Reads with rules(); a refusal fails the test with the reason and the text, and an empty
// CoasterFile is returned so the caller's checks still run.
CoasterFile read(const std::string& text, std::string* error = nullptr) {
    std::string why;
    auto file = readCoasterFile(text, rules(), &why);
    if (error) *error = why;
    EXPECT_TRUE(file.has_value()) << why << "\n" << text;
    return file.value_or(CoasterFile{});
}

// Fields not set keep their defaults, so the header comes out as TRACK_BUILDING with zero
// statistics except NVERTG, which defaults to 1.00.
TEST(CoasterFile, OnlyTheStationWritesBuildingACountOfOneAndFiveBlockLines) {
    CoasterFile file;
    file.stats.blockCount = 1.0f;
    file.world = kMeadow;
    file.blockSet = kTimber;
    file.carDesign = 1;
    file.blocks = {{"station1.dff", 1.5f, -2.0f, 123456.7f, 180.0f}};
    // Each keyword and each value takes its own line; the car design is one raw byte, 0x01 here,
    // and whole block numbers such as -2 and 180 are written without decimals.
    const std::string text = coasterFileText(file);
    EXPECT_EQ(text,
              "TRACK_BUILDING\nBLOCKCOUNT\n1\nLENGTH\n0.00\nMAXSPEED\n0.00\nNVERTG\n1.00\nPVERTG\n0.00\nLATG\n0.00\n"
              "TIME\n0.00\nWORLD\n./data/levels/meadow/meadow.bsp\nBLOCKS\n./data/blocksets/timber\nCAR\n\x01\n"
              "station1.dff\n1.5\n-2\n123457\n180\n");
    const CoasterFile back = read(text);
    ASSERT_EQ(back.blocks.size(), 1u);
    EXPECT_EQ(back.blocks[0].name, "station1.dff");
    EXPECT_FLOAT_EQ(back.blocks[0].z, 123457.0f);  // six significant digits, as written
    EXPECT_EQ(back.carDesign, 1);
}

TEST(CoasterFile, ClosedCircuitRoundTripsStatisticsCountNamesAndTheRawCarByte) {
    const std::string text = coasterFileText(closedCircuit());
    // 24.125 is written as 24.12 and -0.18 keeps its sign; the CAR byte is 0x02 for design 2.
    EXPECT_NE(text.find("\nBLOCKCOUNT\n3\nLENGTH\n332.46\nMAXSPEED\n24.12\nNVERTG\n-0.18\n"), std::string::npos);
    EXPECT_NE(text.find("\nCAR\n\x02\nstation1.dff\n12.5\n3\n-40.25\n90\n"), std::string::npos);
    const CoasterFile back = read(text);
    EXPECT_EQ(back.trackState, 2);
    // The read value is the rounded one that was written, not the 332.456 held before writing.
    EXPECT_FLOAT_EQ(back.stats.length, 332.46f);
    EXPECT_FLOAT_EQ(back.stats.positiveVerticalG, 2.65f);
    EXPECT_FLOAT_EQ(back.stats.time, 56.5f);
    EXPECT_EQ(back.world, kAlpine);
    EXPECT_EQ(back.blockSet, kSteel);
    EXPECT_EQ(back.carDesign, 2);
    ASSERT_EQ(back.blocks.size(), 3u);
    EXPECT_EQ(back.blocks[1].name, "straight/lift-straight-u1.dff");
    EXPECT_FLOAT_EQ(back.blocks[0].heading, 90.0f);
}

TEST(CoasterFile, WindowsLineEndsAndAMissingCarLineRead) {
    std::string text = coasterFileText(closedCircuit());
    const size_t car = text.find("CAR\n");
    text.erase(car, 6);  // "CAR", its line end, the byte and its line end
    std::string crlf;
    // Every LF becomes CR LF, so the reader has to strip the CR from every line, block names
    // included.
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const CoasterFile back = read(crlf);
    // With the CAR keyword and its byte gone, the car design is absent rather than defaulted.
    EXPECT_FALSE(back.carDesign.has_value());
    ASSERT_EQ(back.blocks.size(), 3u);
    EXPECT_EQ(back.blocks[0].name, "station1.dff");
    EXPECT_EQ(back.blocks[2].name, "final1.dff");
}

TEST(CoasterFile, MissingKeywordsKeepTheClearedValues) {
    // A bare TRACK header gives track state 1; only LENGTH is given, so every other statistic and
    // field keeps the value the reader clears it to: NVERTG 1, and no world, set or car.
    const CoasterFile back = read("TRACK\nLENGTH\n12.00\nstation1.dff\n0\n0\n0\n0\n");
    EXPECT_EQ(back.trackState, 1);
    EXPECT_FLOAT_EQ(back.stats.length, 12.0f);
    EXPECT_FLOAT_EQ(back.stats.negativeVerticalG, 1.0f);
    EXPECT_FALSE(back.world || back.blockSet || back.carDesign);
    EXPECT_EQ(back.blocks.size(), 1u);
    // A header with no blocks still reads, with an empty block list.
    EXPECT_TRUE(read("TRACK_BUILDING\n").blocks.empty());
}

TEST(CoasterFile, EveryDamagedFileIsRefusedWithAReason) {
    const std::string good = coasterFileText(closedCircuit());
    // Swaps the first occurrence of from in the good text, so each case damages one field;
    // "\n12.5\n" is the station's x.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // The cases cover the header, number parsing and ranges, the path checks on WORLD and BLOCKS,
    // the car byte, line length, and where the station and closing piece may stand.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"not a coaster", "Hello\nworld\n"},
        {"overlong line", replaced("final1.dff", std::string(300, 'x'))},
        {"letters for a number", replaced("\n12.5\n", "\ntwelve\n")},
        {"number with trailing junk", replaced("\n12.5\n", "\n12.5m\n")},
        {"NaN", replaced("\n12.5\n", "\nnan\n")},
        {"infinity", replaced("332.46", "inf")},
        {"huge number", replaced("\n12.5\n", "\n1e300\n")},
        {"number that rounds past the limit as a float", replaced("332.46", "1e30")},
        {"a billion blocks counted", replaced("BLOCKCOUNT\n3\n", "BLOCKCOUNT\n1000000000\n")},
        {"world outside the levels", replaced(kAlpine, "/etc/passwd")},
        {"world by a relative trick", replaced(kAlpine, "./data/levels/alpine/../../../x.bsp")},
        {"empty BLOCKS", replaced(kSteel, "")},
        {"block set by substring", replaced(kSteel, "steel")},
        {"car design that does not exist", replaced("CAR\n\x02", "CAR\n\x07")},
        {"car design as digits", replaced("CAR\n\x02", "CAR\n12")},
        {"station in the middle", replaced("straight/lift-straight-u1.dff", "station1.dff")},
        {"closing piece in the middle", replaced("straight/lift-straight-u1.dff", "final1.dff")},
        {"empty block name in the middle", replaced("straight/lift-straight-u1.dff", "")},
    };
    // Each refusal must also fill the error text, so no damaged file is turned away without a
    // reason.
    for (const auto& [what, text] : cases) {
        std::string error;
        EXPECT_FALSE(readCoasterFile(text, rules(), &error).has_value()) << what;
        EXPECT_FALSE(error.empty()) << what;
    }
}

TEST(CoasterFile, TruncatedAtAnyLineIsRefusedOrReadsOnlyWholeBlocks) {
    const std::string good = coasterFileText(closedCircuit());
    // Cut after every line end but the last: a cut inside the header or a
    // block's numbers is refused; a cut after a whole block reads the blocks
    // before it.
    for (size_t end = good.find('\n'); end + 1 < good.size(); end = good.find('\n', end + 1)) {
        // cut keeps every byte up to and including this line end; the loop stops before the final
        // one, so the whole file is never read here.
        const std::string cut = good.substr(0, end + 1);
        std::string error;
        const auto file = readCoasterFile(cut, rules(), &error);
        // A refused cut is allowed; a cut that reads must have lost at least the last block and
        // hold no block without a name.
        if (!file) continue;
        EXPECT_LT(file->blocks.size(), 3u) << cut;
        for (const CoasterFileBlock& block : file->blocks) EXPECT_FALSE(block.name.empty());
    }
    // A cut inside a number's line ends the file early but still reads as a
    // number; a cut inside the header words is not a coaster.
    EXPECT_FALSE(readCoasterFile(good.substr(0, 7), rules(), nullptr).has_value());
}

TEST(CoasterFile, TooManyBlocksAndTooManyBytesAreRefused) {
    std::string text = "TRACK_BUILDING\n";
    // The loop runs kMaxCoasterBlocks + 1 times, one block over the limit, each block a name and
    // four zeros.
    for (size_t i = 0; i <= kMaxCoasterBlocks; ++i) text += "straight1.dff\n0\n0\n0\n0\n";
    std::string error;
    EXPECT_FALSE(readCoasterFile(text, rules(), &error).has_value());
    EXPECT_NE(error.find("more blocks"), std::string::npos) << error;
    // The stream form of readCoasterFile gets the header plus kMaxCoasterFileBytes newlines, over
    // the byte limit, so it is refused by size alone.
    std::istringstream huge("TRACK_BUILDING\n" + std::string(kMaxCoasterFileBytes, '\n'));
    EXPECT_FALSE(readCoasterFile(huge, rules(), &error).has_value());
}

// coasterThumbnailPath drops the extension after the last dot of the file name and appends "
// grab.bmp"; a dot in a folder name is left alone, and a name without an extension just gains the
// suffix.
TEST(CoasterFile, ThumbnailNameCutsAtTheLastDotOfTheFileOnly) {
    EXPECT_EQ(coasterThumbnailPath("./data/maps/Loop.txt"), "./data/maps/Loop grab.bmp");
    EXPECT_EQ(coasterThumbnailPath("./data/maps/my.folder/Loop"), "./data/maps/my.folder/Loop grab.bmp");
    EXPECT_EQ(coasterThumbnailPath("a.b.txt"), "a.b grab.bmp");
}

}  // namespace
}  // namespace zr
