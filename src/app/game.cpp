// Building and destroying the Game record, the state switch that the
// transition performs behind the black screen, and the ride's display.
#include "app/game.h"

#include "app/game_app.h"
#include "app/title_screen.h"
#include "editor/maps_folder.h"
#include "platform/file_system.h"
#include "platform/profile.h"

#include <glm/glm.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zr {

// A negative currentLevel turns into a very large size_t and fails the bounds check, so -1 or any
// index past the list gives an empty path instead of reading out of range.
std::string LevelChoice::levelPath() const {
    const size_t index = static_cast<size_t>(currentLevel);
    return index < levelNames.size() ? levelNames[index] : std::string();
}

// Uses the same bounds rule as levelPath, so a negative or too-large currentBlockSet gives an
// empty folder name.
std::string LevelChoice::blockSetFolder() const {
    const size_t index = static_cast<size_t>(currentBlockSet);
    return index < blockSetNames.size() ? blockSetNames[index] : std::string();
}

// ui starts with unit scales, and step 5 sets them once the frame buffer is known. ui keeps a
// pointer to frameSeconds, so it sees each frame's value as GameApp::frame writes it.
Game::Game(GameApp& owner) : app(owner), ui(&owner.engine, 1.0f, 1.0f, &frameSeconds, this) {
    // 1. The engine's dictionary of the moment is the default one.
    defaultTextures = app.engine.currentDictionary();
    // The settings file is read once here, for the structured settings and for the two clip planes
    // read below. A missing key gives 0.
    const Profile profile(kSetupFile);
    const GameSettings settings = readGameSettings(profile);
    // 2. Detail distances.
    view.lodDistances = settings.lodDistances;
    view.lodCount = settings.lodCount;

    // 3, 4. The camera, cleared to black before anything is shown.
    camera = std::make_unique<GameCamera>(app.engine, app.width, app.height, true,
                                          static_cast<uint32_t>(profile.getInt("Game Data", "FarClipPlane", 0)),
                                          static_cast<uint32_t>(profile.getInt("Game Data", "FogClipPlane", 0)));
    // On failure every later step is skipped, leaving the scene, controller, sorter and logo null.
    // GameApp::frame, playSplash and begin test camera->valid() before using any of them.
    if (!camera->valid()) {
        app.platform->errorBox("Error creating the camera");
        return;
    }
    engine::Camera& view3d = camera->view();
    // Clearing and then running one empty update leaves the buffer black before the first real
    // frame is drawn.
    view3d.clear(engine::Colour{0, 0, 0, 255}, engine::kClearColour | engine::kClearDepth);
    view3d.beginUpdate();
    view3d.endUpdate();
    // 5. The frame buffer's size and the 2D scale factors.
    rasterWidth = view3d.frameBuffer().width;
    rasterHeight = view3d.frameBuffer().height;
    // 0.00125 is 1/800 and 0.0016666667 is 1/600, so a 1600 by 1200 buffer gives scales of 2.0 and
    // 2.0, and an 800 by 600 buffer gives 1.0 and 1.0.
    ui.scaleX = static_cast<float>(rasterWidth) * 0.00125f;
    ui.scaleY = static_cast<float>(rasterHeight) * 0.0016666667f;
    // The sorter must exist before the scene context, which takes its raw pointer. The destructor
    // resets the scene first for the same reason.
    alphaSorter = std::make_unique<AlphaSorter>(app.engine, &view3d);
    scene = std::make_unique<SceneContext>(&app.engine, ui, &view3d, alphaSorter.get(),
                                           DetailDistances{view.lodDistances.data(), &view.lodCount}, &animatedTextures,
                                           [this](glm::vec3* position) {
                                               // Full detail around the train of a test run.
                                               if (rideState() != kRideTest || !vehicle()) return false;
                                               *position = vehicle()->position();
                                               return true;
                                           });
    cameraController = std::make_unique<CameraController>(CameraControllerContext(
        *camera, [this] { return cameraSubjects(); }, state, frameSeconds, choice.carCount, choice.seat,
        [] { return std::rand(); }));
    // 6. The engine logo.
    screenImage = std::make_unique<ui::ScreenImage>(ui, kLogoPicture, 0, 0);
    // 7, 8. Levels, block sets, the train and the colours.
    choice.levelNames = settings.levelNames;
    choice.currentLevel = settings.currentLevel;
    choice.blockSetNames = settings.blockSetNames;
    choice.currentBlockSet = settings.currentBlockSet;
    choice.carCount = settings.carCount;
    choice.carDesign = 1;
    choice.seat = 1;
    // All four channels are copied, alpha included; backgroundColour rebuilds the colour from them
    // in the same order.
    for (int i = 0; i < 4; ++i) view.background[i] = settings.background[i];
    view.textureHigh = settings.textureHigh;
    // 9. Seed the random numbers with the milliseconds of the time of day.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // Only the milliseconds within the current second are kept, so there are 1000 possible seeds:
    // a time of x.437 seconds seeds with 437.
    std::srand(static_cast<unsigned>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % 1000));
}

// A loaded level is torn down while the shell objects still exist. After that, objects are reset
// in an explicit order. The camera goes last because the sorter and the scene context were given
// its view.
Game::~Game() {
    if (level) tearDownLevel();
    title.reset();
    editorPanels.reset();
    tooltipFont.reset();
    smallFont.reset();
    sound.reset();
    transition.reset();
    screenImage.reset();
    cameraController.reset();
    scene.reset();
    alphaSorter.reset();
    camera.reset();
}

// Always returns 1. The logo is drawn and presented only when the constructor built a valid
// camera.
int32_t Game::begin() {
    // 1. Show the engine logo once, before anything else is built.
    if (camera && camera->valid()) {
        camera->view().beginUpdate();
        if (screenImage) screenImage->draw(camera->view(), 0.0f, 0.0f);
        camera->view().endUpdate();
        app.present(camera->view());
    }
    // 3. The title.
    const Profile profile(kSetupFile);
    // The value is only reported; the title is built whatever the setting says.
    if (profile.getInt("Game Data", "FrontEnd", 0) == 0) {
        // The game cannot run without its title; build it anyway.
        app.platform->debugPrinter()("FrontEnd is 0 in setup.bin; the title screen is created regardless");
    }
    // 2. The editor's panels, for the whole game.
    editorPanels = std::make_unique<EditorPanels>(ui, *this);
    rideChart = std::make_unique<RideChart>(ui);
    title = std::make_unique<TitleScreen>(*this);
    // 4. to 7. The transition, the sound bank with the music on, the image
    // search path and the fonts.
    transition = std::make_unique<ui::ScreenTransition>(ui, *this);
    // Without a factory the bank gets the null library, so sound is non-null after begin.
    // playSplash depends on this order: its own output is closed before this one opens.
    sound = std::make_unique<sound::SoundBank>(
        app.soundLibraryFactory ? app.soundLibraryFactory() : createNullSoundLibrary(), &frameSeconds);
    // The M key in GameApp::keyUp toggles this flag and starts or stops the music to match.
    musicOn = 1;
    app.engine.setImageSearchPath("");
    tooltipFont = std::make_unique<ui::ScreenFont>(ui, kTooltipFont);
    smallFont = std::make_unique<ui::ScreenFont>(ui, kSmallFont);
    return 1;
}

engine::World* Game::rideWorld() {
    World* loaded = world();
    return loaded ? loaded->engineWorld.get() : nullptr;
}

// Between levels all subjects are empty. Inside a level each missing part, such as a world or ride
// not yet built, gives a null entry rather than skipping the others.
CameraSubjects Game::cameraSubjects() const {
    if (!level) return {};
    const Ride* running = level->ride.get();
    return CameraSubjects{level->world ? level->world->engineWorld.get() : nullptr, level->coaster.get(),
                          level->vehicle.get(), running ? &running->record() : nullptr,
                          level->catalogue ? &level->catalogue->facts : nullptr};
}

void Game::updateRide() {
    // Nothing moves without a coaster, but the camera controller still runs each frame when there
    // is no ride.
    if (!coaster()) return;
    if (ride()) {
        // The ride step is timed in milliseconds on the steady clock, and the result goes to the
        // F3 overlay.
        const auto begin = std::chrono::steady_clock::now();
        ride()->update();
        debugOverlay.rideUpdated(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    }
    cameraController->update();
    const int32_t now = rideState();
    // This relies on the ride states from countdown to experience-done being numbered in a row.
    // Animated textures only advance while a ride is running.
    if (now >= kRideCountdown && now <= kRideExperienceDone && animatedTextures.image) {
        animatedTextures.image->update(camera->view());
    }
}

void Game::drawRideStatistics() {
    const Ride* running = ride();
    if (!running || !smallFont || !smallFont->valid()) return;
    const RideRecord& record = running->record();
    // The countdown is rounded up: 2.3 seconds left shows "Get ready... 3", and 0 or a negative
    // value shows "Go!".
    if (record.state == kRideCountdown) {
        const int seconds = static_cast<int>(std::ceil(std::max(record.countdown, 0.0f)));
        smallFont->drawText(seconds > 0 ? "Get ready... " + std::to_string(seconds) : "Go!", 0.0f, 300.0f,
                            ui::kAlignCentre, 400.0f);
        return;
    }
    if (record.state != kRideExperience && record.state != kRideExperienceDone && record.state != kRideTest) return;
    const bool done = record.state == kRideExperienceDone;
    // After the experience ends, the committed figures are shown and the speed line repeats the
    // top speed. Otherwise the live figures and the current speed, floored at 0, are used.
    const RideStats& s = done ? record.committed : record.live;
    const float speed = done ? s.maxSpeed : std::max(record.speed, 0.0f);
    // Each line holds at most 63 characters; snprintf cuts anything longer.
    char lines[4][64];
    // The factor 3.6 turns m/s into km/h: 25 m/s shows as 90 km/h.
    std::snprintf(lines[0], sizeof lines[0], "Speed %.0f km/h   Top %.0f km/h", speed * 3.6f, s.maxSpeed * 3.6f);
    std::snprintf(lines[1], sizeof lines[1], "Time %.1f s   Length %.0f m", s.time, s.length);
    std::snprintf(lines[2], sizeof lines[2], "Lateral %.2f g", s.lateralG);
    std::snprintf(lines[3], sizeof lines[3], "Vertical +%.2f g / %.2f g", s.positiveVerticalG, s.negativeVerticalG);
    // Lines go from the top down at y = 70, 55, 40 and 25.
    for (int i = 0; i < 4; ++i) {
        smallFont->drawText(lines[i], 12.0f, 70.0f - 15.0f * static_cast<float>(i), ui::kAlignLeft, 400.0f);
    }
}

namespace {

// The picture T writes beside the coaster, pixels.
constexpr int kTelemetryPlotWidth = 1200;
constexpr int kTelemetryPlotHeight = 700;

}  // namespace

void Game::drawRideChart() {
    if (!rideChart || !ride()) return;
    const int32_t now = rideState();
    // An ended run is one that has an outcome name, or a finished experience.
    const bool ended = testRunOutcomeName(now) || now == kRideExperienceDone;
    const bool running = now == kRideTest || now == kRideExperience;
    // While a ride runs the chart is drawn even with no samples yet. After the end it is drawn
    // only if something was recorded.
    if (running || (ended && !telemetry.samples().empty())) rideChart->draw(telemetry, ended, frameSeconds);
}

void Game::writeTelemetry() {
    const char* outcome = testRunOutcomeName(rideState());
    // Only in the building state, only after a test run with an outcome, and only with samples to
    // write; otherwise nothing happens.
    if (state != kStateBuilding || telemetry.samples().empty() || !outcome) return;
    // Beside the coaster file last saved or loaded, else in the maps folder.
    std::string base = lastCoasterPath.empty() ? std::string(kMapsFolder) + "/unsaved" : lastCoasterPath;
    // "maps/loop.txt" becomes "maps/loop-telemetry.csv" and "maps/loop-telemetry.png". A path
    // without ".txt" keeps its full name as the base.
    if (base.ends_with(".txt")) base.resize(base.size() - 4);
    const std::string csvPath = base + "-telemetry.csv";
    const std::string plotPath = base + "-telemetry.png";
    std::string error;
    const plot::RidePlotData data = wholeRunPlot(telemetry, std::string("Test run: ") + outcome, true);
    // The && short-circuits, so the PNG is attempted only after the CSV was written. error then
    // holds whichever step failed.
    const bool written = fs::replaceFiles({{csvPath, telemetry.csv()}}, &error) &&
                         plot::writeRidePlotPng(data, kTelemetryPlotWidth, kTelemetryPlotHeight, plotPath, &error);
    const std::string line =
        written ? "telemetry written to " + csvPath + " and " + plotPath : "cannot write the telemetry: " + error;
    if (app.platform) app.platform->debugPrinter()(line.c_str());
    if (editorPanels) {
        editorPanels->showNotice(written ? "Telemetry saved beside the coaster" : "Telemetry not saved: " + error);
    }
}

void Game::quitToTitle() {
    // The request always names building as the state being left; requestTitle below names riding.
    transition->request(kStateBuilding, kStateTitle);
}

void Game::requestTitle() { transition->request(kStateRiding, kStateTitle); }

void Game::testRunEnded(int32_t rideState) {
    // The building view again: after a lap it looks from above the station
    // at the train; after a failure from beside the train, where it failed.
    cameraController->setMode(kCameraTrackEnd);
    Car* train = vehicle();
    const Coaster* built = coaster();
    if (!train || !built) return;
    // A passed run places the view at the first block, when there is one. Every other outcome
    // places it relative to the train.
    if (rideState == kRidePassed) {
        if (const TrackBlock* station = built->firstBlock()) cameraController->placeAtBlock(*station, kTrackEndView);
    } else {
        cameraController->placeAtObject(*train, kFailedRunView);
    }
    cameraController->lookAt(train->position());
}

void Game::playMusic(const char* path) {
    if (sound) sound->playMusic(path);
}

void Game::stopMusic() {
    if (sound) sound->stopMusic();
}

void Game::setMusicVolume(int32_t volume) {
    // The volume is stored as a float on the bank and has no effect without a bank.
    if (sound) sound->musicVolume = static_cast<float>(volume);
}

void Game::fadeMusicOut() {
    if (sound) sound->fadeMusicOut();
}

void Game::fadeMusicIn() {
    if (sound) sound->fadeMusicIn();
}

bool Game::transitionIdle() const { return transition && transition->phase() == ui::kIdle; }

// GameApp::frame sees the flag on its next call and runs that frame with zero seconds and a reset
// state timer.
void Game::restartFrameClock() { app.restartFrameClock = 1; }

engine::Colour Game::backgroundColour() const {
    return engine::Colour{view.background[0], view.background[1], view.background[2], view.background[3]};
}

void Game::replaceScreenImage(const char* path) {
    // The old image is released before the new one loads, so the two are never held at once.
    screenImage.reset();
    screenImage = std::make_unique<ui::ScreenImage>(ui, path, 0, 0);
}

void Game::switchGameStates(int32_t from, int32_t to) {
    const bool enteringLevel = to == kStateBuilding || to == kStateRiding;
    // Logo to loading swaps the logo for the loading picture.
    if (from == kStateLogo && screenImage) replaceScreenImage(kLoadingPicture);
    // The title starts here when leaving loading. This is why the later branch excludes from ==
    // kStateLoading, so it is not started twice.
    if (from == kStateLoading) {
        screenImage.reset();
        title->start();
    }
    if (from == kStateTitle) title->stop();
    // Leaving a level tears it down first, also when the next state is a
    // level again (4 -> 4 after a load, 4 -> 5, 5 -> 5).
    if ((from == kStateBuilding || from == kStateRiding) && level) tearDownLevel();
    // The new state is stored before the set-up, which chooses by it; a
    // new visit of a level starts a new undo history.
    state = to;
    trackHistory.clear();
    if (enteringLevel)
        setUpLevel(choice.levelPath().c_str());
    else if (to == kStateTitle && from != kStateLoading)
        title->start();
    else if (to == kStateCredits)
        replaceScreenImage(kCreditsPicture);
    // Clearing the request here stops the transition from asking for the same switch again.
    transition->clearRequest();
    // The cursor shows in the title, building and none states, and is hidden while riding, in the
    // logo, loading and credits.
    if (app.cursor) app.cursor->setVisible(to == kStateTitle || to == kStateBuilding || to == kStateNone);
    app.restartFrameClock = 1;
}

}  // namespace zr
