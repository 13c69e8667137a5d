// The coaster file: the track state, the committed statistics, the world and
// block set it was built in, the car design and the blocks by name, one
// value per line. Reading checks the whole file before anything uses it:
// a file is either read cleanly or refused with a reason, so a bad file can
// never leave a half-loaded coaster behind. Numbers are read and written in
// the C locale whatever the process's locale is.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zr {

// A block line group: the piece name and the stored placement (only the
// station's is used; every other block is chained from it).
struct CoasterFileBlock {
    std::string name;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float heading = 0.0f;  // degrees about +Y
};

// The committed statistics of the last completed lap. The defaults are what
// a cleared coaster has, so a keyword the file leaves out keeps them.
struct CoasterFileStats {
    float blockCount = 0.0f;
    float length = 0.0f;    // m
    float maxSpeed = 0.0f;  // m/s
    float negativeVerticalG = 1.0f;
    float positiveVerticalG = 0.0f;
    float lateralG = 0.0f;
    float time = 0.0f;  // s
};

struct CoasterFile {
    int32_t trackState = 0;  // 0 building, 1 complete, 2 tested
    CoasterFileStats stats;
    // Absent in a file means "keep the current one".
    std::optional<std::string> world;      // a level's world path
    std::optional<std::string> blockSet;   // a block set's folder
    std::optional<int32_t> carDesign;      // the N of "leadcar" N
    std::vector<CoasterFileBlock> blocks;  // oldest (the station) first
};

// What a file may name: the levels' world paths and the block sets of the
// settings, and the designs that exist for a block set.
struct CoasterFileRules {
    std::vector<std::string> worlds;
    std::vector<std::string> blockSets;
    // The block set in use, for a file that names none.
    std::string currentBlockSet;
    // Whether car design n exists for the block set (none: any design).
    std::function<bool(const std::string& blockSet, int32_t design)> carDesignExists;
};

// The most blocks a file may hold (a long circuit is a few hundred).
constexpr size_t kMaxCoasterBlocks = 10000;
// The longest line a file may hold, without its line end.
constexpr size_t kMaxCoasterLine = 255;
// The most bytes a coaster file may have (well above kMaxCoasterBlocks).
constexpr size_t kMaxCoasterFileBytes = 4u << 20;

// The file's text, exactly as the game writes it.
std::string coasterFileText(const CoasterFile& file);

// Reads and checks a whole file. On failure returns nothing and says why in
// error (with the line number where there is one).
std::optional<CoasterFile> readCoasterFile(std::string_view text, const CoasterFileRules& rules, std::string* error);
// The same from a stream, reading at most kMaxCoasterFileBytes + 1 bytes.
std::optional<CoasterFile> readCoasterFile(std::istream& in, const CoasterFileRules& rules, std::string* error);

// The thumbnail beside a coaster file: "Loop.txt" -> "Loop grab.bmp" (the
// path cut at its last '.', which must come after the last '/').
std::string coasterThumbnailPath(const std::string& coasterPath);

}  // namespace zr
