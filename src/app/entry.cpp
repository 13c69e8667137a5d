// Start-up and shutdown in the game's fixed order.
#include "app/entry.h"

#include "app/game_app.h"
#include "platform/file_system.h"
#include "platform/instance_lock.h"

namespace zr {

// A "data" folder in the current directory is used as it is, with no change of directory.
// Otherwise the program moves to the executable's folder if one is there. Either way, searched
// lists each place tried, for the error message.
bool enterDataFolder(std::string* searched) {
    const std::string here = fs::currentDirectory();
    *searched = here + "/data";
    if (fs::directoryExists("data")) return true;
    const std::string beside = fs::executableDirectory();
    if (!beside.empty()) {
        *searched += ", " + beside + "/data";
        if (fs::directoryExists(beside + "/data")) return fs::changeDirectory(beside);
    }
    return false;
}

// loopRan becomes true only once set-up has succeeded, so a caller can tell an early return of 0
// from the code returned by the loop.
int32_t runGame(Platform& platform, const StartOptions& options, const MainLoop& loop, bool* loopRan) {
    if (loopRan) *loopRan = false;
    GameApp* app = GameApp::Instance();
    if (!app) return 0;
    app->platform = &platform;
    app->soundLibraryFactory = options.soundLibraryFactory;

    // The lock is local, so it is held for the whole run until runGame returns.
    InstanceLock lock;
    if (!lock.acquire(fs::currentDirectory())) {
        platform.errorBox("3D Game is already running!!");
        GameApp::Destroy();
        return 0;
    }
    if (!platform.openWindow(options.mode)) {
        GameApp::Destroy();
        return 0;
    }
    // The window is open by now, so it is closed before the instance is destroyed.
    if (!app->create()) {
        platform.closeWindow();
        GameApp::Destroy();
        return 0;
    }
    app->cursor->linkSystemCursor(&platform);
    platform.showSystemCursor(false);
    app->parseCommandLine(options.commandLine.c_str());
    app->resize(nullptr);
    app->playSplash(options.splash);
    app->beginGame();
    app->cursor->setPosition(static_cast<float>(app->width) * 0.5f, static_cast<float>(app->height) * 0.5f);

    if (loopRan) *loopRan = true;
    const int32_t code = loop(platform, *app);

    // Tear-down runs in the reverse order of set-up: the game shuts down first and the window
    // closes last.
    app->shutdown();
    GameApp::Destroy();
    platform.closeWindow();
    return code;
}

}  // namespace zr
