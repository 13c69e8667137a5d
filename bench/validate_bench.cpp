// `zephyrail validate` on a 90 s ride: a closed lap of a block set in its
// level chained by the editing operations (a lift tall enough that the
// predicted lap lasts at least 90 s, the drop, hills down, curves round
// and straights back to the closing piece), saved as a coaster file and
// validated in process as the command does: level set-up, load, the Ride
// command's test run with its collision test. Prints the wall time of one
// validation and the ride time it covered.
// Run from the folder holding data/ (./run generates it), or pass
// --data=FOLDER.
#include "app/validate.h"
#include "editor/track_editor.h"
#include "track/coaster_file.h"
#include "track/track_geometry.h"

#include "bench_level.h"
#include "bench_main.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string gData = "data";
constexpr float kRideSeconds = 90.0f;

class QuietHost final : public zr::EditorHost, public zr::bench::BenchRideHost {
public:
    explicit QuietHost(zr::engine::World* world) : BenchRideHost(world, 0.01f) {}
    void consumeClick() override {}
    void candidatesChanged() override {}
};

// Writes the lap's file; "" with the reason in error.
const char* const kSets[] = {"timber", "inverter", "steel", "oakwood", "hyper"};
const char* const kLevels[] = {"meadow", "canyon", "alpine", "harbour", "nightfall"};

std::string writeLap(int set, float* predictedSeconds, std::string* error) {
    const std::string world = std::string("./data/levels/") + kLevels[set] + "/" + kLevels[set] + ".bsp";
    const std::string blockSet = std::string("./data/blocksets/") + kSets[set];
    zr::bench::BenchLevel level(world);
    zr::SceneContext& scene = *level.scene;
    zr::Catalogue catalogue(scene);
    catalogue.load(blockSet, set);
    zr::prepareForBuilding(catalogue);
    zr::Car train(scene, "");
    zr::Coaster coaster(scene, level.world.get());
    QuietHost host(level.world->engineWorld.get());
    zr::Ride ride(host, coaster, train, catalogue.facts);
    zr::PredictedRide prediction(scene, coaster, catalogue.facts);
    zr::TrackEditor editor(host, coaster, catalogue, ride, level.world->engineWorld.get(), set, nullptr, nullptr);
    editor.predictWith(&prediction);
    auto piece = [&](const char* name) -> const zr::CataloguePiece& {
        const zr::CataloguePiece* found = catalogue.findPieceContaining(name);
        if (!found) *error = std::string("no ") + name;
        return found ? *found : *catalogue.pieces.oldest;
    };
    auto endOf = [](const zr::TrackBlock& b) { return b.blockPosition() + zr::framePosition(b.pathFrames.back()); };
    for (int climbs = 3; climbs < 24 && error->empty(); ++climbs) {
        editor.demolish();
        const zr::TrackBlock& station = *coaster.firstBlock();
        const glm::vec3 start = station.blockPosition() + zr::framePosition(station.pathFrames.front());
        editor.appendBlock(piece("liftstraight-f1.dff"), false);
        for (int i = 0; i < climbs; ++i) editor.appendBlock(piece("lifthillUc-c1.dff"), false);
        editor.appendBlock(piece("lifthilltop-c1.dff"), false);
        editor.appendBlock(piece("drop-c1.dff"), false);
        for (int i = 0; i < climbs - 1; ++i) editor.appendBlock(piece("/hillDc-c1.dff"), false);
        editor.appendBlock(piece("/hillDc-a1.dff"), false);
        for (int i = 0; i < 4; ++i) editor.appendBlock(piece("/leftcurve-d1.dff"), false);
        for (int g = 0; g < 60 && glm::dot(start - endOf(*coaster.lastBlock), glm::vec3(0, 0, 1)) < 0.0f; ++g) {
            editor.appendBlock(piece("/straight-d1.dff"), false);
        }
        for (int i = 0; i < 4; ++i) editor.appendBlock(piece("/leftcurve-d1.dff"), false);
        for (int g = 0; g < 60 && glm::length(start - endOf(*coaster.lastBlock)) > 18.0f; ++g) {
            editor.appendBlock(piece("/straight-d1.dff"), false);
        }
        editor.appendBlock(piece("final1"), false);
        zr::bendClosingPiece(coaster);
        coaster.trackState = zr::kTrackComplete;
        const zr::Prediction& lap = *editor.prediction();
        *predictedSeconds = lap.stats.time;
        if (lap.outcome == zr::RideOutcome::Lap && lap.stats.time >= kRideSeconds) {
            zr::CoasterFile file = editor.fileContents();
            file.world = world;
            file.blockSet = blockSet;
            file.carDesign = 1;
            const std::string path = (std::filesystem::temp_directory_path() / "zephyrail-bench-lap.txt").string();
            std::ofstream(path) << zr::coasterFileText(file);
            return path;
        }
    }
    if (error->empty()) *error = "no lap of 90 s came out";
    return {};
}

void BM_ValidateRide(benchmark::State& state) {
    std::error_code ignored;
    std::filesystem::current_path(std::filesystem::absolute(gData).parent_path(), ignored);
    float predicted = 0.0f;
    std::string error;
    const std::string path = writeLap(static_cast<int>(state.range(0)), &predicted, &error);
    if (path.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    zr::ValidateOptions options;
    options.files = {path};
    std::string output;
    int code = 0;
    for (auto _ : state) {
        std::ostringstream out, err;
        code = zr::validateCoasters(options, ".", out, err);
        output = out.str();
    }
    const size_t at = output.find("\"time\":");
    state.counters["ride_s"] = at == std::string::npos ? 0.0 : std::stod(output.substr(at + 7));
    state.counters["exit_code"] = code;
    state.SetLabel(output.substr(0, output.find(",\"statistics\"")).substr(output.find(",\"outcome\"") + 1));
}
// Harbour with the oakwood set: its lap of this shape runs clear of the
// scenery all the way round (elsewhere the hand-chained closing meets it).
BENCHMARK(BM_ValidateRide)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return zr::bench::runWithDataFolder(argc, argv, &gData);
}
