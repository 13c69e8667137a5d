// Fuzzes the BMFont text reader and the measuring that uses what it read.
// Any text may be refused, but none may crash it; a font it accepts has a
// line height, named pages, glyphs on them and numbers in the font range,
// and measures every string as the sum of its advances and kernings, held
// to 32 bits. A broken rule stops the run with the rule's name.
//
// Seeds: the generated fonts of data/images/fonts; regression-* are inputs
// that once broke the reader, replayed by every run.
#include "engine/font_file.h"
#include "fuzz_check.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using zr::engine::FontFile;

using zr::fuzz::check;

void checkFont(const FontFile& font) {
    check(font.lineHeight > 0, "a line height");
    check(!font.pageFiles.empty() && font.pageFiles.size() <= 65, "1 to 65 pages");
    for (const std::string& file : font.pageFiles) check(!file.empty(), "every page named");
    const auto small = [](int32_t v) { return v >= -zr::engine::kMaxFontNumber && v <= zr::engine::kMaxFontNumber; };
    check(small(font.lineHeight), "numbers within the font range");
    for (const auto& g : font.glyphs) {
        if (!g) continue;
        check(g->page >= 0 && static_cast<size_t>(g->page) < font.pageFiles.size(), "glyphs on the pages");
        for (int32_t v : {g->x, g->y, g->width, g->height, g->xOffset, g->yOffset, g->xAdvance}) {
            check(small(v), "numbers within the font range");
        }
    }
    for (const auto& [pair, amount] : font.kernings) check(small(amount), "numbers within the font range");
}

// Measures text with the glyphs and kernings in 64 bits.
int64_t wideWidth(const FontFile& font, const std::string& text) {
    int64_t width = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto code = static_cast<unsigned char>(text[i]);
        if (const auto* g = font.glyph(code)) width += g->xAdvance;
        if (i + 1 < text.size()) width += font.kerning(code, static_cast<unsigned char>(text[i + 1]));
    }
    return width;
}

void checkWidths(const FontFile& font, const std::string& input) {
    std::string every;
    for (int code = 0; code < 256; ++code) every += static_cast<char>(code);
    for (const std::string& text : {every, input.substr(0, 1024)}) {
        const int64_t wide = std::clamp<int64_t>(wideWidth(font, text), INT32_MIN, INT32_MAX);
        check(font.textWidth(text) == wide, "a width of the advances and kernings");
    }
    // A line of the widest glyph, long enough to pass 32 bits when that is
    // as wide as a font may say.
    const zr::engine::Glyph* widest = nullptr;
    unsigned char code = 0;
    for (int c = 0; c < 256; ++c) {
        const auto& g = font.glyphs[static_cast<size_t>(c)];
        if (g && (!widest || std::abs(g->xAdvance) > std::abs(widest->xAdvance))) {
            widest = &*g;
            code = static_cast<unsigned char>(c);
        }
    }
    if (!widest) return;
    constexpr int64_t kLength = 40000;
    const int64_t wide = kLength * widest->xAdvance + (kLength - 1) * font.kerning(code, code);
    check(font.textWidth(std::string(kLength, static_cast<char>(code))) ==
              std::clamp<int64_t>(wide, INT32_MIN, INT32_MAX),
          "a long width held to 32 bits");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto font = zr::engine::parseFontFile(text);
    if (!font) return 0;
    checkFont(*font);
    checkWidths(*font, text);
    return 0;
}
