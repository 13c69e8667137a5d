// The script commands, one handler each, and the print command's JSON.
#include "app/script_runner.h"

#include "app/game_app.h"
#include "app/title_screen.h"
#include "engine/image.h"
#include "platform/key_table.h"
#include "track/fit_test.h"
#include "track/track_geometry.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <ostream>

namespace zr {
namespace {

// Keys keep the order they were written in, so the printed line reads the
// same from run to run.
using Json = nlohmann::ordered_json;

// A script's key word and the scan code queued for it; codes of extended keys are offset by
// kExtendedKey.
struct NamedKey {
    const char* name;
    int32_t scanCode;
};

// Searched in order, first match wins, before the function-key and single-character rules in
// scanCodeForKeyName; two words may share one code, as "enter" and "return" do.
constexpr NamedKey kNamedKeys[] = {
    {"escape", 1},
    {"space", 57},
    {"backspace", 14},
    {"delete", kExtendedKey + 83},
    {"enter", 28},
    {"return", 28},
    {"tab", 15},
    {"comma", 51},
    {"period", 52},
    {"minus", 12},
    {"equals", 13},
    {"slash", 53},
    {"up", kExtendedKey + 72},
    {"down", kExtendedKey + 80},
    {"left", kExtendedKey + 75},
    {"right", kExtendedKey + 77},
    {"home", kExtendedKey + 71},
    {"end", kExtendedKey + 79},
    {"insert", kExtendedKey + 82},
    {"pageup", kExtendedKey + 73},
    {"pagedown", kExtendedKey + 81},
    {"lshift", 42},
    {"rshift", 54},
    {"lctrl", 29},
    {"rctrl", kExtendedKey + 29},
    {"f11", 87},
    {"f12", 88},
};

// The menus a script can name.
ui::Menu* menuNamed(const GameApp& app, const std::string& name) {
    // With no game every name gives null. "title" is answered from the title screen whenever it
    // exists, whatever the state; every other name reaches the editor panels only in the building
    // state.
    const Game* game = app.game.get();
    if (!game) return nullptr;
    if (name == "title" && game->title) return &game->title->titleMenu();
    if (game->state == kStateBuilding && game->editorPanels) return game->editorPanels->menuNamed(name);
    return nullptr;
}

// Lists what print reports: the title screen's shown menu in the title state, and in the building
// state each name in this fixed list that the panels return a menu for. The fixed order keeps the
// JSON the same from run to run.
std::vector<std::pair<std::string, const ui::Menu*>> shownMenus(const GameApp& app) {
    std::vector<std::pair<std::string, const ui::Menu*>> menus;
    const Game* game = app.game.get();
    if (game && game->state == kStateTitle && game->title && game->title->shownMenu()) {
        menus.emplace_back("title", game->title->shownMenu());
    }
    if (game && game->state == kStateBuilding && game->editorPanels) {
        for (const char* name : {"build", "history", "complete", "completion", "features", "leftcorner", "leftmenu",
                                 "rightcorner", "rightmenu", "save", "load", "input", "dialogue"}) {
            if (const ui::Menu* menu = game->editorPanels->menuNamed(name)) menus.emplace_back(name, menu);
        }
    }
    return menus;
}

// Where a menu is drawn now: a sliding menu moves by its offset.
void menuPlace(const ui::Menu& menu, float* x, float* y) {
    *x = menu.x;
    *y = menu.y;
    // The offset is added in the sign of the travel, e.g. travelX = -100 with offsetX = 30 moves x
    // from menu.x to menu.x - 30.
    if (const auto* sliding = dynamic_cast<const ui::SlidingMenu*>(&menu)) {
        *x += sliding->travelX >= 0.0f ? sliding->offsetX : -sliding->offsetX;
        *y += sliding->travelY >= 0.0f ? sliding->offsetY : -sliding->offsetY;
    }
}

// An opaque point of button N of the named menu, bottom-up pixels; a
// button that is there but disabled is named in why.
bool buttonPoint(const GameApp& app, const std::string& name, int32_t number, float* px, float* py, std::string* why) {
    // Without a game menuNamed gives null, so every caller that gets true here also has a game.
    const ui::Menu* menu = menuNamed(app, name);
    if (!menu) {
        *why = "menu '" + name + "' is not shown";
        return false;
    }
    // The features panel's third button is the offered feature's icon.
    if (name == "features" && number == 3) {
        // A failed cast and a panel with no offered feature give the same reason.
        const auto* features = dynamic_cast<const FeaturesPanel*>(menu);
        if (features && features->iconPoint(px, py)) return true;
        *why = "the features panel offers no feature";
        return false;
    }
    // The menu's drawn origin, so each button's point is found where it is painted now.
    float x = 0.0f;
    float y = 0.0f;
    menuPlace(*menu, &x, &y);
    // Buttons are tried in list order; a disabled push button with the number ends the search at
    // once, while one whose opaquePoint finds nothing lets a later button with the same number be
    // tried.
    for (const auto& button : menu->buttonList()) {
        if (button->number != number) continue;
        const auto* push = dynamic_cast<const ui::PushButton*>(button.get());
        if (push && !push->enabled) {
            *why = "button " + std::to_string(number) + " of menu '" + name + "' is disabled";
            return false;
        }
        if (button->opaquePoint(x, y, px, py)) return true;
    }
    *why = "no button " + std::to_string(number) + " in menu '" + name + "'";
    return false;
}

// Only the exact lowercase words; on any other word *button is left unchanged and false is
// returned.
bool parseButton(const std::string& word, MouseButton* button) {
    if (word == "left") *button = MouseButton::Left;
    else if (word == "right") *button = MouseButton::Right;
    else return false;
    return true;
}

// A vector as a three-number JSON array, x, y, z.
Json vector3(const glm::vec3& v) {
    return Json::array({v.x, v.y, v.z});
}

// The same keys serve the prediction and the ride's live and committed statistics; the vertical g
// fields are printed as positiveG and negativeG.
Json statistics(const RideStats& s) {
    return Json{{"maxSpeed", s.maxSpeed},
                {"time", s.time},
                {"length", s.length},
                {"lateralG", s.lateralG},
                {"positiveG", s.positiveVerticalG},
                {"negativeG", s.negativeVerticalG}};
}

// One entry per menu from shownMenus, with each button's number, state and rectangle.
Json menusJson(const GameApp& app, float toVirtualX, float toVirtualY) {
    Json menus = Json::array();
    for (const auto& [name, menu] : shownMenus(app)) {
        Json buttons = Json::array();
        float mx = 0.0f;
        float my = 0.0f;
        menuPlace(*menu, &mx, &my);
        for (const auto& button : menu->buttonList()) {
            const auto* push = dynamic_cast<const ui::PushButton*>(button.get());
            // The button's rectangle in virtual units, origin top-left.
            const float left = (mx + button->x) * toVirtualX;
            // Menu and button coordinates are bottom-up pixels, so the rectangle's top is flipped:
            // with a 1200 px tall raster (toVirtualY 0.5) and a top edge at my + y + h = 1000 px,
            // top = 600 - 500 = 100.
            const float top = 600.0f - (my + button->y + button->h) * toVirtualY;
            // Buttons that are not push buttons report enabled as 1.
            buttons.push_back(Json{{"n", button->number},
                                   {"enabled", push ? push->enabled : 1},
                                   {"hover", button->hover},
                                   {"rect", {left, top, button->w * toVirtualX, button->h * toVirtualY}}});
        }
        menus.push_back(Json{{"name", name}, {"buttons", buttons}});
    }
    return menus;
}

// The loaded level: the track, the ride with its statistics, the train.
void levelJson(const Game& game, Json& json) {
    if (const Coaster* coaster = game.coaster()) {
        Json blocks = Json::array();
        Json placements = Json::array();
        // blocks and at are filled in the same pass, so entry i of at (x, y, z, heading) is the
        // placement of entry i of blocks.
        coaster->blocks.forEach([&](const TrackBlock* block) {
            blocks.push_back(block->name);
            const glm::vec3 p = block->blockPosition();
            placements.push_back(Json::array({p.x, p.y, p.z, block->blockHeading}));
        });
        json["track"] = Json{
            {"state", coaster->trackState}, {"count", coaster->blocks.count}, {"blocks", blocks}, {"at", placements}};
        // The end is taken only from a last block with at least two path frames; a shorter one
        // leaves "end" out.
        if (const TrackBlock* last = coaster->lastBlock; last && last->pathFrameCount() >= 2) {
            // The exit of the last block: where the next one starts.
            const TrackEnd end = endOf(*last);
            json["track"]["end"] = Json{{"pos", vector3(end.position)},
                                        {"heading", snapHeading(headingOf(end.direction), kHeadingTolerance)},
                                        {"slope", slopeOf(end.direction)},
                                        {"bank", last->exitBank},
                                        {"chain", last->chain}};
        }
        // The station needs only one path frame for its start point.
        if (const TrackBlock* station = coaster->firstBlock(); station && station->pathFrameCount() >= 1) {
            // Where the station is entered: what the closing piece reaches for.
            json["track"]["start"] = vector3(startOf(*station));
        }
    }
    if (const TrackEditor* editor = game.trackEditor()) {
        Json names = Json::array();
        // The candidate list ends at its first null entry; nothing after it is reported.
        for (const CataloguePiece* candidate : editor->catalogue().candidates) {
            if (!candidate) break;
            names.push_back(candidate->name);
        }
        json["candidates"] = names;
        json["replacing"] = editor->replacing;
        json["refreshMilliseconds"] = editor->lastRefreshMilliseconds;
        json["history"] = Json{{"undo", editor->history().undoDepth()}, {"redo", editor->history().redoDepth()}};
    }
    if (game.state == kStateBuilding && game.editorPanels && game.editorPanels->planner) {
        const CircuitPlanner& planner = *game.editorPanels->planner;
        // Indexed by the planner state's value, so these names follow that enumeration's order.
        static constexpr const char* kPlannerStates[] = {"idle", "searching", "ready", "failed"};
        json["planner"] = Json{{"state", kPlannerStates[static_cast<int>(planner.state())]},
                               {"progress", planner.progress()},
                               {"message", planner.message()},
                               {"blocks", planner.plannedBlocks()},
                               {"piecesTried", planner.piecesTried()},
                               {"closingsTried", planner.closingsTried()},
                               {"milliseconds", planner.workMilliseconds()}};
    }
    if (TrackEditor* editor = game.trackEditor(); editor && editor->prediction()) {
        const Prediction& p = *editor->prediction();
        // Indexed by the prediction outcome's value in the same way.
        static constexpr const char* kOutcomes[] = {"none", "lap", "too slow", "collided", "ran off"};
        json["prediction"] = Json{{"outcome", kOutcomes[static_cast<int>(p.outcome)]},
                                  {"endSpeed", p.endSpeed},
                                  {"endBlock", p.endBlock},
                                  {"statistics", statistics(p.stats)}};
    }
    if (game.state == kStateBuilding && game.editorPanels && game.editorPanels->featuresPanel) {
        const CataloguePiece* feature = game.editorPanels->featuresPanel->currentFeature;
        // Null when the panel offers no feature.
        json["feature"] = feature ? Json(feature->name) : Json(nullptr);
    }
    if (const Catalogue* catalogue = game.catalogue()) {
        json["catalogue"] = catalogue->pieces.count;
        // Features whose panel icons loaded, of all features.
        int32_t features = 0;
        int32_t icons = 0;
        // Only pieces with featureMark count; of those, icons counts the ones whose iconOn exists
        // and is not empty.
        catalogue->pieces.forEach([&](const CataloguePiece* piece) {
            if (!piece->featureMark) return;
            ++features;
            if (piece->iconOn && !piece->iconOn->empty()) ++icons;
        });
        json["featureCount"] = features;
        json["featureIcons"] = icons;
    }
    // A world with no start positions gives no "start"; otherwise the position at startIndex.
    if (const World* world = game.world(); world && world->startCount > 0) {
        json["start"] = vector3(world->startPositions[static_cast<size_t>(world->startIndex)]);
    }
    // The station display's animation: its frames (none when it was built
    // without pictures).
    json["rideDisplay"] = game.animatedTextures.image ? game.animatedTextures.image->frameCount() : 0;
    // Ride keys appear only while a ride exists; path is 0 when there is no coaster.
    if (const Ride* ride = game.ride()) {
        const RideRecord& record = ride->record();
        json["ride"] = Json{{"state", record.state},
                            {"speed", record.speed},
                            {"segment", ride->train().segment},
                            {"path", game.coaster() ? game.coaster()->ridePath.size() : 0}};
        // Null for a state that testRunOutcomeName gives no name for.
        const char* outcome = testRunOutcomeName(record.state);
        json["outcome"] = outcome ? Json(outcome) : Json(nullptr);
        json["live"] = statistics(record.live);
        json["committed"] = statistics(record.committed);
    }
    // leadCar only when there is a vehicle.
    if (const Car* car = game.vehicle()) json["leadCar"] = vector3(car->position());
}

// The file browser: its folder below the maps root, the visible rows, the
// selection, the name field and its boxes.
void browserJson(const BrowserHost& host, Json& json) {
    // Without a browser only "browser": null is written; the other browser keys are left out.
    const CoasterBrowser* browser = host.browser.get();
    if (!browser) {
        json["browser"] = nullptr;
        return;
    }
    std::string folder = "maps";
    // The shown folder names joined below "maps", e.g. {"a", "b"} gives "maps/a/b".
    for (const std::string& name : browser->folder.shown()) folder += "/" + name;
    Json rows = Json::array();
    // At most kRows entries from firstVisible on, fewer near the end of the list.
    for (size_t i = browser->firstVisible; i < browser->entries.size() && rows.size() < CoasterBrowser::kRows; ++i) {
        const MapsEntry& entry = browser->entries[i];
        rows.push_back(Json{{"name", entry.name}, {"kind", entry.kind == kEntryFolder ? "folder" : "coaster"}});
    }
    // A selection index out of range, negative included, is printed as null rather than read.
    const bool selected = browser->selected >= 0 && static_cast<size_t>(browser->selected) < browser->entries.size();
    json["browser"] = Json{
        {"mode", browser->saveMode ? "save" : "load"},
        {"folder", folder},
        {"rows", rows},
        {"entries", browser->entries.size()},
        {"firstVisible", browser->firstVisible},
        {"selected", selected ? Json(browser->entries[static_cast<size_t>(browser->selected)].name) : Json(nullptr)},
        {"name", browser->name},
        {"thumbnail", browser->thumbnailShown()},
        {"input", host.inputBox ? Json(host.inputBox->text) : Json(nullptr)},
        {"dialogue", host.dialogue ? Json(host.dialogue->title) : Json(nullptr)}};
}

}  // namespace

// execute takes the first entry whose word matches; words that share a handler (move and moveby,
// button and hover, press, release and click, key, keydown and keyup) are told apart by the name
// passed to it.
const ScriptRunner::Command ScriptRunner::kCommands[] = {
    {"step", &ScriptRunner::frameStep},    {"wait", &ScriptRunner::wait},
    {"frames", &ScriptRunner::frames},     {"waituntil", &ScriptRunner::waitUntil},
    {"move", &ScriptRunner::move},         {"moveby", &ScriptRunner::move},
    {"button", &ScriptRunner::button},     {"hover", &ScriptRunner::button},
    {"press", &ScriptRunner::mouseButton}, {"release", &ScriptRunner::mouseButton},
    {"click", &ScriptRunner::mouseButton}, {"key", &ScriptRunner::key},
    {"keydown", &ScriptRunner::key},       {"keyup", &ScriptRunner::key},
    {"shot", &ScriptRunner::shot},         {"expect", &ScriptRunner::expect},
    {"print", &ScriptRunner::print},       {"quit", &ScriptRunner::quit},
    {"type", &ScriptRunner::type},         {"select", &ScriptRunner::select},
    {"complete", &ScriptRunner::complete},
};

// Tried in order: the named table, then "f1" to "f10" as 58 + N (e.g. "f3" gives 61), then a
// single character, found by scanning codes 1 to 127 for the first whose gameKeyCode equals it. 0
// means no key, and every caller treats it as a failure.
int32_t scanCodeForKeyName(const std::string& name) {
    for (const NamedKey& key : kNamedKeys) {
        if (name == key.name) return key.scanCode;
    }
    if (name.size() >= 2 && name[0] == 'f' && std::isdigit(static_cast<unsigned char>(name[1]))) {
        const int number = std::atoi(name.c_str() + 1);
        if (number >= 1 && number <= 10) return 58 + number;
    }
    if (name.size() == 1) {
        for (int32_t scan = 1; scan < 128; ++scan) {
            if (gameKeyCode(scan) == static_cast<unsigned char>(name[0])) return scan;
        }
    }
    return 0;
}

// In interactive mode the output is flushed after each line, so a reader sees each print as soon
// as its line has run.
ScriptRunner::ScriptRunner(std::istream& input, std::ostream& output, std::string baseDirectory, bool interactive)
    : input_(input), output_(output), base_(std::move(baseDirectory)), interactive_(interactive) {}

std::string ScriptRunner::resolve(const std::string& path) const {
    // A path starting with '/' is kept as it is; any other is joined to the base directory.
    return !path.empty() && path[0] == '/' ? path : base_ + "/" + path;
}

// Stores the reason for run to print and returns false, so a handler can end with return
// fail(...).
bool ScriptRunner::fail(const std::string& reason) {
    error_ = reason;
    return false;
}

// platform_ and app_ are set only while run lasts; the handlers rely on them, and both are cleared
// on return.
int32_t ScriptRunner::run(HeadlessPlatform& platform, GameApp& app) {
    platform_ = &platform;
    app_ = &app;
    std::string line;
    int lineNumber = 0;
    int32_t result = 0;
    // Stops at the end of the input, at a quit request, or at the first failing line, which makes
    // the result 1.
    while (!platform.quitRequested() && std::getline(input_, line)) {
        ++lineNumber;
        const size_t hash = line.find('#');
        // '#' starts a comment up to the line's end; blank and comment-only lines are skipped but
        // still counted, so the printed line number matches the script.
        if (hash != std::string::npos) line.resize(hash);
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        if (!execute(line)) {
            std::fprintf(stderr, "zephyrail: script line %d failed: %s\n  %s\n", lineNumber, error_.c_str(),
                         line.c_str());
            result = 1;
            break;
        }
        if (interactive_) output_.flush();
    }
    output_.flush();
    platform_ = nullptr;
    app_ = nullptr;
    return result;
}

bool ScriptRunner::execute(const std::string& line) {
    // The first word picks the command; the handler reads its arguments from the rest of the
    // stream.
    std::istringstream words(line);
    std::string name;
    words >> name;
    for (const Command& command : kCommands) {
        if (name == command.name) return (this->*command.handler)(words, name);
    }
    return fail("unknown command '" + name + "'");
}

void ScriptRunner::runFrames(int64_t count) {
    // Stops early once a quit is requested, so quit ends a long wait too.
    for (int64_t i = 0; i < count && !platform_->quitRequested(); ++i) platform_->runFrame(*app_);
}

// The game state or the ride state.
int32_t ScriptRunner::gameValue(const std::string& what) const {
    const Game* game = app_->game.get();
    if (!game) return 0;
    if (what == "state") return game->state;
    if (what == "track-state") return game->coaster() ? game->coaster()->trackState : 0;
    if (what == "blocks") return game->coaster() ? game->coaster()->blocks.count : 0;
    // Any other word, "ride-state" among them, gives the ride state.
    return game->rideState();
}

bool ScriptRunner::frameStep(std::istringstream& words, const std::string&) {
    float seconds = 0.0f;
    // Must be above zero: wait and waituntil divide by the frame step.
    if (!(words >> seconds) || seconds <= 0.0f) return fail("step needs seconds > 0");
    platform_->setFrameStep(seconds);
    return true;
}

bool ScriptRunner::wait(std::istringstream& words, const std::string&) {
    double seconds = 0.0;
    if (!(words >> seconds) || seconds < 0.0) return fail("wait needs seconds");
    // Seconds become the nearest whole number of frames, e.g. 1.5 s at a step of 0.02 s runs 75
    // frames.
    runFrames(static_cast<int64_t>(std::llround(seconds / platform_->frameStep())));
    return true;
}

bool ScriptRunner::frames(std::istringstream& words, const std::string&) {
    int64_t count = 0;
    if (!(words >> count) || count < 0) return fail("frames needs a count");
    runFrames(count);
    return true;
}

// Runs frames until the state (or ride state) is N, for at most S seconds
// of game time.
bool ScriptRunner::waitUntil(std::istringstream& words, const std::string&) {
    std::string what;
    int32_t value = 0;
    double limit = 0.0;
    if (!(words >> what >> value >> limit) || (what != "state" && what != "ride-state")) {
        return fail("waituntil state|ride-state N SECONDS");
    }
    // The condition is checked before each frame, so a state already reached runs no frame, and a
    // limit of 0 only checks.
    const auto count = static_cast<int64_t>(std::llround(limit / platform_->frameStep()));
    for (int64_t i = 0; i < count && gameValue(what) != value && !platform_->quitRequested(); ++i) {
        platform_->runFrame(*app_);
    }
    // After the limit the failure names the value actually reached.
    if (gameValue(what) != value) return fail(what + " is " + std::to_string(gameValue(what)));
    return true;
}

// "move X Y" moves the mouse to a point of the 800 x 600 screen (origin
// top-left); "moveby DX DY" moves it by that much.
bool ScriptRunner::move(std::istringstream& words, const std::string& name) {
    float x = 0.0f;
    float y = 0.0f;
    if (!(words >> x >> y)) return fail(name + " needs two numbers");
    // Virtual units to frame-buffer pixels.
    const Game* game = app_->game.get();
    // Script units are an 800 x 600 screen; with a 1600 px wide raster sx is 2, so "move 400 300"
    // aims at pixel x 800.
    const float sx = game ? static_cast<float>(game->rasterWidth) / 800.0f : 1.0f;
    const float sy = game ? static_cast<float>(game->rasterHeight) / 600.0f : 1.0f;
    if (name == "moveby") {
        platform_->queueMouseBy(x * sx, y * sy);
        return true;
    }
    float cx = 0.0f;
    float cy = 0.0f;
    // Only relative moves are queued, so an absolute move is the distance from the current cursor.
    app_->cursorPosition(&cx, &cy);
    platform_->queueMouseBy(x * sx - cx, y * sy - cy);
    return true;
}

// "button MENU N" clicks button N of the menu; "hover MENU N" points at it.
bool ScriptRunner::button(std::istringstream& words, const std::string& name) {
    std::string menu;
    int32_t number = 0;
    if (!(words >> menu >> number)) return fail(name + " MENU N");
    float px = 0.0f;
    float py = 0.0f;
    std::string why;
    // buttonPoint gives bottom-up pixels, or the reason the button cannot be reached.
    if (!buttonPoint(*app_, menu, number, &px, &py, &why)) return fail(why);
    if (name == "button") {
        clickAt(px, py);
        return true;
    }
    // Bottom-up frame-buffer pixels to the cursor's y-down position.
    float cx = 0.0f;
    float cy = 0.0f;
    app_->cursorPosition(&cx, &cy);
    // The game exists here because buttonPoint succeeded; with a 600 px raster, py = 100 puts the
    // cursor at y 500.
    platform_->queueMouseBy(px - cx, static_cast<float>(app_->game->rasterHeight) - py - cy);
    return true;
}

// Moves to the point, runs one frame for the hover, presses, runs one frame and queues the
// release; the release is handled by whatever frame runs next.
void ScriptRunner::clickAt(float px, float py) {
    float cx = 0.0f;
    float cy = 0.0f;
    app_->cursorPosition(&cx, &cy);
    platform_->queueMouseBy(px - cx, static_cast<float>(app_->game->rasterHeight) - py - cy);
    runFrames(1);  // the next draw finds the hover
    platform_->queueButton(MouseButton::Left, true);
    runFrames(1);
    platform_->queueButton(MouseButton::Left, false);
}

bool ScriptRunner::type(std::istringstream& words, const std::string&) {
    std::string text;
    std::getline(words, text);
    // One separating space is dropped; further spaces stay part of the text.
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    if (text.empty()) return fail("type needs text");
    for (const char c : text) {
        // A capital is typed as its lowercase key with left shift held; a space uses the "space"
        // key and any other character the single-character lookup.
        const bool capital = c >= 'A' && c <= 'Z';
        const std::string keyName = c == ' ' ? "space" : std::string(1, capital ? static_cast<char>(c - 'A' + 'a') : c);
        const int32_t scan = scanCodeForKeyName(keyName);
        if (scan == 0) return fail(std::string("no key types '") + c + "'");
        if (capital) platform_->queueKey(scanCodeForKeyName("lshift"), true);
        // Press and release are queued together and handled in one frame.
        platform_->queueKey(scan, true);
        platform_->queueKey(scan, false);
        runFrames(1);
        // Shift goes up in a frame of its own: its release is a key up too.
        if (capital) {
            platform_->queueKey(scanCodeForKeyName("lshift"), false);
            runFrames(1);
        }
    }
    return true;
}

bool ScriptRunner::select(std::istringstream& words, const std::string&) {
    int32_t row = 0;
    if (!(words >> row)) return fail("select N");
    const Game* game = app_->game.get();
    // The browser is reached only through the editor panels.
    const BrowserHost* host = game && game->editorPanels ? game->editorPanels->browserHost.get() : nullptr;
    if (!host || !host->browser) return fail("the file browser is not shown");
    float px = 0.0f;
    float py = 0.0f;
    // Script rows count from 1; rowPoint counts from 0.
    if (!host->browser->rowPoint(row - 1, &px, &py)) return fail("no row " + std::to_string(row) + " in the list");
    clickAt(px, py);
    return true;
}

bool ScriptRunner::mouseButton(std::istringstream& words, const std::string& name) {
    std::string which;
    MouseButton button = MouseButton::Left;
    // press queues only the down, release only the up; click queues the down, runs one frame and
    // queues the up for the next frame.
    if (!(words >> which) || !parseButton(which, &button)) return fail("needs left or right");
    if (name != "release") platform_->queueButton(button, true);
    if (name == "click") runFrames(1);
    if (name != "press") platform_->queueButton(button, false);
    return true;
}

bool ScriptRunner::key(std::istringstream& words, const std::string& name) {
    std::string keyName;
    // A missing key word leaves the name empty, which finds no scan code and fails.
    words >> keyName;
    const int32_t scan = scanCodeForKeyName(keyName);
    if (scan == 0) return fail("unknown key '" + keyName + "'");
    // Same pattern as the mouse buttons: keydown only down, keyup only up, key down, one frame,
    // then up.
    if (name != "keyup") platform_->queueKey(scan, true);
    if (name == "key") runFrames(1);
    if (name != "keydown") platform_->queueKey(scan, false);
    return true;
}

bool ScriptRunner::shot(std::istringstream& words, const std::string&) {
    std::string path;
    words >> path;
    engine::Image image;
    const Game* game = app_->game.get();
    // Fails on a missing path, no game or camera, an unread frame buffer or a failed PNG write;
    // the path is resolved against the base directory.
    if (path.empty() || !game || !game->camera || !game->camera->view().readFrameBuffer(&image) ||
        !engine::writePng(resolve(path), image)) {
        return fail("cannot save the frame to '" + path + "'");
    }
    return true;
}

bool ScriptRunner::expect(std::istringstream& words, const std::string&) {
    std::string what;
    if (!(words >> what)) return fail("expect state|ride-state|track-state|blocks N, or expect candidate NAME");
    if (what == "candidate") {
        std::string name;
        const Game* game = app_->game.get();
        const TrackEditor* editor = game ? game->trackEditor() : nullptr;
        if (!(words >> name)) return fail("expect candidate NAME");
        // Fails both when there is no track editor and when no candidate contains the name.
        if (!editor || !editor->catalogue().findCandidateContaining(name)) {
            return fail("no candidate contains '" + name + "'");
        }
        return true;
    }
    int32_t value = 0;
    // The number is read before the word is checked, so an unknown word with a number gives the
    // same usage message.
    if (!(words >> value) || (what != "state" && what != "ride-state" && what != "track-state" && what != "blocks")) {
        return fail("expect state|ride-state|track-state|blocks N, or expect candidate NAME");
    }
    if (gameValue(what) != value) return fail(what + " is " + std::to_string(gameValue(what)));
    return true;
}

bool ScriptRunner::print(std::istringstream&, const std::string&) {
    // One JSON object per line, so each print can be read as a line of its own.
    output_ << statusJson(*platform_, *app_) << '\n';
    return true;
}

// "complete": Complete circuit, the planner run to its end, and OK on what
// it offers. A planner that offers nothing keeps its box with the reason
// (print says it; Cancel closes it).
bool ScriptRunner::complete(std::istringstream&, const std::string&) {
    Game* game = app_->game.get();
    if (!game || game->state != kStateBuilding || !game->editorPanels || !game->editorPanels->planner) {
        return fail("complete needs the building view");
    }
    EditorPanels& panels = *game->editorPanels;
    // Refused while a box is open, so a second completion is not started over it.
    if (panels.busy()) return fail("complete: a box is open");
    panels.startCompletion();
    panels.planner->finish();
    // Only a ready plan is accepted; any other state leaves the planner's box open. One frame runs
    // either way.
    if (panels.planner->state() == PlannerState::Ready) panels.acceptCompletion();
    runFrames(1);
    return true;
}

bool ScriptRunner::quit(std::istringstream&, const std::string&) {
    // run checks the quit request before reading each line, so nothing after quit is run.
    platform_->setQuit();
    return true;
}

// Takes the platform and app as arguments, so it does not depend on run's pointers. frame and
// clock are always written; everything else only when a game exists.
std::string ScriptRunner::statusJson(const HeadlessPlatform& platform, const GameApp& app) {
    Json json;
    json["frame"] = platform.framesRun();
    json["clock"] = platform.clockSeconds();
    const Game* game = app.game.get();
    if (!game) return json.dump();
    float cx = 0.0f;
    float cy = 0.0f;
    app.cursorPosition(&cx, &cy);
    // A zero raster size falls back to 1 so no division by zero occurs; with a 1600 x 1200 raster
    // both factors are 0.5.
    const float toVirtualX = game->rasterWidth ? 800.0f / static_cast<float>(game->rasterWidth) : 1.0f;
    const float toVirtualY = game->rasterHeight ? 600.0f / static_cast<float>(game->rasterHeight) : 1.0f;
    json["state"] = game->state;
    json["stateSeconds"] = game->stateSeconds;
    json["frameSeconds"] = game->frameSeconds;
    if (const ui::ScreenTransition* transition = game->transition.get()) {
        json["transition"] = Json{{"phase", transition->phase()},
                                  {"alpha", transition->alpha()},
                                  {"from", transition->from()},
                                  {"to", transition->to()}};
    }
    const InputState& input = game->input;
    // The cursor is y-down already, so it is scaled to virtual units without the flip the button
    // rectangles need.
    json["cursor"] = {cx * toVirtualX, cy * toVirtualY};
    json["cursorVisible"] = app.cursor && app.cursor->visible();
    json["leftButton"] = input.leftButton;
    json["rightButton"] = input.rightButton;
    json["dragMode"] = input.dragMode;
    json["lastKeyUp"] = input.lastKeyUp;
    json["musicOn"] = game->musicOn;
    json["level"] = game->choice.currentLevel;
    json["blockSet"] = game->choice.currentBlockSet;
    json["levelSetUps"] = game->levelSetUps;
    json["raster"] = {game->rasterWidth, game->rasterHeight};
    levelJson(*game, json);
    if (const GameCamera* camera = game->camera.get()) {
        json["camera"] = Json{{"mode", camera->mode},
                              {"seat", game->choice.seat},
                              {"position", vector3(camera->view().position())},
                              {"forward", vector3(camera->view().lookDirection())},
                              {"viewWindow", {camera->view().viewWindow().x, camera->view().viewWindow().y}}};
    }
    if (const AlphaSorter* sorter = game->alphaSorter.get()) {
        json["seeThrough"] = Json{{"registered", sorter->registrySize()}, {"drawn", sorter->drawnLastFlush()}};
    }
    json["menus"] = menusJson(app, toVirtualX, toVirtualY);
    if (game->editorPanels && game->editorPanels->browserHost) {
        browserJson(*game->editorPanels->browserHost, json);
        const EditorPanels& panels = *game->editorPanels;
        // The notice is printed only while its time is above zero, otherwise null.
        json["notice"] = panels.noticeSeconds > 0.0f ? Json(panels.notice) : Json(nullptr);
    }
    return json.dump();
}

}  // namespace zr
