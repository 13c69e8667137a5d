// One click's work in the editor: refreshBuildButtons, which takes the last
// block out, runs the fit test over the whole catalogue for what could stand
// in its place, puts the block back and runs it over the whole catalogue
// again. Measured on the largest level (alpine) with a 300-block coaster
// built by the editing operations: the station, then rows of level
// straights joined by U-turns, and a lift at the end, every block in the
// objects' scene. Steel
// (its own set on alpine) and timber (the wooden sets also lower every
// object test onto the ground).
// Prints the median and 90th percentile of one click in milliseconds, and
// the candidates found at the track's end. Target: a median of 1 ms.
// Then what the predicted ride adds to a click on the same track with
// every straight on the chain (so the ghost train rides all 300 blocks, the
// slowest and longest run there is): the incremental update after the
// click's replacement of the last block, against a run from the station.
// Last, Complete circuit from the top of a lift and drop near the station
// (the build commands' lap out of the station, cut after the drop): the
// whole planning time, and the longest of the frame slices it works in with
// the game's budget of 4 ms (building a found closing through the commands
// is the slice that can run over).
// Run from the folder holding data/ (./run generates it), or pass
// --data=FOLDER.
#include "editor/circuit_planner.h"
#include "editor/track_editor.h"

#include "bench_level.h"
#include "bench_main.h"
#include "long_track.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string gData = "data";
constexpr int kBlocks = 300;
const char* const kSets[] = {"timber", "inverter", "steel", "oakwood", "hyper"};

class QuietHost final : public zr::EditorHost, public zr::bench::BenchRideHost {
public:
    explicit QuietHost(zr::engine::World* world) : BenchRideHost(world, 0.01f) {}
    void consumeClick() override {}
    void candidatesChanged() override {}
};

// The level with one block set's coaster of kBlocks blocks.
struct LongCoaster {
    zr::bench::BenchLevel level{gData + "/levels/alpine/alpine.bsp"};
    std::unique_ptr<zr::Catalogue> catalogue;
    std::unique_ptr<zr::Car> train;
    std::unique_ptr<zr::Coaster> coaster;
    std::unique_ptr<QuietHost> host;
    std::unique_ptr<zr::Ride> ride;
    std::unique_ptr<zr::TrackEditor> editor;
    std::string error;

    explicit LongCoaster(int set, bool chained = false) : chained_(chained) {
        zr::SceneContext& scene = *level.scene;
        zr::engine::World* world = level.world->engineWorld.get();
        const std::string folder = gData + "/blocksets/" + kSets[set];
        catalogue = std::make_unique<zr::Catalogue>(scene);
        catalogue->load(folder, set);
        train = std::make_unique<zr::Car>(scene, zr::Car::leadCarPath(folder, 1));
        coaster = std::make_unique<zr::Coaster>(scene, level.world.get());
        host = std::make_unique<QuietHost>(world);
        ride = std::make_unique<zr::Ride>(*host, *coaster, *train, catalogue->facts);
        editor = std::make_unique<zr::TrackEditor>(*host, *coaster, *catalogue, *ride, world, set, nullptr, nullptr);
        build();
    }

    // The station, then the long track.
    void build() {
        const zr::CataloguePiece* station = catalogue->findPieceContaining("station1");
        if (!station) {
            error = "no station1 in the block set";
            return;
        }
        editor->appendBlock(*station, false);
        zr::bench::layLongTrack(*editor, *catalogue, *coaster, kBlocks, chained_, &error);
    }

    bool chained_;
};

// Built once per block set: Google Benchmark calls the function several
// times while it settles the iteration count.
LongCoaster& longCoaster(int set) {
    static std::unique_ptr<LongCoaster> built[5];
    if (!built[set]) built[set] = std::make_unique<LongCoaster>(set);
    return *built[set];
}

void BM_EditorClick(benchmark::State& state) {
    LongCoaster& track = longCoaster(static_cast<int>(state.range(0)));
    if (!track.error.empty()) {
        state.SkipWithError(track.error.c_str());
        return;
    }
    std::vector<double> milliseconds;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        track.editor->refreshBuildButtons();
        milliseconds.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    state.counters["median_ms"] = milliseconds[milliseconds.size() / 2];
    state.counters["p90_ms"] = milliseconds[milliseconds.size() * 9 / 10];
    state.counters["blocks"] = track.coaster->blocks.count;
    state.counters["catalogue"] = track.catalogue->count;
    state.counters["candidates"] = track.catalogue->candidateCount;
    const zr::TrackBlock& last = *track.coaster->lastBlock;
    state.counters["end_height"] = (last.blockPosition() + zr::framePosition(last.pathFrames.back())).y;
    state.SetLabel(kSets[state.range(0)]);
}
BENCHMARK(BM_EditorClick)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PredictedRideAfterClick(benchmark::State& state) {
    static std::unique_ptr<LongCoaster> built;
    if (!built) built = std::make_unique<LongCoaster>(static_cast<int>(state.range(0)), true);
    LongCoaster& track = *built;
    if (!track.error.empty()) {
        state.SkipWithError(track.error.c_str());
        return;
    }
    zr::PredictedRide prediction(*track.level.scene, *track.coaster, track.catalogue->facts);
    track.editor->predictWith(&prediction);
    auto timed = [](auto&& work) {
        const auto begin = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    };
    const double fromStation = timed([&] { track.editor->prediction(); });
    const zr::Prediction first = prediction.prediction();
    std::vector<double> milliseconds;
    int32_t steps = 0;
    for (auto _ : state) {
        track.editor->refreshBuildButtons();  // the click: its last block replaced
        milliseconds.push_back(timed([&] { track.editor->prediction(); }));
        steps = prediction.prediction().steps;
    }
    track.editor->predictWith(nullptr);
    std::sort(milliseconds.begin(), milliseconds.end());
    state.counters["median_ms"] = milliseconds[milliseconds.size() / 2];
    state.counters["p90_ms"] = milliseconds[milliseconds.size() * 9 / 10];
    state.counters["from_station_ms"] = fromStation;
    state.counters["steps"] = steps;
    state.counters["full_steps"] = first.steps;
    state.counters["ride_s"] = first.stats.time;
    state.counters["end_block"] = first.endBlock;
    state.counters["blocks"] = track.coaster->blocks.count;
    state.SetLabel(kSets[state.range(0)]);
}
BENCHMARK(BM_PredictedRideAfterClick)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_CompleteCircuit(benchmark::State& state) {
    const int set = static_cast<int>(state.range(0));
    zr::bench::BenchLevel level(gData + "/levels/alpine/alpine.bsp");
    zr::SceneContext& scene = *level.scene;
    zr::engine::World* world = level.world->engineWorld.get();
    const std::string folder = gData + "/blocksets/" + kSets[set];
    zr::Catalogue catalogue(scene);
    catalogue.load(folder, set);
    zr::prepareForBuilding(catalogue);
    zr::Car train(scene, zr::Car::leadCarPath(folder, 1));
    zr::Coaster coaster(scene, level.world.get());
    QuietHost host(world);
    zr::Ride ride(host, coaster, train, catalogue.facts);
    zr::PredictedRide prediction(scene, coaster, catalogue.facts);
    zr::TrackEditor editor(host, coaster, catalogue, ride, world, set, nullptr, nullptr);
    editor.predictWith(&prediction);
    for (const char* name : {"station1", "liftstraight-f1.dff", "lifthillUc-c1.dff", "lifthillUc-c1.dff",
                             "lifthillUc-c1.dff", "lifthilltop-c1.dff", "drop-c1.dff"}) {
        const zr::CataloguePiece* piece = catalogue.findPieceContaining(name);
        if (!piece) {
            state.SkipWithError((std::string("no ") + name).c_str());
            return;
        }
        editor.appendBlock(*piece, false);
    }
    editor.refreshCandidates();
    zr::CircuitPlanner planner(editor);
    std::vector<double> totals;
    double longest = 0.0;
    int32_t slices = 0;
    for (auto _ : state) {
        planner.start();
        const auto begin = std::chrono::steady_clock::now();
        slices = 0;
        for (bool more = true; more; ++slices) {
            const auto slice = std::chrono::steady_clock::now();
            more = planner.work(zr::kPlannerFrameBudget);
            longest = std::max(
                longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - slice).count());
        }
        totals.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
        state.counters["blocks"] = planner.plannedBlocks();
        state.counters["pieces_tried"] = static_cast<double>(planner.piecesTried());
        state.counters["offered"] = planner.state() == zr::PlannerState::Ready ? 1 : 0;
        planner.cancel();
    }
    std::sort(totals.begin(), totals.end());
    state.counters["median_ms"] = totals[totals.size() / 2];
    state.counters["longest_slice_ms"] = longest;
    state.counters["slices"] = slices;
    state.SetLabel(kSets[set]);
}
BENCHMARK(BM_CompleteCircuit)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    return zr::bench::runWithDataFolder(argc, argv, &gData);
}
