// The developer's overlay.
#include "app/debug_overlay.h"

#include "ui/screen_font.h"

#include <cstdio>

namespace zr {

// The renderer's counts are taken before they are reset, so the overlay shows the totals of the
// frame before. The first call only records the time, because there is no earlier frame to measure
// from.
void DebugOverlay::beginFrame(engine::Renderer& renderer) {
    const auto now = std::chrono::steady_clock::now();
    if (started_) {
        frameMilliseconds_ = std::chrono::duration<double, std::milli>(now - lastFrame_).count();
        // A running average with a weight of 1/30: an average of 16 ms and a 46 ms frame give 16 +
        // 30/30 = 17 ms.
        averageMilliseconds_ += (frameMilliseconds_ - averageMilliseconds_) / kAveraged;
    }
    started_ = true;
    lastFrame_ = now;
    counts_ = renderer.counts();
    renderer.resetCounts();
}

std::vector<std::string> DebugOverlay::lines() const {
    char line[4][96];
    // Until a frame has been averaged the average is 0, so 0 fps is shown instead of dividing by
    // zero.
    std::snprintf(line[0], sizeof line[0], "Frame %.1f ms (average %.1f ms, %.0f fps)", frameMilliseconds_,
                  averageMilliseconds_, averageMilliseconds_ > 0.0 ? 1000.0 / averageMilliseconds_ : 0.0);
    std::snprintf(line[1], sizeof line[1], "Triangles %llu   Draw calls %llu   Texture binds %llu",
                  static_cast<unsigned long long>(counts_.triangles),
                  static_cast<unsigned long long>(counts_.drawCalls),
                  static_cast<unsigned long long>(counts_.textureBinds));
    std::snprintf(line[2], sizeof line[2], "Candidate refresh %.2f ms", refreshMilliseconds_);
    std::snprintf(line[3], sizeof line[3], "Ride simulation %.2f ms per frame", rideMilliseconds_);
    return {line[0], line[1], line[2], line[3]};
}

void DebugOverlay::draw(ui::ScreenFont& font) const {
    if (!shown || !font.valid()) return;
    // The four lines go down the screen by 15 each, at y = 585, 570, 555 and 540.
    float y = 585.0f;
    for (const std::string& text : lines()) {
        font.drawText(text, 56.0f, y, ui::kAlignLeft, 400.0f);
        y -= 15.0f;
    }
}

}  // namespace zr
