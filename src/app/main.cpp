// zephyrail: the game's entry point. Parses our own options, finds the data
// folder and starts the game on SDL, or on the headless platform when a
// script drives it.
#include "app/config.h"
#include "app/entry.h"
#include "app/game_app.h"
#include "app/ride_statistics.h"
#include "app/script_runner.h"
#include "app/validate.h"
#include "platform/file_system.h"
#include "platform/headless/headless_platform.h"
#include "platform/platforms.h"
#include "platform/sound_library.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Printed to standard output for --help, and appended to the error message for an unknown option
// or bad validate arguments on standard error; its exit codes for validate are the ones
// runValidate and validateCoasters return.
constexpr const char* kUsage =
    "usage: zephyrail [options] [files...]\n"
    "       zephyrail validate [--telemetry OUT.csv] [--plot OUT.png] FILE.txt...\n"
    "  --help            show this help\n"
    "  --windowed        play in an 800 x 600 window (no display-mode dialog)\n"
    "  --mode WxH        play in a window of W x H pixels (no display-mode dialog)\n"
    "  --script FILE     run the commands of FILE ('-' for standard input) headless\n"
    "  --no-graphics     with --script: draw nothing, for long scripted runs\n"
    "  --ride-stats N    ride block set N's prebuilt coaster headless and print its statistics\n"
    "Other arguments are passed to the game's command line.\n"
    "validate test-rides saved coasters headless and prints one JSON line per file;\n"
    "it exits with 0 when every file passed, 1 when a run failed, 2 when a file is unusable.\n";

// Filled by parseOptions and read by main, which hands start (display mode, joined command line,
// sound factory, splash flag) on to runGame.
struct Options {
    zr::StartOptions start;
    std::string script;
    int rideStats = -1;  // the block set to ride, or none
    bool modeGiven = false;  // --windowed or --mode: the player is not asked
    bool noGraphics = false;  // scripted runs on the null renderer
    bool help = false;
};

// Accepts "WxH" with a lower- or upper-case x: "1024x768" gives three sscanf fields, 1024, 'x' and
// 768; "1024" alone gives one field and fails, as does "100x100", which is below 160 x 120.
bool parseMode(const char* text, zr::DisplayMode* mode) {
    int width = 0;
    int height = 0;
    char x = 0;
    if (std::sscanf(text, "%d%c%d", &width, &x, &height) != 3 || (x != 'x' && x != 'X') || width < 160 ||
        height < 120 || width > 16384 || height > 16384) {
        return false;
    }
    // Only the size is written, and only on success, so a failed --mode leaves the mode as it was
    // and fullScreen is never touched here.
    mode->width = width;
    mode->height = height;
    return true;
}

// Walks argv once; an option that takes a value consumes the next argument by advancing i. On the
// first bad option it prints a message and returns false, and main then exits with 2.
bool parseOptions(int argc, char** argv, Options* options) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            options->help = true;
        } else if (std::strcmp(arg, "--windowed") == 0) {
            options->start.mode.fullScreen = 0;
            options->modeGiven = true;
        } else if (std::strcmp(arg, "--mode") == 0) {
            // Short-circuiting means argv[++i] is only read when a value exists.
            if (i + 1 >= argc || !parseMode(argv[++i], &options->start.mode)) {
                std::fprintf(stderr, "zephyrail: --mode needs a size such as 1024x768\n");
                return false;
            }
            options->modeGiven = true;
        } else if (std::strcmp(arg, "--script") == 0) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "zephyrail: --script needs a file name or '-'\n");
                return false;
            }
            options->script = argv[++i];
        } else if (std::strcmp(arg, "--no-graphics") == 0) {
            options->noGraphics = true;
        } else if (std::strcmp(arg, "--ride-stats") == 0) {
            char* end = nullptr;
            // The value must be all digits as strtol reads it and lie in 0 .. 99: "7" gives 7,
            // "7a" stops with end at 'a' and fails, "" leaves end at the start and fails.
            const long set = i + 1 < argc ? std::strtol(argv[i + 1], &end, 10) : -1;
            if (i + 1 >= argc || end == argv[i + 1] || *end != '\0' || set < 0 || set > 99) {
                std::fprintf(stderr, "zephyrail: --ride-stats needs a block set number such as 0\n");
                return false;
            }
            options->rideStats = static_cast<int>(set);
            // The value was read without advancing i, so it is skipped here.
            ++i;
        } else if (std::strncmp(arg, "--", 2) == 0) {
            std::fprintf(stderr, "zephyrail: unknown option %s\n%s", arg, kUsage);
            return false;
        } else {
            // Words are joined by single spaces, so "a b" as two arguments becomes "a b".
            if (!options->start.commandLine.empty()) options->start.commandLine += ' ';
            options->start.commandLine += arg;
        }
    }
    return true;
}

// A script of "-" reads standard input and runs the runner interactively; a relative path is
// resolved against the directory current at start, captured in main before the data folder is
// entered.
int runScripted(const Options& options, const std::string& startDirectory) {
    std::ifstream file;
    std::istream* input = &std::cin;
    const bool interactive = options.script == "-";
    if (!interactive) {
        const std::string path =
            options.script[0] == '/' ? options.script : startDirectory + "/" + options.script;
        file.open(path);
        if (!file) {
            std::fprintf(stderr, "zephyrail: cannot read the script %s\n", options.script.c_str());
            return 1;
        }
        input = &file;
    }
    // The flag is false for --no-graphics, which selects the null renderer.
    zr::HeadlessPlatform platform(!options.noGraphics);
    platform.setDisplayMode(options.start.mode);
    zr::ScriptRunner runner(*input, std::cout, startDirectory, interactive);
    int32_t scriptResult = 0;
    bool ran = false;
    // The lambda takes the place of the main loop: it keeps the script's result and returns 0, so
    // runGame's own code reports only start-up and shutdown.
    const int32_t code = zr::runGame(
        platform, options.start,
        [&](zr::Platform&, zr::GameApp& app) {
            scriptResult = runner.run(platform, app);
            return 0;
        },
        &ran);
    // runGame did not reach the lambda; if the platform recorded messages (such as a
    // second-instance refusal), its code is returned below instead.
    if (!ran && platform.messages().empty()) {
        // Not refused as a second instance: the game could not start at all.
        std::fprintf(stderr, "zephyrail: the game could not start (no OpenGL 3.3 surface?)\n");
        return 1;
    }
    // A non-zero code from runGame wins over the script's result.
    return code != 0 ? static_cast<int>(code) : static_cast<int>(scriptResult);
}

}  // namespace

// `zephyrail validate ...`: its own words, the data folder found as the game
// finds it.
int runValidate(int argc, char** argv) {
    zr::ValidateOptions options;
    std::string error;
    // argv + 2 skips the program name and the word "validate"; a parse error exits with 2, as the
    // usage text promises.
    if (!zr::parseValidateOptions(std::vector<std::string>(argv + 2, argv + argc), &options, &error)) {
        std::fprintf(stderr, "zephyrail: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    // Taken before the data folder is entered so relative file names on the command line still
    // resolve.
    const std::string startDirectory = zr::fs::currentDirectory();
    std::string searched;
    if (!zr::enterDataFolder(&searched)) {
        std::fprintf(stderr, "zephyrail: cannot find the game's data folder (looked in %s)\n", searched.c_str());
        return 2;
    }
    return zr::validateCoasters(options, startDirectory, std::cout, std::cerr);
}

int main(int argc, char** argv) {
    // Checked before parseOptions, so validate's own options are never rejected as unknown.
    if (argc >= 2 && std::strcmp(argv[1], "validate") == 0) return runValidate(argc, argv);
    Options options;
    if (!parseOptions(argc, argv, &options)) return 2;
    // No sound device (or none wanted) means silence, never a failure.
    options.start.soundLibraryFactory = [] { return zr::createOpenAlSoundLibrary(); };
    // Help is honoured only after every argument parsed, so a bad option elsewhere still exits
    // with 2.
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const std::string startDirectory = zr::fs::currentDirectory();
    std::string searched;
    if (!zr::enterDataFolder(&searched)) {
        std::fprintf(stderr,
                     "zephyrail: cannot find the game's data folder (looked in %s).\n"
                     "Generate it with ./run or zephyrail-assets data\n",
                     searched.c_str());
        return 1;
    }
    // Ride statistics take precedence over --script, and neither opens an SDL window.
    if (options.rideStats >= 0) return zr::rideStatistics(options.rideStats, std::cout, std::cerr);
    if (!options.script.empty()) return runScripted(options, startDirectory);
    // The splash plays only on the SDL path, never in headless runs.
    options.start.splash = true;
    zr::SdlPlatformOptions sdl;
    sdl.preset = options.start.mode;
    // The display-mode dialog is skipped when --windowed or --mode was given.
    sdl.askForMode = !options.modeGiven;
    sdl.settingsPath = zr::kSetupFile;
    std::unique_ptr<zr::Platform> platform = zr::createSdlPlatform(sdl);
    return zr::runGame(*platform, options.start,
                       [](zr::Platform& p, zr::GameApp& app) { return p.runMainLoop(app); });
}
