// Writing and reading coaster files. The reader takes the file line by
// line (a '\r' before the line end is dropped, so files from Windows read
// the same), with every line bounded, every number finite and every name
// checked against the rules; the first fault ends the read.
#include "track/coaster_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <istream>
#include <iterator>

namespace zr {
namespace {

// Indexed by track state: 0 building, 1 complete, 2 tested. The reader stores the matching index
// and the writer clamps the state into this range before using it.
constexpr const char* kStateWords[] = {"TRACK_BUILDING", "TRACK", "TRACK_TESTED"};
// Far beyond any coaster, well inside a float.
constexpr float kMaxNumber = 1e29f;

// The stream's default output of a number: six significant digits.
void appendGeneral(std::string& out, float value) {
    // Six significant digits with an exponent always fit in 32 characters.
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::general, 6);
    // 123.456789 is written as "123.457", and 0.0000123 as "1.23e-05".
    out.append(buffer, result.ptr);
    out += '\n';
}

void appendFixed(std::string& out, float value, int decimals) {
    // A float's largest value has 39 integer digits, so 64 characters hold any finite value with
    // sign, point and decimals.
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::fixed, decimals);
    // With two decimals, 3.14159 becomes "3.14"; with none, 12.6 becomes "13".
    out.append(buffer, result.ptr);
    out += '\n';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The lines of a text, each without its line end.
class LineReader {
public:
    explicit LineReader(std::string_view text) : text_(text) {}

    // The next line, or nothing at the end of the text.
    std::optional<std::string_view> next() {
        // pos_ can pass the size by one after the last line, so ">=" is needed here.
        if (pos_ >= text_.size()) return std::nullopt;
        // With no further '\n' the line runs to the end of the text. For "a\nb\n" this yields "a"
        // then "b" and then nothing: no empty line is made up after the final line end.
        const size_t end = std::min(text_.find('\n', pos_), text_.size());
        std::string_view line = text_.substr(pos_, end - pos_);
        pos_ = end + 1;
        ++number_;
        // Removes only one '\r', the one a CRLF line end leaves behind.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return line;
    }
    // Only empty lines are left.
    bool atEnd() const {
        // Clamped because pos_ is size + 1 once a line without a line end has been taken.
        return std::all_of(text_.begin() + static_cast<std::ptrdiff_t>(std::min(pos_, text_.size())), text_.end(),
                           [](char c) { return c == '\n' || isBlank(c); });
    }
    int number() const { return number_; }

private:
    std::string_view text_;
    size_t pos_ = 0;
    int number_ = 0;
};

// One read: the lines, the rules and the first fault.
class Reader {
public:
    Reader(std::string_view text, const CoasterFileRules& rules) : lines_(text), rules_(rules) {}

    std::optional<CoasterFile> read();
    const std::string& error() const { return error_; }

private:
    bool fail(const std::string& why) {
        // Only the first fault is kept, with the number of the line last taken. Returning false
        // lets callers write "return fail(...)".
        if (error_.empty()) error_ = "line " + std::to_string(lines_.number()) + ": " + why;
        return false;
    }
    // The next line, which must exist and be within bounds.
    bool line(std::string_view* out, const char* what);
    bool number(float* out, const char* what);
    bool state(CoasterFile& file);
    bool statistics(CoasterFile& file);
    // A keyword's value, which must be one of the allowed (exactly).
    bool namedValue(const char* keyword, const std::vector<std::string>& allowed, const char* what,
                    std::optional<std::string>* out);
    bool carDesign(CoasterFile& file);
    bool blocks(CoasterFile& file);
    bool checkBlockOrder(const CoasterFile& file);

    LineReader lines_;
    const CoasterFileRules& rules_;
    std::string error_;
    // The word read ahead: the keyword being looked for, or a block name.
    std::optional<std::string_view> word_;
};

bool Reader::line(std::string_view* out, const char* what) {
    const auto next = lines_.next();
    if (!next) return fail(std::string("the file ends before ") + what);
    // A too-long line is refused before anything looks at it.
    if (next->size() > kMaxCoasterLine) return fail("a line longer than 255 characters");
    *out = *next;
    return true;
}

bool Reader::number(float* out, const char* what) {
    std::string_view text;
    if (!line(&text, what)) return false;
    // from_chars neither skips white space nor takes a leading '+', so both are removed first.
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole remaining text must be the number: "12abc" stops early and is refused.
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return fail(std::string("not a number: ") + what);
    }
    // Checked as the float it is kept as, so whatever is read can be
    // written and read back.
    const auto kept = static_cast<float>(value);
    // from_chars accepts "inf" and "nan", so finiteness is checked here. A value like 1e39 is
    // finite as a double but becomes infinite as a float, and that is refused too.
    if (!std::isfinite(value) || !std::isfinite(kept) || std::fabs(kept) > kMaxNumber) {
        return fail(std::string("not a finite number: ") + what);
    }
    *out = kept;
    return true;
}

bool Reader::state(CoasterFile& file) {
    std::string_view first;
    if (!line(&first, "its state")) return false;
    first = trimmed(first);
    // The index of the matched word is the state, in the same order the writer uses.
    for (int32_t s = 0; s < 3; ++s) {
        if (first == kStateWords[s]) {
            file.trackState = s;
            return true;
        }
    }
    return fail("not a coaster file");
}

bool Reader::statistics(CoasterFile& file) {
    struct Entry {
        const char* keyword;
        float CoasterFileStats::*field;
    };
    static constexpr Entry kEntries[] = {{"BLOCKCOUNT", &CoasterFileStats::blockCount},
                                         {"LENGTH", &CoasterFileStats::length},
                                         {"MAXSPEED", &CoasterFileStats::maxSpeed},
                                         {"NVERTG", &CoasterFileStats::negativeVerticalG},
                                         {"PVERTG", &CoasterFileStats::positiveVerticalG},
                                         {"LATG", &CoasterFileStats::lateralG},
                                         {"TIME", &CoasterFileStats::time}};
    // Each is optional, in this order only.
    for (const Entry& entry : kEntries) {
        // A keyword out of this order is not read as a statistic. It stays in word_ for the steps
        // that follow.
        if (!word_ || trimmed(*word_) != entry.keyword) continue;
        if (!number(&(file.stats.*entry.field), entry.keyword)) return false;
        // This may be nothing at the end of the text; every later step checks word_ before using
        // it.
        word_ = lines_.next();
    }
    // Checked even when BLOCKCOUNT is absent, where the default 0 passes.
    if (file.stats.blockCount < 0.0f || file.stats.blockCount > static_cast<float>(kMaxCoasterBlocks)) {
        return fail("a block count out of range");
    }
    return true;
}

bool Reader::namedValue(const char* keyword, const std::vector<std::string>& allowed, const char* what,
                        std::optional<std::string>* out) {
    // An absent keyword leaves out unset, which means the current one is kept.
    if (!word_ || trimmed(*word_) != keyword) return true;
    std::string_view value;
    if (!line(&value, what)) return false;
    // The value is compared untrimmed, so " forest" does not match "forest".
    if (std::find(allowed.begin(), allowed.end(), value) == allowed.end()) {
        return fail(std::string(what) + " that the settings do not list");
    }
    *out = std::string(value);
    word_ = lines_.next();
    return true;
}

bool Reader::carDesign(CoasterFile& file) {
    if (!word_ || trimmed(*word_) != "CAR") return true;
    std::string_view value;
    if (!line(&value, "the car design")) return false;
    // One raw byte; white space cannot stand there (a reader skips it).
    if (value.size() != 1 || value[0] == 0 || isBlank(value[0])) return fail("not a car design");
    // The byte is taken unsigned, so designs run from 1 to 255; 0 was refused above.
    const int32_t design = static_cast<unsigned char>(value[0]);
    // The design is checked against the block set the file names, or against the one in use if it
    // names none.
    const std::string set = file.blockSet ? *file.blockSet : rules_.currentBlockSet;
    // An empty carDesignExists lets any design through.
    if (rules_.carDesignExists && !rules_.carDesignExists(set, design)) return fail("a car design that does not exist");
    file.carDesign = design;
    word_ = lines_.next();
    return true;
}

bool Reader::blocks(CoasterFile& file) {
    while (word_) {
        // word_ came from next(), not line(), so its length has not been checked yet.
        if (word_->size() > kMaxCoasterLine) return fail("a line longer than 255 characters");
        const std::string_view name = trimmed(*word_);
        if (name.empty()) {
            // A blank line is allowed only if nothing but blank lines follows it, which lets a
            // file end with blank lines.
            if (lines_.atEnd()) break;
            return fail("an empty block name");
        }
        if (file.blocks.size() >= kMaxCoasterBlocks) return fail("more blocks than a coaster can hold");
        CoasterFileBlock block;
        block.name = std::string(name);
        // Each name is followed by four number lines; a file that ends partway through a block is
        // refused.
        if (!number(&block.x, "a block's x") || !number(&block.y, "a block's y") || !number(&block.z, "a block's z") ||
            !number(&block.heading, "a block's heading")) {
            return false;
        }
        file.blocks.push_back(std::move(block));
        word_ = lines_.next();
    }
    return checkBlockOrder(file);
}

// The station only opens a track and the closing piece only ends one.
bool Reader::checkBlockOrder(const CoasterFile& file) {
    for (size_t i = 0; i < file.blocks.size(); ++i) {
        const std::string& name = file.blocks[i].name;
        // Matches by substring. For blocks ["station1a", "loop", "final1b"] every check passes; a
        // "station1" name at index 2 fails.
        if (i != 0 && name.find("station1") != std::string::npos) return fail("a station that is not the first block");
        if (i + 1 != file.blocks.size() && name.find("final1") != std::string::npos) {
            return fail("a closing piece that is not the last block");
        }
    }
    return true;
}

std::optional<CoasterFile> Reader::read() {
    CoasterFile file;
    if (!state(file)) return std::nullopt;
    // The first word after the state line is read ahead for the optional statistics keywords.
    word_ = lines_.next();
    // The steps follow the file's order. The first failure stops the chain, so no half-read file
    // is returned.
    if (!statistics(file) || !namedValue("WORLD", rules_.worlds, "a world", &file.world) ||
        !namedValue("BLOCKS", rules_.blockSets, "a block set", &file.blockSet) || !carDesign(file) || !blocks(file)) {
        return std::nullopt;
    }
    return file;
}

}  // namespace

std::string coasterFileText(const CoasterFile& file) {
    std::string out;
    // The reserve is only an estimate; the string grows as needed.
    out.reserve(256 + file.blocks.size() * 48);
    out += kStateWords[std::clamp(file.trackState, 0, 2)];
    out += "\nBLOCKCOUNT\n";
    // The block count is written without decimals and every other statistic with two.
    appendFixed(out, file.stats.blockCount, 0);
    const std::pair<const char*, float> fixed[] = {{"LENGTH\n", file.stats.length},
                                                   {"MAXSPEED\n", file.stats.maxSpeed},
                                                   {"NVERTG\n", file.stats.negativeVerticalG},
                                                   {"PVERTG\n", file.stats.positiveVerticalG},
                                                   {"LATG\n", file.stats.lateralG},
                                                   {"TIME\n", file.stats.time}};
    for (const auto& [keyword, value] : fixed) {
        out += keyword;
        appendFixed(out, value, 2);
    }
    out += "WORLD\n" + file.world.value_or("") + "\nBLOCKS\n" + file.blockSet.value_or("") + "\nCAR\n";
    // The design is written as one raw byte, which is the form carDesign reads back; with none
    // set, 1 is written.
    out += static_cast<char>(file.carDesign.value_or(1));
    out += '\n';
    for (const CoasterFileBlock& block : file.blocks) {
        out += block.name;
        out += '\n';
        for (float value : {block.x, block.y, block.z, block.heading}) appendGeneral(out, value);
    }
    return out;
}

std::optional<CoasterFile> readCoasterFile(std::string_view text, const CoasterFileRules& rules, std::string* error) {
    if (text.size() > kMaxCoasterFileBytes) {
        if (error) *error = "the file is too large to be a coaster";
        return std::nullopt;
    }
    Reader reader(text, rules);
    std::optional<CoasterFile> file = reader.read();
    if (!file && error) *error = reader.error();
    return file;
}

std::optional<CoasterFile> readCoasterFile(std::istream& in, const CoasterFileRules& rules, std::string* error) {
    std::string text;
    char buffer[16384];
    // Reading stops once the text passes the limit, so the text overload can refuse it by size.
    while (text.size() <= kMaxCoasterFileBytes && in.read(buffer, sizeof buffer).gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
    }
    return readCoasterFile(text, rules, error);
}

std::string coasterThumbnailPath(const std::string& coasterPath) {
    const size_t dot = coasterPath.find_last_of('.');
    const size_t slash = coasterPath.find_last_of('/');
    // The dot must come after the last '/': "maps.v2/Loop" has no extension and becomes
    // "maps.v2/Loop grab.bmp".
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? coasterPath.substr(0, dot) : coasterPath) + " grab.bmp";
}

}  // namespace zr
