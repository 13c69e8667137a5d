// What a frame of each of the game's views costs on the GL renderer, headless
// (SDL's offscreen driver; on a machine without a GPU that is Mesa's
// llvmpipe) at 800 x 600. The game runs in this process as a script would
// run it: the title; each level's building view with its station; the
// largest level's building view with a 300-block track laid by the editing
// operations (and the same on the first level with its wooden set, the
// heaviest pieces there are); each level's prebuilt ride from the seat and
// from trackside. Every scene is held for a number of frames, each timed
// from its start until the renderer has finished it (no read-back).
//
// Prints one row per scene: the median and 90th-percentile frame time, and
// per frame the triangles, draw calls and texture binds. With --shots=DIR
// the last frame of every scene is written there as NAME.png, for comparing
// pictures before and after a change.
//
// Run from the folder holding data/ (./run generates it), or pass
// --data=FOLDER (the data folder itself). --frames=N sets the frames
// measured per scene (default 120), --only=TEXT the scenes whose name holds
// TEXT, --size=WxH the frame's size (default 800x600).
#include "app/entry.h"
#include "app/game_app.h"
#include "app/script_runner.h"
#include "long_track.h"
#include "platform/file_system.h"
#include "platform/headless/headless_platform.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Options {
    std::string data = "data";
    std::string shots;
    std::string only;
    int frames = 120;
    int width = 800;
    int height = 600;
};

struct Figures {
    std::string scene;
    double median = 0.0;
    double p90 = 0.0;
    double triangles = 0.0;
    double drawCalls = 0.0;
    double binds = 0.0;
};

class Bench {
public:
    Bench(zr::HeadlessPlatform& platform, zr::GameApp& app, const Options& options)
        : platform_(platform), app_(app), options_(options) {}

    // Script lines run as the script mode runs them.
    bool script(const std::string& lines) {
        std::istringstream input(lines);
        std::ostringstream output;
        zr::ScriptRunner runner(input, output, zr::fs::currentDirectory(), false);
        return runner.run(platform_, app_) == 0;
    }

    int32_t state() const { return app_.game ? app_.game->state : 0; }

    void measure(const std::string& scene) {
        if (!options_.only.empty() && scene.find(options_.only) == std::string::npos) return;
        zr::engine::Renderer& renderer = app_.engine.renderer();
        for (int i = 0; i < 10; ++i) platform_.runFrame(app_);  // settle: uploads, first binds
        std::vector<double> times;
        Figures figures;
        figures.scene = scene;
        for (int i = 0; i < options_.frames; ++i) {
            renderer.finish();
            renderer.resetCounts();
            const auto begin = std::chrono::steady_clock::now();
            platform_.runFrame(app_);
            renderer.finish();
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
            const zr::engine::RenderCounts& counts = renderer.counts();
            figures.triangles += static_cast<double>(counts.triangles);
            figures.drawCalls += static_cast<double>(counts.drawCalls);
            figures.binds += static_cast<double>(counts.textureBinds);
        }
        std::sort(times.begin(), times.end());
        figures.median = times[times.size() / 2];
        figures.p90 = times[times.size() * 9 / 10];
        const double n = static_cast<double>(options_.frames);
        figures.triangles /= n;
        figures.drawCalls /= n;
        figures.binds /= n;
        std::printf("%-28s %8.2f %8.2f %10.0f %8.0f %8.0f\n", scene.c_str(), figures.median, figures.p90,
                    figures.triangles, figures.drawCalls, figures.binds);
        std::fflush(stdout);
        if (!options_.shots.empty()) script("shot " + options_.shots + "/" + fileName(scene) + ".png");
        results.push_back(figures);
    }

    // The benchmarks' long track to 300 blocks after the station.
    bool lay300Blocks(std::string* why) {
        zr::Game& game = *app_.game;
        if (!game.trackEditor() || !game.catalogue() || !game.coaster()) {
            *why = "no editor";
            return false;
        }
        return zr::bench::layLongTrack(*game.trackEditor(), *game.catalogue(), *game.coaster(), 300, false, why);
    }

    // The free camera above a corner of the track's box, looking at its
    // middle.
    void overlookTrack() {
        zr::Game& game = *app_.game;
        const zr::Coaster* coaster = game.coaster();
        const zr::TrackBlock* station = coaster ? coaster->firstBlock() : nullptr;
        if (!station) return;
        glm::vec3 low = station->blockPosition();
        glm::vec3 high = low;
        for (const zr::SceneObject* block = station; block; block = block->newer) {
            low = glm::min(low, block->position());
            high = glm::max(high, block->position());
        }
        const glm::vec3 middle = (low + high) * 0.5f;
        const float size = glm::length(high - low);
        game.cameraController->setMode(zr::kCameraFree);
        game.cameraController->placeAtBlock(*station,
                                            middle - station->blockPosition() + glm::vec3(0.45f, 0.4f, 0.45f) * size);
        game.cameraController->lookAt(middle);
        script("frames 1");
    }

    void backToTitle() {
        zr::Game& game = *app_.game;
        if (game.state == zr::kStateBuilding)
            game.quitToTitle();
        else if (game.state == zr::kStateRiding)
            game.requestTitle();
        script("step 0.1\nwait 4\nstep " + kFrameStep);
    }

    // The scene names as file names: letters and digits, '-' for the rest.
    static std::string fileName(const std::string& scene) {
        std::string name = scene;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
        }
        return name;
    }

    static inline const std::string kFrameStep = "0.0166667";
    std::vector<Figures> results;

private:
    zr::HeadlessPlatform& platform_;
    zr::GameApp& app_;
    const Options& options_;
};

int32_t runScenes(zr::HeadlessPlatform& platform, zr::GameApp& app, const Options& options) {
    Bench bench(platform, app, options);
    std::printf("%-28s %8s %8s %10s %8s %8s\n", "scene", "median", "p90", "triangles", "draws", "binds");
    std::printf("%-28s %8s %8s %10s %8s %8s\n", "", "ms", "ms", "/frame", "/frame", "/frame");
    bench.script("step 0.1\nwait 12\nstep " + Bench::kFrameStep);
    if (bench.state() != zr::kStateTitle) {
        std::fprintf(stderr, "scene bench: the title did not come\n");
        return 1;
    }
    bench.measure("title");
    const std::vector<std::string> levels = app.game->choice.levelNames;
    auto levelName = [&](size_t i) {
        const std::string& path = levels[i];
        const size_t slash = path.find_last_of('/');
        std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
        return name.substr(0, name.find('.'));
    };
    for (size_t i = 0; i < levels.size(); ++i) {
        bench.script("step 0.1\nbutton title " + std::to_string(2 * i + 2) + "\nwait 4\nstep " + Bench::kFrameStep);
        if (bench.state() != zr::kStateBuilding) {
            std::fprintf(stderr, "scene bench: level %zu did not start building\n", i + 1);
            return 1;
        }
        bench.measure("build " + levelName(i));
        // The largest level (alpine, the third) and the first with its
        // wooden set carry the long tracks.
        if (i == 0 || i == 2) {
            std::string why;
            if (!bench.lay300Blocks(&why)) {
                std::fprintf(stderr, "scene bench: the 300 blocks were not laid in %s: %s\n", levelName(i).c_str(),
                             why.c_str());
                return 1;
            }
            bench.measure("build " + levelName(i) + " 300 blocks");
            // From high above one corner, the whole track in view.
            bench.overlookTrack();
            bench.measure("build " + levelName(i) + " 300 overview");
        }
        bench.backToTitle();
    }
    for (size_t i = 0; i < levels.size(); ++i) {
        // The game picks the seat and the trackside places at random: the
        // same ones every run.
        std::srand(static_cast<unsigned>(1000 + i));
        bench.script("step 0.1\nbutton title " + std::to_string(2 * i + 1) + "\nwait 2.5\nstep " + Bench::kFrameStep);
        if (bench.state() != zr::kStateRiding) {
            std::fprintf(stderr, "scene bench: level %zu's ride did not start\n", i + 1);
            return 1;
        }
        // From the second seat of the lead car: in the station during the
        // countdown, then well along the course.
        app.game->choice.seat = 2;
        bench.script("key 2\nframes 1");
        bench.measure("ride " + levelName(i) + " station");
        bench.script("step 0.1\nwait 25\nstep " + Bench::kFrameStep);
        bench.measure("ride " + levelName(i) + " seat");
        bench.script("key 1\nframes 1");
        bench.measure("ride " + levelName(i) + " trackside");
        bench.backToTitle();
    }
    return 0;
}

bool parse(int argc, char** argv, Options* options) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strncmp(arg, "--data=", 7) == 0)
            options->data = arg + 7;
        else if (std::strncmp(arg, "--shots=", 8) == 0)
            options->shots = arg + 8;
        else if (std::strncmp(arg, "--only=", 7) == 0)
            options->only = arg + 7;
        else if (std::strncmp(arg, "--frames=", 9) == 0)
            options->frames = std::max(1, std::atoi(arg + 9));
        else if (std::sscanf(arg, "--size=%dx%d", &options->width, &options->height) != 2 || options->width < 160 ||
                 options->height < 120)
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, &options)) {
        std::fprintf(
            stderr,
            "usage: zephyrail_bench_scenes [--data=FOLDER] [--shots=DIR] [--frames=N] [--only=TEXT] [--size=WxH]\n");
        return 2;
    }
    namespace stdfs = std::filesystem;
    std::error_code error;
    const stdfs::path data = stdfs::absolute(options.data, error);
    if (!stdfs::is_directory(data / "levels", error)) {
        std::fprintf(stderr, "scene bench: %s holds no generated data\n", data.c_str());
        return 2;
    }
    if (!options.shots.empty()) {
        options.shots = stdfs::absolute(options.shots, error).string();
        stdfs::create_directories(options.shots, error);
    }
    // The game names its files "./data/...".
    stdfs::current_path(data.parent_path(), error);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    zr::HeadlessPlatform platform(true);
    zr::StartOptions start;
    start.mode.width = options.width;
    start.mode.height = options.height;
    start.mode.fullScreen = 0;
    platform.setDisplayMode(start.mode);
    int32_t result = 1;
    bool ran = false;
    zr::runGame(
        platform, start,
        [&](zr::Platform&, zr::GameApp& app) {
            if (!platform.hasGraphics()) {
                std::fprintf(stderr, "scene bench: no GL surface\n");
                return 0;
            }
            result = runScenes(platform, app, options);
            return 0;
        },
        &ran);
    if (!ran) std::fprintf(stderr, "scene bench: the game did not start\n");
    return ran ? result : 1;
}
