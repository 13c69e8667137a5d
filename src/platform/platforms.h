// Creating the platform implementations without exposing their libraries.
#pragma once

#include "platform/platform.h"

#include <memory>
#include <string>

namespace zr {

struct SdlPlatformOptions {
    // The mode the window opens in, and the one chooseDisplayMode answers
    // unless the player is asked.
    DisplayMode preset;
    // Ask with the display-mode dialog, which reads and writes this file.
    bool askForMode = false;
    std::string settingsPath;
};

// The real game's platform on SDL2.
std::unique_ptr<Platform> createSdlPlatform(const SdlPlatformOptions& options);

}  // namespace zr
