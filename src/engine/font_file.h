// The text of an AngelCode BMFont file as the engine reads it: the line
// height, the page pictures by page id, the glyphs of codes 0..255 and the
// kerning pairs, with the measuring that needs nothing more. Font loads the
// pages; this part needs no renderer.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zr::engine {

// Every number of a font file is held to +-kMaxFontNumber, the range of the
// 16-bit fields the format was made for.
constexpr int32_t kMaxFontNumber = 65535;

struct Glyph {
    int32_t x = 0, y = 0, width = 0, height = 0;  // in the page, pixels, y down
    int32_t xOffset = 0, yOffset = 0, xAdvance = 0;
    int32_t page = 0;
};

struct FontFile {
    int32_t lineHeight = 0;                        // pixels, > 0
    std::vector<std::string> pageFiles;            // by page id, 1 to 65 of them, none empty
    std::array<std::optional<Glyph>, 256> glyphs;  // by code
    std::map<std::pair<unsigned char, unsigned char>, int32_t> kernings;

    // The glyph of a code, or of '?' when the font has none; null when it
    // has neither.
    const Glyph* glyph(unsigned char code) const;
    // What the pen moves between two codes beyond the first one's advance.
    int32_t kerning(unsigned char first, unsigned char second) const;
    // Sum of the advances and kernings, pixels at the font's own size,
    // held to 32 bits.
    int32_t textWidth(const std::string& text) const;
};

// Nothing when the text has no line height, no page or a page id skipped,
// or a glyph lies on a page it does not name.
std::optional<FontFile> parseFontFile(const std::string& text);

}  // namespace zr::engine
