// The display-mode dialog on the game's own window: SDL's displays as the
// drivers, their full-screen modes as the resolutions, drawn with Dear
// ImGui in the game's colours. OK switches the window into the chosen mode.
#pragma once

#include "platform/platform.h"

#include <string>

namespace zr {

class SdlWindow;

// 1 when the player pressed OK and the mode is set (*mode says which),
// 0 when they cancelled or the mode could not be set. The choice is written
// into the settings file on OK and on Cancel, never when the mode failed.
int32_t runSdlDisplayDialog(SdlWindow& window, const std::string& settingsPath, DisplayMode* mode);

}  // namespace zr
