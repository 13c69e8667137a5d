// The developer's overlay (F3): the last frame's time and its average, the
// triangles and draw calls the renderer drew, the editor's last candidate
// refresh and the ride's simulation time per frame.
#pragma once

#include "engine/renderer.h"

#include <chrono>
#include <string>
#include <vector>

namespace zr {

namespace ui {
class ScreenFont;
}

class DebugOverlay {
public:
    bool shown = false;

    // At the start of a frame: the time since the last one, and the
    // renderer's counts of the frame before (then reset for this one).
    void beginFrame(engine::Renderer& renderer);
    // Around the ride's update of this frame.
    void rideUpdated(double milliseconds) { rideMilliseconds_ = milliseconds; }
    void setRefreshMilliseconds(double milliseconds) { refreshMilliseconds_ = milliseconds; }

    // The overlay's lines as they read now.
    std::vector<std::string> lines() const;
    // Drawn in the top-left corner, beside the menu button.
    void draw(ui::ScreenFont& font) const;

private:
    static constexpr int kAveraged = 30;  // frames in the average
    std::chrono::steady_clock::time_point lastFrame_{};
    bool started_ = false;
    double frameMilliseconds_ = 0.0;
    double averageMilliseconds_ = 0.0;
    engine::RenderCounts counts_;
    double rideMilliseconds_ = 0.0;
    double refreshMilliseconds_ = 0.0;
};

}  // namespace zr
