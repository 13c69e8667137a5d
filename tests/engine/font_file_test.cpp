// BMFont text files: what a font must say, and measuring with numbers at
// the edges.
#include "engine/font_file.h"

#include <gtest/gtest.h>

#include <climits>

namespace zr::engine {
namespace {

constexpr const char* kHeader = "common lineHeight=17 base=13\npage id=0 file=\"tooltip_0.png\"\n";

TEST(FontFile, GlyphsKerningsAndTheQuestionMarkStandIn) {
    const auto font = parseFontFile(std::string(kHeader) +
                                    "char id=65 x=1 y=2 width=7 height=9 xoffset=0 yoffset=4 xadvance=8 page=0\n"
                                    "char id=63 xadvance=5 page=0\n"
                                    "kerning first=65 second=65 amount=-2\n");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->lineHeight, 17);
    EXPECT_EQ(font->pageFiles, std::vector<std::string>{"tooltip_0.png"});
    EXPECT_EQ(font->glyph('A')->width, 7);
    EXPECT_EQ(font->glyph('z'), font->glyph('?'));
    EXPECT_EQ(font->textWidth("AA"), 8 + 8 - 2);
    EXPECT_EQ(font->textWidth("Az"), 8 + 5);
}

TEST(FontFile, FontsWithoutWhatTheyNeedAreRefused) {
    const char* const texts[] = {
        "page id=0 file=\"a.png\"\n",                                           // no line height
        "common lineHeight=17\n",                                               // no page
        "common lineHeight=17\npage id=65 file=\"a.png\"\n",                    // a page id past 64
        "common lineHeight=17\npage id=1 file=\"a.png\"\n",                     // page 0 skipped
        "common lineHeight=17\npage id=0 file=\"\"\n",                          // a page without a picture
        "common lineHeight=17\npage id=0 file=\"a.png\"\nchar id=65 page=1\n",  // a glyph on no page
    };
    for (const char* text : texts) EXPECT_FALSE(parseFontFile(text)) << text;
}

// From a fuzz run: an advance of 99999999999 (read by atoi, past int) and
// the sum of a few such advances overflowed. Numbers are held to the
// font range, and a width to 32 bits.
TEST(FontFile, HugeNumbersAreHeldToTheFontRangeAndWidthsTo32Bits) {
    const auto font = parseFontFile(std::string(kHeader) +
                                    "char id=63 x=223 y=1 width=6 height=9 xoffset=0 yoffset=4 xadvance=99999999999 "
                                    "page=0 chnl=15\n"
                                    "char id=45 xadvance=-99999999999 page=0\n");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->glyph('?')->xAdvance, kMaxFontNumber);
    EXPECT_EQ(font->glyph('-')->xAdvance, -kMaxFontNumber);
    EXPECT_EQ(font->textWidth("??"), 2 * kMaxFontNumber);
    EXPECT_EQ(font->textWidth(std::string(40000, '?')), INT32_MAX);
    EXPECT_EQ(font->textWidth(std::string(40000, '-')), INT32_MIN);
}

}  // namespace
}  // namespace zr::engine
