// Stage that makes the start-up splash, outDir/images/splash.avi: the game's
// lettering built up letter by letter as a coaster train rides under it, with
// a sound sting, 4 s of 640 x 480 Motion-JPEG at 15 frames a second.
#pragma once

#include "asset_log.h"

namespace assetgen {

bool writeSplashVideo(const std::filesystem::path& outDir, AssetLog& log);

} // namespace assetgen
