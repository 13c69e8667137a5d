// Fuzzes the coaster file reader with the rules the game plays by. Any
// input may be refused, but none may crash it, and a file it accepts must
// hold only what a coaster can have and survive being written and read
// again unchanged. A broken rule stops the run with the rule's name.
#include "fuzz_check.h"
#include "track/coaster_file.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using zr::CoasterFile;
using zr::CoasterFileRules;

const CoasterFileRules& gameRules() {
    static const CoasterFileRules rules = [] {
        CoasterFileRules r;
        for (const char* level : {"meadow", "canyon", "alpine", "harbour", "nightfall"}) {
            r.worlds.push_back(std::string("./data/levels/") + level + "/" + level + ".bsp");
        }
        for (const char* set : {"timber", "inverter", "steel", "oakwood", "hyper"}) {
            r.blockSets.push_back(std::string("./data/blocksets/") + set);
        }
        r.currentBlockSet = r.blockSets.front();
        r.carDesignExists = [](const std::string&, int32_t design) { return design == 1; };
        return r;
    }();
    return rules;
}

using zr::fuzz::check;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

bool named(const std::vector<std::string>& names, const std::optional<std::string>& name) {
    if (!name) return true;
    for (const std::string& n : names) {
        if (n == *name) return true;
    }
    return false;
}

// What the reader promises about a file it accepted.
void checkContents(const CoasterFile& file) {
    const CoasterFileRules& rules = gameRules();
    check(file.trackState >= 0 && file.trackState <= 2, "a track state of 0, 1 or 2");
    const zr::CoasterFileStats& s = file.stats;
    for (float v : {s.blockCount, s.length, s.maxSpeed, s.negativeVerticalG, s.positiveVerticalG, s.lateralG, s.time}) {
        check(std::isfinite(v), "finite statistics");
    }
    check(s.blockCount >= 0.0f && s.blockCount <= static_cast<float>(zr::kMaxCoasterBlocks), "a block count in range");
    check(named(rules.worlds, file.world), "a world from the levels");
    check(named(rules.blockSets, file.blockSet), "a block set from the settings");
    check(!file.carDesign || *file.carDesign == 1, "a car design that exists");
    check(file.blocks.size() <= zr::kMaxCoasterBlocks, "at most kMaxCoasterBlocks blocks");
    for (size_t i = 0; i < file.blocks.size(); ++i) {
        const zr::CoasterFileBlock& block = file.blocks[i];
        check(!block.name.empty() && block.name.size() <= zr::kMaxCoasterLine, "a block name of 1 to 255 characters");
        check(!isBlank(block.name.front()) && !isBlank(block.name.back()), "a block name without blanks around it");
        check(block.name.find('\n') == std::string::npos, "a block name of one line");
        check(i == 0 || block.name.find("station1") == std::string::npos, "the station first only");
        check(i + 1 == file.blocks.size() || block.name.find("final1") == std::string::npos,
              "the closing piece last only");
        for (float v : {block.x, block.y, block.z, block.heading}) check(std::isfinite(v), "finite block numbers");
    }
}

std::string withWindowsLineEnds(const std::string& text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// The game saves a loaded coaster with the world and block set in use; a
// file that named neither is saved with the first level and current set.
void checkRewrite(CoasterFile file) {
    const CoasterFileRules& rules = gameRules();
    if (!file.world) file.world = rules.worlds.front();
    if (!file.blockSet) file.blockSet = rules.currentBlockSet;
    const std::string text = zr::coasterFileText(file);
    std::string error;
    const auto again = zr::readCoasterFile(text, rules, &error);
    if (!again) std::fprintf(stderr, "coaster_file_fuzz: the written file is refused: %s\n", error.c_str());
    check(again.has_value(), "a written file reads again");
    check(again->trackState == file.trackState, "the state kept");
    check(again->world == file.world && again->blockSet == file.blockSet, "the world and block set kept");
    check(again->carDesign == file.carDesign.value_or(1), "the car design kept");
    check(again->blocks.size() == file.blocks.size(), "the block count kept");
    for (size_t i = 0; i < file.blocks.size(); ++i) check(again->blocks[i].name == file.blocks[i].name, "names kept");
    // Numbers are written shorter than a float holds, so the first writing
    // may round them; from then on the text must not change.
    check(zr::coasterFileText(*again) == text, "a second writing the same as the first");
    const auto crlf = zr::readCoasterFile(withWindowsLineEnds(text), rules, nullptr);
    check(crlf.has_value() && zr::coasterFileText(*crlf) == text, "Windows line ends read the same");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto file = zr::readCoasterFile(text, gameRules(), &error);
    check(file.has_value() || !error.empty(), "a refusal with a reason");

    // The stream reader must agree with the text reader.
    std::istringstream stream{std::string(text)};
    std::string streamError;
    const auto fromStream = zr::readCoasterFile(stream, gameRules(), &streamError);
    check(fromStream.has_value() == file.has_value() && streamError == error, "the stream reader agrees");

    if (!file) return 0;
    checkContents(*file);
    check(zr::coasterFileText(*fromStream) == zr::coasterFileText(*file), "the stream reader reads the same");
    checkRewrite(*file);
    return 0;
}
