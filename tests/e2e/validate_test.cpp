// End-to-end: `zephyrail validate` on files that cannot be ridden. A file
// that is not a coaster and one that is not there are "invalid" with the
// reason and exit code 2, an open track runs off (or into something) with
// exit code 1, and each file keeps its own line in order.
#include "../support/temp_folder.h"
#include "game_run.h"
#include "track/coaster_file.h"

namespace zr {
namespace {

using nlohmann::json;

class ValidateRun : public test::GameRun {};

std::vector<json> jsonLines(const std::string& output) {
    std::vector<json> lines;
    size_t start = 0;
    while (start < output.size()) {
        const size_t end = output.find('\n', start);
        const std::string line = output.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line[0] == '{') lines.push_back(json::parse(line));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

TEST_F(ValidateRun, UnusableFilesAreInvalidWithExitTwoAndAnOpenTrackFailsWithOne) {
    CoasterFile open;
    open.world = "./data/levels/meadow/meadow.bsp";
    open.blockSet = "./data/blocksets/timber";
    open.carDesign = 1;
    open.blocks = {{"./data/blocksets/timber/station1.dff", 0.0f, 0.0f, 0.0f, 0.0f}};
    test::writeFileBytes(file("open.txt"), coasterFileText(open));
    test::writeFileBytes(file("garbage.txt"), "TRACK_TESTED\nBLOCKCOUNT\nmany\n");

    const test::RunResult alone = runWith("validate open.txt");
    EXPECT_EQ(alone.exitCode, 1) << alone.output;
    const std::vector<json> one = jsonLines(alone.output);
    ASSERT_EQ(one.size(), 1u) << alone.output;
    EXPECT_TRUE(one[0]["outcome"] == "ran off" || one[0]["outcome"] == "collided") << one[0].dump();
    EXPECT_EQ(one[0]["blocks"], 1);
    EXPECT_EQ(one[0]["endBlock"], 0);

    const test::RunResult mixed = runWith("validate garbage.txt open.txt missing.txt");
    EXPECT_EQ(mixed.exitCode, 2) << mixed.output;
    const std::vector<json> three = jsonLines(mixed.output);
    ASSERT_EQ(three.size(), 3u) << mixed.output;
    EXPECT_EQ(three[0]["file"], "garbage.txt");
    EXPECT_EQ(three[0]["outcome"], "invalid");
    EXPECT_FALSE(three[0]["reason"].get<std::string>().empty());
    EXPECT_EQ(three[1]["outcome"], one[0]["outcome"]);
    EXPECT_EQ(three[2]["file"], "missing.txt");
    EXPECT_EQ(three[2]["outcome"], "invalid");

    const test::RunResult usage = runWith("validate");
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_NE(usage.output.find("validate needs one or more coaster files"), std::string::npos) << usage.output;
}

}  // namespace
}  // namespace zr
