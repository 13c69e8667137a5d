// The validator: a level set up without the game around it for each
// file's world, block set and cars (kept while the next file shares them),
// the file loaded by the editor's own load, and the Ride command's test run
// stepped a frame of one simulation step at a time.
#include "app/validate.h"

#include "app/config.h"
#include "app/headless_scene.h"
#include "app/ride_chart.h"
#include "editor/track_editor.h"
#include "platform/file_system.h"
#include "platform/plot/ride_plot.h"
#include "ride/ride_telemetry.h"
#include "world/scene_context.h"
#include "world/world.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <memory>
#include <ostream>

namespace zr {
namespace {

// The headless host is given this as its frame time, so each ride update advances one simulation
// step.
constexpr float kFrameSeconds = kSimulationStep;  // one step a frame
// Turned into a frame limit in validate(): 3600 s divided by the step.
constexpr float kLongestRun = 3600.0f;            // s of ride time before a run counts as stuck

// The picture --plot writes, pixels.
constexpr int kPlotWidth = 1200;
constexpr int kPlotHeight = 700;

// validateCoasters maps these to the exit codes 0, 1 and 2, with Invalid winning over Failed.
enum class Verdict { Passed, Failed, Invalid };

class ValidationHost final : public HeadlessRideHost, public EditorHost {
public:
    ValidationHost() : HeadlessRideHost(kFrameSeconds, nullptr) {}
    // Both editor callbacks do nothing here.
    void consumeClick() override {}
    void candidatesChanged() override {}
};

// One level as the building state sets it up, in the same order.
struct ValidationLevel {
    std::string worldPath;
    int32_t blockSet = 0;
    int32_t carDesign = 1;
    std::unique_ptr<World> world;
    std::unique_ptr<Catalogue> catalogue;
    std::unique_ptr<Car> vehicle;
    std::unique_ptr<Coaster> coaster;
    ValidationHost host;
    std::unique_ptr<Ride> ride;
    std::unique_ptr<TrackEditor> editor;

    // Each part is built after the parts it takes: the world and its objects, then the catalogue,
    // the lead car and its following cars spaced by the catalogue's car spacing, then the coaster.
    // The ride needs the coaster, the car and the facts; the editor needs all of them.
    ValidationLevel(SceneContext& scene, Platform& platform, const GameSettings& settings, const std::string& path,
                    int32_t set, int32_t design)
        : worldPath(path), blockSet(set), carDesign(design) {
        // The set index is used unchecked; levelFor passes indexOfName's result with a fallback of
        // 0.
        const std::string folder = settings.blockSetNames[static_cast<size_t>(set)];
        world = std::make_unique<World>(scene, platform, nullptr, path);
        world->loadObjects();
        catalogue = std::make_unique<Catalogue>(scene);
        catalogue->load(folder, set);
        vehicle = std::make_unique<Car>(scene, Car::leadCarPath(folder, design));
        vehicle->makeFollowingCars(Car::carPath(folder, design), settings.carCount, catalogue->facts.carSpacing);
        prepareForBuilding(*catalogue);
        coaster = std::make_unique<Coaster>(scene, world.get());
        host.setWorld(world->engineWorld.get());
        ride = std::make_unique<Ride>(host, *coaster, *vehicle, catalogue->facts);
        editor = std::make_unique<TrackEditor>(host, *coaster, *catalogue, *ride, world->engineWorld.get(), set,
                                               nullptr, nullptr);
    }

    // The explicit order takes the editor down first, then removes the train from the world while
    // the world still exists. The ride goes before the coaster and car it refers to, and the world
    // goes last.
    ~ValidationLevel() {
        editor.reset();
        if (vehicle) vehicle->removeFromWorld();
        ride.reset();
        coaster.reset();
        vehicle.reset();
        catalogue.reset();
        world.reset();
    }
};

std::string number(float value) {
    char text[32];
    // std::to_chars writes the shortest round-trip form without regard to locale, so the same
    // value always prints the same bytes. 32 characters hold any float.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string quoted(const std::string& text) {
    // Compact JSON string with escapes and non-ASCII kept. Invalid UTF-8 in a file name is
    // replaced instead of throwing.
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The run ended (the validator steps it to its end), so it has a name.
const char* outcomeWord(int32_t state) {
    // A state with no outcome name is reported as "ran off".
    const char* name = testRunOutcomeName(state);
    return name ? name : "ran off";
}

// Zero-based position along the newer links from the first block. The result is -1 when the block
// is not in the track, including a null block.
int32_t indexOfBlock(const Coaster& coaster, const TrackBlock* wanted) {
    int32_t index = 0;
    for (const TrackBlock* b = coaster.firstBlock(); b; b = static_cast<const TrackBlock*>(b->newer), ++index) {
        if (b == wanted) return index;
    }
    return -1;
}

class Validator {
public:
    Validator(const ValidateOptions& options, const std::string& startDirectory, std::ostream& out, std::ostream& err)
        : options_(options), startDirectory_(startDirectory), out_(out), err_(err) {}

    bool start();
    Verdict validate(const std::string& file);
    void stop();

private:
    std::string resolve(const std::string& path) const {
        // Paths starting with '/' are kept as they are; all others, even an empty one, are joined
        // to startDirectory_.
        return !path.empty() && path[0] == '/' ? path : startDirectory_ + "/" + path;
    }
    Verdict invalid(const std::string& file, const std::string& reason);
    ValidationLevel* levelFor(const CoasterFile& file);
    Verdict report(const std::string& file, const ValidationLevel& level);
    bool writeTelemetry(const std::string& file, const ValidationLevel& level);

    const ValidateOptions& options_;
    std::string startDirectory_;
    std::ostream& out_;
    std::ostream& err_;
    GameSettings settings_;
    std::unique_ptr<HeadlessScene> headless_;
    // Declared after headless_, so it is destroyed first; stop() resets the two in the same order.
    std::unique_ptr<ValidationLevel> level_;  // after the scene it stands in: it goes first
    RideTelemetry telemetry_;
};

bool Validator::start() {
    // The emptiness check below is what allows front() and index 0 to be used later without
    // checks.
    settings_ = readGameSettings(Profile(kSetupFile));
    if (settings_.levelNames.empty() || settings_.blockSetNames.empty()) {
        err_ << "zephyrail: " << kSetupFile << " lists no levels or no block sets\n";
        return false;
    }
    headless_ = std::make_unique<HeadlessScene>();
    if (!headless_->started()) {
        err_ << "zephyrail: the scene engine did not start\n";
        return false;
    }
    return true;
}

void Validator::stop() {
    level_.reset();
    headless_.reset();
}

Verdict Validator::invalid(const std::string& file, const std::string& reason) {
    out_ << "{\"file\":" << quoted(file) << ",\"outcome\":\"invalid\",\"reason\":" << quoted(reason) << "}\n";
    return Verdict::Invalid;
}

// Unknown world or block-set names fall back to index 0, and a missing car design to 1. Two files
// on the same world, set and design share one level; any difference rebuilds it. The old level is
// reset first so two levels never exist at once.
ValidationLevel* Validator::levelFor(const CoasterFile& file) {
    const std::string world =
        settings_.levelNames[static_cast<size_t>(indexOfName(settings_.levelNames, file.world, 0))];
    const int32_t set = indexOfName(settings_.blockSetNames, file.blockSet, 0);
    const int32_t design = file.carDesign.value_or(1);
    if (!level_ || level_->worldPath != world || level_->blockSet != set || level_->carDesign != design) {
        level_.reset();
        level_ =
            std::make_unique<ValidationLevel>(headless_->scene(), headless_->platform(), settings_, world, set, design);
    }
    return level_.get();
}

Verdict Validator::validate(const std::string& file) {
    // 1. The whole file, read and checked as the game's Load checks it.
    std::string error;
    const std::optional<std::string> bytes = fs::readRegularFile(resolve(file), kMaxCoasterFileBytes, &error);
    if (!bytes) return invalid(file, error);
    const CoasterFileRules rules =
        coasterFileRules(settings_.levelNames, settings_.blockSetNames, settings_.blockSetNames.front());
    const std::optional<CoasterFile> coaster = readCoasterFile(*bytes, rules, &error);
    if (!coaster) return invalid(file, error);
    if (coaster->blocks.empty()) return invalid(file, "the file has no blocks");
    // 2. Its level, and the track loaded into it.
    ValidationLevel& level = *levelFor(*coaster);
    // Unknown pieces are checked before loadFile, so a file naming a piece the set lacks is
    // reported as invalid instead of being loaded.
    if (const std::string unknown = level.editor->unknownPiece(*coaster); !unknown.empty()) {
        return invalid(file, "the block set has no piece \"" + unknown + "\"");
    }
    level.editor->loadFile(*coaster);
    // 3. The Ride command's test run, a frame of one step at a time.
    level.ride->observe(&telemetry_);
    level.editor->rideCommand();
    const int frames = static_cast<int>(kLongestRun / kFrameSeconds);
    // Stops as soon as the ride leaves the test state, or after the frame limit.
    for (int i = 0; i < frames && level.ride->state() == kRideTest; ++i) level.ride->update();
    level.ride->observe(nullptr);
    // A stuck run is stopped before it is reported, so a level reused by the next file is not left
    // riding.
    if (level.ride->state() == kRideTest) {
        level.editor->stopRide();
        return invalid(file, "the run did not end within an hour of ride time");
    }
    // The result line is printed first, and the ride is stopped only after the telemetry and plot
    // are written, because the plot title reads the ride's state. A failed write turns the verdict
    // into Invalid even though the line is already out.
    const Verdict verdict = report(file, level);
    if (!writeTelemetry(file, level)) return Verdict::Invalid;
    level.editor->stopRide();
    return verdict;
}

Verdict Validator::report(const std::string& file, const ValidationLevel& level) {
    const RideRecord& record = level.ride->record();
    // Only a passed run reports the committed figures; every other outcome reports the live ones.
    const bool passed = record.state == kRidePassed;
    // A lap's figures are the ones the game keeps; a failed run's are the
    // run's so far, its top speed the speed where it failed (as the game
    // shows it).
    const RideStats& s = passed ? record.committed : record.live;
    out_ << "{\"file\":" << quoted(file) << ",\"outcome\":\"" << outcomeWord(record.state)
         << "\",\"statistics\":{\"length\":" << number(s.length) << ",\"maxSpeed\":" << number(s.maxSpeed)
         << ",\"negativeVerticalG\":" << number(s.negativeVerticalG)
         << ",\"positiveVerticalG\":" << number(s.positiveVerticalG) << ",\"lateralG\":" << number(s.lateralG)
         << ",\"time\":" << number(s.time) << "},\"blocks\":" << level.coaster->blocks.count
         << ",\"endBlock\":" << indexOfBlock(*level.coaster, level.vehicle->currentBlock) << "}\n";
    return passed ? Verdict::Passed : Verdict::Failed;
}

bool Validator::writeTelemetry(const std::string& file, const ValidationLevel& level) {
    std::string error;
    // Nothing is written when neither path is set. With --telemetry, the whole CSV goes to the
    // file through replaceFiles.
    if (!options_.telemetryPath.empty() &&
        !fs::replaceFiles({{resolve(options_.telemetryPath), telemetry_.csv()}}, &error)) {
        err_ << "zephyrail: cannot write " << options_.telemetryPath << ": " << error << "\n";
        return false;
    }
    if (!options_.plotPath.empty()) {
        const std::string title = file + "  " + outcomeWord(level.ride->state());
        const plot::RidePlotData data = wholeRunPlot(telemetry_, title, false);
        if (!plot::writeRidePlotPng(data, kPlotWidth, kPlotHeight, resolve(options_.plotPath), &error)) {
            err_ << "zephyrail: cannot write " << options_.plotPath << ": " << error << "\n";
            return false;
        }
    }
    return true;
}

}  // namespace

// ["a.txt", "--plot", "p.png"] gives files {a.txt} and plotPath p.png. A repeated option keeps its
// last value, and a word with one dash counts as a file.
bool parseValidateOptions(const std::vector<std::string>& words, ValidateOptions* options, std::string* error) {
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "--telemetry" || word == "--plot") {
            if (i + 1 >= words.size()) {
                *error = word + " needs a file name";
                return false;
            }
            (word == "--telemetry" ? options->telemetryPath : options->plotPath) = words[++i];
        } else if (word.starts_with("--")) {
            *error = "unknown option " + word;
            return false;
        } else {
            options->files.push_back(word);
        }
    }
    if (options->files.empty()) {
        *error = "validate needs one or more coaster files";
        return false;
    }
    // Telemetry and plots hold a single run, so two files with --plot are refused.
    if ((!options->telemetryPath.empty() || !options->plotPath.empty()) && options->files.size() != 1) {
        *error = "--telemetry and --plot take the run of exactly one file";
        return false;
    }
    return true;
}

int validateCoasters(const ValidateOptions& options, const std::string& startDirectory, std::ostream& out,
                     std::ostream& err) {
    Validator validator(options, startDirectory, out, err);
    // A failed start returns 2 before any file is tried. After that, every file is validated even
    // when earlier ones fail. One invalid file and one failed run give 2.
    if (!validator.start()) return 2;
    bool failed = false;
    bool invalid = false;
    for (const std::string& file : options.files) {
        const Verdict verdict = validator.validate(file);
        failed = failed || verdict == Verdict::Failed;
        invalid = invalid || verdict == Verdict::Invalid;
    }
    validator.stop();
    return invalid ? 2 : failed ? 1 : 0;
}

}  // namespace zr
