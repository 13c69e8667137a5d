// BMFont text parsing and measuring.
#include "engine/font_file.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace zr::engine {
namespace {

// Page ids run from 0 to this value, so a font holds at most 65 page files; any larger id makes
// parseFontFile reject the whole text.
constexpr size_t kMaxPageId = 64;

// The value of key=value in a BMFont line; quotes removed.
std::string field(const std::string& line, const std::string& key) {
    // The leading space stops the key from matching the tail of a longer key that ends in the same
    // letters. The line's first word can never match, since nothing comes before it.
    const std::string needle = " " + key + "=";
    size_t at = line.find(needle);
    // A missing key gives an empty string, which intField reads as 0.
    if (at == std::string::npos) return {};
    at += needle.size();
    // A quoted value keeps its spaces, so file="a b.png" gives a b.png. Without a closing quote,
    // the value runs to the end of the line.
    if (at < line.size() && line[at] == '"') {
        const size_t end = line.find('"', at + 1);
        return line.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    }
    // An unquoted value stops at a space, a tab or the carriage return that getline leaves on a
    // CRLF line.
    const size_t end = line.find_first_of(" \t\r", at);
    return line.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// The number of key=value held to the font numbers' range (what doesn't
// start with one is 0), so sums of a few of them never overflow.
int32_t intField(const std::string& line, const std::string& key) {
    const std::string value = field(line, key);
    // strtoll reads only leading digits, so "12px" gives 12 and "" gives 0. Values beyond long
    // long saturate first and are then clamped, so 70000 becomes 65535.
    const long long number = std::strtoll(value.c_str(), nullptr, 10);
    return static_cast<int32_t>(std::clamp<long long>(number, -kMaxFontNumber, kMaxFontNumber));
}

bool startsWith(const std::string& line, const char* word) {
    const std::string prefix = std::string(word) + " ";
    // rfind from position 0 tests only for the prefix at the start. The trailing space keeps
    // "chars count=" from counting as a char line and "kernings" from counting as a kerning line.
    return line.rfind(prefix, 0) == 0;
}

}  // namespace

const Glyph* FontFile::glyph(unsigned char code) const {
    if (glyphs[code]) return &*glyphs[code];
    return glyphs['?'] ? &*glyphs['?'] : nullptr;
}

int32_t FontFile::kerning(unsigned char first, unsigned char second) const {
    const auto found = kernings.find({first, second});
    return found == kernings.end() ? 0 : found->second;
}

int32_t FontFile::textWidth(const std::string& text) const {
    int64_t width = 0;  // a long enough string of wide glyphs passes 32 bits
    for (size_t i = 0; i < text.size(); ++i) {
        const auto code = static_cast<unsigned char>(text[i]);
        if (const Glyph* g = glyph(code)) width += g->xAdvance;
        // The kerning of each adjacent pair is added even when a code has no glyph. For "AV" with
        // advances 10 and 11 and a kerning of -2, the width is 19.
        if (i + 1 < text.size()) width += kerning(code, static_cast<unsigned char>(text[i + 1]));
    }
    return static_cast<int32_t>(std::clamp<int64_t>(width, INT32_MIN, INT32_MAX));
}

std::optional<FontFile> parseFontFile(const std::string& text) {
    FontFile font;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (startsWith(line, "common")) {
            font.lineHeight = intField(line, "lineHeight");
        } else if (startsWith(line, "page")) {
            // A negative id turns into a huge size_t here, and the next check refuses it.
            const size_t id = static_cast<size_t>(intField(line, "id"));
            if (id > kMaxPageId) return std::nullopt;
            // Growing fills any skipped ids with empty names, which the check after the loop
            // rejects.
            if (font.pageFiles.size() <= id) font.pageFiles.resize(id + 1);
            font.pageFiles[id] = field(line, "file");
        } else if (startsWith(line, "char")) {
            const int32_t id = intField(line, "id");
            // Codes outside 0..255 are skipped rather than failing the parse, and a later line for
            // the same code replaces the earlier glyph.
            if (id < 0 || id > 255) continue;
            Glyph glyph{intField(line, "x"),        intField(line, "y"),       intField(line, "width"),
                        intField(line, "height"),   intField(line, "xoffset"), intField(line, "yoffset"),
                        intField(line, "xadvance"), intField(line, "page")};
            font.glyphs[static_cast<size_t>(id)] = glyph;
        } else if (startsWith(line, "kerning")) {
            // The clamped number keeps only its low 8 bits in the cast, so 321 becomes 65.
            const auto first = static_cast<unsigned char>(intField(line, "first"));
            const auto second = static_cast<unsigned char>(intField(line, "second"));
            // A repeated pair keeps the amount of its last line.
            font.kernings[{first, second}] = intField(line, "amount");
        }
    }
    // Text with no common line leaves lineHeight at 0 and is refused here.
    if (font.lineHeight <= 0 || font.pageFiles.empty()) return std::nullopt;
    for (const std::string& file : font.pageFiles) {
        if (file.empty()) return std::nullopt;  // an id skipped, or a page without a picture
    }
    for (const std::optional<Glyph>& glyph : font.glyphs) {
        // A glyph's page must index pageFiles, so a renderer can look up its picture without a
        // bounds check.
        const bool onAPage = !glyph || (glyph->page >= 0 && static_cast<size_t>(glyph->page) < font.pageFiles.size());
        if (!onAPage) return std::nullopt;
    }
    return font;
}

}  // namespace zr::engine
