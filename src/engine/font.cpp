// Fonts with their pages loaded, and glyph drawing.
#include "engine/font.h"

#include "engine/engine.h"
#include "engine/image.h"

#include <fstream>
#include <sstream>

namespace zr::engine {

// Pages are destroyed only while the engine still has a renderer; after stop they are left alone.
Font::~Font() {
    if (!engine_.started()) return;
    for (TextureId page : pages_) engine_.renderer().destroyTexture(page);
}

// Returns null when the .fnt file cannot be opened. Page images are read from the same search
// path.
std::unique_ptr<Font> Font::read(Engine& engine, const std::string& searchPath, const std::string& name) {
    std::ifstream file(searchPath + name + ".fnt");
    if (!file) return nullptr;
    std::stringstream text;
    text << file.rdbuf();
    return parse(engine, text.str(), searchPath);
}

// One unreadable page fails the whole font; the partly built font is freed, and its destructor
// releases the pages made so far.
std::unique_ptr<Font> Font::parse(Engine& engine, const std::string& text, const std::string& folder) {
    std::optional<FontFile> file = parseFontFile(text);
    if (!file) return nullptr;
    std::unique_ptr<Font> font(new Font(engine, std::move(*file)));
    for (const std::string& name : font->file_.pageFiles) {
        Image page;
        if (!engine.readImage(folder + name, &page)) return nullptr;
        // pages_ and pageSizes_ grow together in pageFiles order, so one page index serves both.
        font->pages_.push_back(
            engine.renderer().createTexture(page.width, page.height, page.rgba.data(), TextureFormat::Rgba8888));
        font->pageSizes_.push_back({page.width, page.height});
    }
    return font;
}

std::unique_ptr<Font> Text2d::readFont(const std::string& name) { return Font::read(engine_, searchPath_, name); }

float Text2d::fontHeight(const Font& font) const {
    // Line height in pixels over the device width; for example, 32 pixels at width 800 gives 0.04
    // units.
    return static_cast<float>(font.lineHeight()) / static_cast<float>(deviceWidth_);
}

float Text2d::textWidth(const Font& font, const std::string& text, float height) const {
    // Scales the font's pixel width by height / lineHeight; for example, 100 pixels at a line
    // height of 32 and height 0.04 gives 0.125 units.
    const float unitsPerPixel = height / static_cast<float>(font.lineHeight());
    return static_cast<float>(font.textWidth(text)) * unitsPerPixel;
}

void Text2d::drawString(const Font& font, const std::string& text, float height, const std::array<Colour, 4>& brush) {
    Renderer& renderer = engine_.renderer();
    // Glyph boxes are built in font pixels, scaled to units, passed through the current transform,
    // then multiplied by the device width to give pixels for the quad.
    const float unitsPerPixel = height / static_cast<float>(font.lineHeight());
    const float device = static_cast<float>(deviceWidth_);
    const Transform2d& m = current();
    float penX = 0.0f;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto code = static_cast<unsigned char>(text[i]);
        const Glyph* g = font.glyph(code);
        // A code with no glyph is skipped without advancing the pen.
        if (!g) continue;
        if (g->width > 0 && g->height > 0) {
            // Glyph box in font pixels, y up from the line's bottom.
            const float left = penX + static_cast<float>(g->xOffset);
            // yOffset counts down from the top of the line, so it is flipped to count up from the
            // line's bottom.
            const float top = static_cast<float>(font.lineHeight() - g->yOffset);
            const Vector2 bottomLeft = m.apply({left * unitsPerPixel, (top - g->height) * unitsPerPixel});
            const Vector2 topRight = m.apply({(left + g->width) * unitsPerPixel, top * unitsPerPixel});
            const auto& size = font.pageSizes_[static_cast<size_t>(g->page)];
            const float u0 = static_cast<float>(g->x) / static_cast<float>(size[0]);
            const float u1 = static_cast<float>(g->x + g->width) / static_cast<float>(size[0]);
            const float v0 = static_cast<float>(g->y) / static_cast<float>(size[1]);
            const float v1 = static_cast<float>(g->y + g->height) / static_cast<float>(size[1]);
            Quad quad;
            quad.texture = font.pages_[static_cast<size_t>(g->page)];
            quad.x = bottomLeft.x * device;
            quad.y = bottomLeft.y * device;
            quad.width = (topRight.x - bottomLeft.x) * device;
            quad.height = (topRight.y - bottomLeft.y) * device;
            quad.colours = brush;
            // The glyph's top image row, v0, goes on the quad's top corners.
            quad.uvs = {{{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}}};
            renderer.drawQuad(quad);
        }
        penX += static_cast<float>(g->xAdvance);
        // Kerning with the next character is added after each advance, except after the last
        // character.
        if (i + 1 < text.size()) {
            penX += static_cast<float>(font.file_.kerning(code, static_cast<unsigned char>(text[i + 1])));
        }
    }
}

}  // namespace zr::engine
