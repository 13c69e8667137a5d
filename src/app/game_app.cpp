// The frame: input has been recorded by the operations below between
// frames; the state machine draws and advances the current state; the
// common tail presents the frame and retires the consumed input.
#include "app/game_app.h"

#include "app/splash.h"
#include "app/title_screen.h"
#include "platform/key_table.h"

#include <algorithm>
#include <cstdlib>

namespace zr {
namespace {

// Failed, and any value the switch does not list, falls through to the generic text.
const char* splashEndText(SplashEnd end) {
    switch (end) {
        case SplashEnd::Played: return "Splash video played";
        case SplashEnd::Skipped: return "Splash video skipped";
        case SplashEnd::Quit: return "Splash video closed";
        case SplashEnd::Failed: break;
    }
    return "Splash video not played";
}

constexpr int32_t kKeyM = 'm';
constexpr float kLogoSeconds = 2.0f;
// The window fraction and the aspect ratio (1.3333334 is 4/3) are passed to every camera resize.
constexpr float kViewWindow = 0.7f;
// With 0.2 degrees per pixel, a 10-pixel move turns the view 2 degrees.
constexpr float kLookRate = 0.2f;  // degrees per pixel of mouse motion
// The seat view is limited to ±90 degrees of yaw and to pitch between -80 and 50; seatTurn clamps
// to these.
constexpr float kWidestYaw = 90.0f;
constexpr float kLowestPitch = -80.0f;
constexpr float kHighestPitch = 50.0f;
constexpr float kAspect = 1.3333334f;
constexpr float kLoadingSeconds = 2.5f;
constexpr float kCreditsSeconds = 3.0f;

// The function-local static holds the one instance. Instance creates it on first use, and Destroy
// resets it, so the next Instance call builds a new one.
std::unique_ptr<GameApp>& instanceSlot() {
    static std::unique_ptr<GameApp> instance;
    return instance;
}

}  // namespace

// The framework gets a 640 by 480 size. The pad relay keeps a reference to this object.
GameApp::GameApp() : AppFramework(640, 480) { padRelay = std::make_unique<PadRelay>(*this); }

// The relay is released first, while the rest of the object it refers to still exists.
GameApp::~GameApp() { padRelay.reset(); }

GameApp* GameApp::Instance() {
    std::unique_ptr<GameApp>& slot = instanceSlot();
    if (!slot) slot.reset(new GameApp());
    return slot.get();
}

void GameApp::Destroy() { instanceSlot().reset(); }

// --- start-up and shutdown ---

int32_t GameApp::create() {
    if (!AppFramework::create()) return 0;
    // The dictionary must be current before Game is built, because Game's constructor stores the
    // engine's current dictionary as defaultTextures.
    textures = std::make_unique<engine::TextureDictionary>(engine);
    engine.setCurrentDictionary(textures.get());
    game = std::make_unique<Game>(*this);
    platform->setWindowTitle("Zephyrail");
    return 1;
}

// Returns 0 when create did not build a game, otherwise whatever Game::begin returns.
int32_t GameApp::beginGame() {
    restartFrameClock = 0;
    return game ? game->begin() : 0;
}

// Returns 1 in every case. Without a valid camera, or when not asked to play, the video is skipped
// silently.
int32_t GameApp::playSplash(bool play) {
    if (!play || !game || !game->camera || !game->camera->valid()) return 1;
    // The splash has a sound output of its own, closed before the game's
    // sound bank opens one.
    std::unique_ptr<SoundLibrary> sound = soundLibraryFactory ? soundLibraryFactory() : nullptr;
    // The library is opened and closed around the video, so the sound bank opened by Game::begin
    // later does not compete with it.
    if (sound) sound->init(sound::kMixRate, 1);
    SplashTarget target{*platform, engine, game->camera->view(), sound.get(), {}};
    const SplashEnd end = playVideo(target, kSplashVideo);
    if (sound) sound->close();
    platform->debugPrinter()(splashEndText(end));
    return 1;
}

int32_t GameApp::shutdown() {
    // The game is destroyed before the dictionary it recorded. The engine's current dictionary is
    // cleared before that dictionary is freed.
    game.reset();
    engine.setCurrentDictionary(nullptr);
    textures.reset();
    return AppFramework::shutdown();
}

int32_t GameApp::resize(const Rect* client) {
    if (!game || !game->camera) return 1;
    // A client rectangle with a zero or negative side falls to the else branch, like a null one.
    if (client && client->width > 0 && client->height > 0) {
        const ClientRect rect{0, 0, client->width, client->height};
        game->camera->resize(&rect, kViewWindow, kAspect);
    } else {
        // No rectangle: the full-screen mode's size, else the frame buffer's.
        game->camera->resize(nullptr, kViewWindow, kAspect, displayMode.fullScreen != 0, displayMode.width,
                             displayMode.height);
    }
    return 1;
}

int32_t GameApp::commandToken(const char* token) {
    // Tokens are only turned into native paths; they have no further effect.
    const std::string native = platform->nativePath(token);
    (void)native;
    return 1;
}

// --- input recording ---

int32_t GameApp::leftButtonDown(const MouseEvent*) {
    if (!game) return 1;
    InputState& input = game->input;
    input.leftButton = kButtonPressed;
    if (game->state == kStateBuilding && !game->editorBusy()) {
        // In building, with no editor box showing, a left press while right is held gives both
        // buttons; otherwise it starts a left drag.
        input.dragMode = input.dragMode == kDragRight ? kDragBoth : kDragLeft;
    }
    return 1;
}

int32_t GameApp::leftButtonUp(const MouseEvent*) {
    if (!game) return 1;
    InputState& input = game->input;
    input.leftButton = kButtonReleased;
    // Releases are not gated on editorBusy, so a drag begun before a box opened still ends. Both
    // buttons to left up leaves the right drag.
    if (game->state == kStateBuilding) {
        if (input.dragMode == kDragLeft)
            input.dragMode = kDragNone;
        else if (input.dragMode == kDragBoth)
            input.dragMode = kDragRight;
    }
    return 1;
}

int32_t GameApp::rightButtonDown(const MouseEvent*) {
    if (!game) return 1;
    InputState& input = game->input;
    input.rightButton = kButtonPressed;
    // This mirrors leftButtonDown: right pressed while left is held gives both buttons.
    if (game->state == kStateBuilding && !game->editorBusy()) {
        input.dragMode = input.dragMode == kDragLeft ? kDragBoth : kDragRight;
    }
    return 1;
}

int32_t GameApp::rightButtonUp(const MouseEvent*) {
    if (!game) return 1;
    InputState& input = game->input;
    input.rightButton = kButtonReleased;
    // This mirrors leftButtonUp: releasing right from both buttons leaves the left drag.
    if (game->state == kStateBuilding) {
        if (input.dragMode == kDragRight)
            input.dragMode = kDragNone;
        else if (input.dragMode == kDragBoth)
            input.dragMode = kDragLeft;
    }
    return 1;
}

int32_t GameApp::mouseMove(const MouseEvent* event) {
    if (!game) return 1;
    InputState& input = game->input;
    // The position and motion are recorded in every state; only riding and building go on to turn
    // or move the camera.
    input.mouseX = event->x;
    input.mouseY = event->y;
    input.mouseDX = event->dx;
    input.mouseDY = event->dy;
    input.idleSeconds = 0.0f;
    if (game->state != kStateRiding && game->state != kStateBuilding) return 1;
    GameCamera& camera = *game->camera;
    if (game->state == kStateRiding) {
        if (input.dragMode == kLookAround && camera.mode == kCameraSeat) seatTurn(*event);
        // While riding the cursor never wanders: put it back. The seat
        // view turns once per event (the building drag below is not run
        // again for it).
        putCursorBack(*event);
        if (camera.mode == kCameraSeat) return 1;
    }
    // Reached in building, and in riding when the camera is not the seat view.
    buildingDrag(*event);
    return 1;
}

int32_t GameApp::keyDown(const KeyEvent* event) {
    // 1 means the key was handled and 2 means it was not; with no game nothing is handled.
    if (!game) return 2;
    // The three Escape checks run in order: riding asks for the title, then an open completion is
    // cancelled, then the quit dialogue opens.
    if (event->keyCode == kKeyEscape && game->state == kStateRiding && !game->editorBusy()) {
        game->transition->request(kStateRiding, kStateTitle);
        return 1;
    }
    // Escape drops what Complete circuit offers, as Cancel does.
    if (event->keyCode == kKeyEscape && game->state == kStateBuilding && game->editorPanels &&
        game->editorPanels->completionShowing()) {
        game->editorPanels->cancelCompletion();
        return 1;
    }
    if (event->keyCode == kKeyEscape && game->state == kStateBuilding && !game->editorBusy()) {
        if (game->editorPanels) game->editorPanels->openQuitDialogue();  // exactly as the Quit button does
        return 1;
    }
    // Ctrl+Z undoes the last change to the track, Ctrl+Y (or Ctrl+Shift+Z)
    // redoes it, as the history panel's buttons do.
    if (event->control && game->state == kStateBuilding && !game->editorBusy() && game->trackEditor()) {
        // Ctrl+Y or Ctrl+Shift+Z redoes and plain Ctrl+Z undoes. Open menus are closed before the
        // track changes.
        const bool redo = event->keyCode == 'y' || (event->keyCode == 'z' && event->shift);
        if (event->keyCode == 'z' || redo) {
            if (game->editorPanels) game->editorPanels->closeMenus();
            redo ? game->trackEditor()->redo() : game->trackEditor()->undo();
            return 1;
        }
    }
    // This relies on ride states from countdown to experience-done being numbered in a row.
    const bool rideRunning = game->rideState() >= kRideCountdown && game->rideState() <= kRideExperienceDone;
    // S plays the scream only while a ride runs and the scream is not already playing. Otherwise
    // the key is reported as unhandled.
    if (event->keyCode == 's' && (game->state == kStateBuilding || game->state == kStateRiding) && rideRunning &&
        game->sound && game->sound->scream && !game->sound->scream->isPlaying()) {
        game->sound->scream->play();
        return 1;
    }
    return 2;
}

namespace {
constexpr int32_t kScanF3 = 61;  // the debug overlay
}  // namespace

int32_t GameApp::keyUp(const KeyEvent* event) {
    if (!game) return 1;
    // Typing sees capitals: a letter with Shift held is its upper case.
    const bool letter = event->keyCode >= 'a' && event->keyCode <= 'z';
    // Every key release is recorded, whatever the state. 'a' with Shift is stored as 'A', and
    // digits or keys outside a..z are stored unchanged.
    game->input.lastKeyUp = letter && event->shift ? event->keyCode - 'a' + 'A' : event->keyCode;
    const bool musicState = game->state == kStateTitle || game->state == kStateBuilding;
    // F3 is matched by scan code and toggles the overlay in any state.
    if (event->scanCode == kScanF3) game->debugOverlay.shown = !game->debugOverlay.shown;
    if (game->state == kStateRiding) ridingKeyUp(event->keyCode);
    if ((game->state == kStateRiding || game->state == kStateBuilding) && !game->editorBusy() && game->rideChart &&
        !event->control) {
        // G shows the forces chart, J adds jerk to it.
        if (event->keyCode == 'g') game->rideChart->shown = !game->rideChart->shown;
        if (event->keyCode == 'j') game->rideChart->jerk = !game->rideChart->jerk;
    }
    if (game->state == kStateBuilding && !game->editorBusy() && event->keyCode == 't' && !event->control) {
        game->writeTelemetry();
    }
    if (game->state == kStateBuilding && !game->editorBusy()) buildingKeyUp(event->keyCode);
    // Music toggles only in the title or building state, with the transition idle and no editor
    // box open. The track played depends on the state.
    if (event->keyCode == kKeyM && musicState && game->transition->phase() == ui::kIdle && !game->editorBusy()) {
        if (game->musicOn) {
            game->musicOn = 0;
            game->stopMusic();
        } else {
            game->musicOn = 1;
            game->playMusic(game->state == kStateTitle ? kTitleMusic : kBuildingMusic);
        }
    }
    return 1;
}

void GameApp::seatTurn(const MouseEvent& event) {
    GameCamera& camera = *game->camera;
    // The seat view applies the clamped angles each frame.
    camera.pitch = std::clamp(camera.pitch + event.dy * kLookRate, kLowestPitch, kHighestPitch);
    camera.yaw = std::clamp(camera.yaw - event.dx * kLookRate, -kWidestYaw, kWidestYaw);
}

void GameApp::putCursorBack(const MouseEvent& event) {
    // The cursor goes back to where it was before this move (x - dx, y - dy), while the recorded
    // position keeps the event's coordinates.
    if (cursor) cursor->setPosition(event.x - event.dx, event.y - event.dy);
    game->input.mouseX = event.x;
    game->input.mouseY = event.y;
}

void GameApp::buildingDrag(const MouseEvent& event) {
    Game& g = *game;
    GameCamera& camera = *g.camera;
    // Only the sign of the motion is used, so each drag event moves the camera one step whatever
    // its length.
    auto sign = [](float v) { return v > 0.0f ? 1.0f : v < 0.0f ? -1.0f : 0.0f; };
    if (camera.mode == kCameraSeat) {
        if (g.input.dragMode == kLookAround) {
            seatTurn(event);
            putCursorBack(event);
        }
        return;
    }
    // The trackside view aims itself at the train every frame: a drag
    // would only make it wobble.
    if (camera.mode == kCameraTrackside) return;
    switch (g.input.dragMode) {
        case kDragRight:  // look around
            // The follow view ignores look-around. The stored angles and the actual rotation are
            // both changed here.
            if (camera.mode == kCameraFollow) return;
            camera.pitch += event.dy * kLookRate;
            camera.yaw -= event.dx * kLookRate;
            camera.turnAboutRight(nullptr, event.dy * kLookRate);
            camera.turnAboutUp(nullptr, -event.dx * kLookRate);
            break;
        case kDragLeft:  // move over the ground
            g.cameraController->moveBy(glm::vec3(-sign(event.dx), 0.0f, sign(event.dy)));
            break;
        case kDragBoth:  // up and down
            // A drag with both buttons moves two units vertically per event.
            g.cameraController->moveBy(glm::vec3(0.0f, 2.0f * sign(event.dy), 0.0f));
            break;
        // Without a drag the cursor is left where the user moved it.
        default: return;
    }
    putCursorBack(event);
}

void GameApp::stepSeat(int32_t delta) {
    LevelChoice& choice = game->choice;
    // With carCount 2 there are 12 seats, so seat 12 plus 1 stays 12 and seat 1 minus 1 stays 1.
    // The controller is then told to use the new seat.
    choice.seat = static_cast<int8_t>(std::clamp(choice.seat + delta, 1, choice.seatCount()));
    game->cameraController->chooseSeat();
}

void GameApp::buildingKeyUp(int32_t keyCode) {
    Game& g = *game;
    const int32_t ride = g.rideState();
    // In progress means not idle and numbered before kRidePassed, so a run that has ended counts
    // as not in progress.
    const bool inProgress = ride != kRideIdle && ride < kRidePassed;
    switch (keyCode) {
    case '1':
        if (ride == kRideIdle) {
            g.cameraController->setMode(kCameraTrackEnd);
        } else if (inProgress && g.coaster() && g.coaster()->trackState >= kTrackComplete) {
            g.cameraController->setMode(kCameraTrackside);
        } else if (inProgress && g.vehicle()) {
            g.cameraController->placeAtObject(*g.vehicle(), glm::vec3(20.0f, 20.0f, 20.0f));
            g.cameraController->follow(g.vehicle());
            g.cameraController->setMode(kCameraFollow);
        }
        break;
    case '2':
        // 2 gives the free view when idle and the seat view during a run; after a run it does
        // nothing.
        if (ride == kRideIdle) g.cameraController->setMode(kCameraFree);
        else if (inProgress) g.cameraController->setMode(kCameraSeat);
        break;
    case ',':
        stepSeat(-1);
        break;
    case '.':
        stepSeat(1);
        break;
    default:
        break;
    }
}

void GameApp::ridingKeyUp(int32_t keyCode) {
    Game& g = *game;
    switch (keyCode) {
    case '1':
        g.cameraController->setMode(kCameraTrackside);
        break;
    case '2':
        g.cameraController->setMode(kCameraSeat);
        break;
    case ',':
        stepSeat(-1);
        break;
    case '.':
        stepSeat(1);
        break;
    default:
        break;
    }
}

int32_t GameApp::padButtonsDown(const PadEvent* event) { return padRelay->buttonsDown(*event); }

int32_t GameApp::padButtonsUp(const PadEvent* event) { return padRelay->buttonsUp(*event); }

int32_t GameApp::padStick(const float* xy) { return padRelay->stick(xy); }

// --- the frame ---

int32_t GameApp::frame(float seconds) {
    // Until create and begin have built a valid camera and the transition, frames do nothing.
    if (!game || !game->camera || !game->camera->valid() || !game->transition) return 1;
    Game& g = *game;
    // The frame after a state switch runs with zero seconds and a reset state timer, so the time
    // spent switching never counts toward the new state.
    if (restartFrameClock) {
        restartFrameClock = 0;
        g.frameSeconds = 0.0f;
        g.stateSeconds = 0.0f;
    } else {
        g.frameSeconds = seconds;
        g.stateSeconds += seconds;
    }
    g.debugOverlay.beginFrame(engine.renderer());
    const int32_t before = g.state;
    switch (g.state) {
    case kStateLogo:
        drawScreenImageFrame();
        break;
    case kStateLoading:
        drawScreenImageFrame();
        break;
    case kStateTitle:
        g.title->update();
        // The title may switch state inside its update; the next frame then starts its clock
        // fresh.
        if (g.state != kStateTitle) restartFrameClock = 1;
        break;
    case kStateBuilding:
    case kStateRiding:
        buildingOrRidingFrame();
        if (g.state != before) restartFrameClock = 1;
        break;
    case kStateCredits:
        if (g.stateSeconds < kCreditsSeconds) {
            drawScreenImageFrame();
        } else {
            // The credits show for 3 seconds. The common tail still presents this last frame.
            platform->setQuit();  // the program ends after this frame
        }
        break;
    default:
        break;
    }
    commonTail();
    return 1;
}

void GameApp::drawScreenImageFrame() {
    Game& g = *game;
    g.camera->view().beginUpdate();
    // The logo lasts 2 seconds and loading 2.5. Credits bypass the limit and always draw.
    const float limit = g.state == kStateLogo ? kLogoSeconds : kLoadingSeconds;
    if (g.state == kStateCredits || g.stateSeconds < limit) {
        if (g.screenImage) g.screenImage->draw(g.camera->view(), 0.0f, 0.0f);
    } else if (g.state == kStateLogo && !g.logoRequested) {
        g.logoRequested = true;
        g.transition->request(kStateLogo, kStateLoading);
    } else if (g.state == kStateLoading && !g.loadingRequested) {
        g.loadingRequested = true;
        g.transition->request(kStateLoading, kStateTitle);
    }
    frontEndTail();
}

void GameApp::drawWorld(engine::Colour background) {
    Game& g = *game;
    g.camera->view().clear(background, engine::kClearColour | engine::kClearDepth);
    g.camera->view().beginUpdate();
    engine::RenderStates scene;
    scene.depthTest = true;
    scene.depthWrite = true;
    scene.fog = true;
    scene.alphaTest = true;
    // Pixels with alpha below the reference of 128 are dropped. The One/Zero blend writes the rest
    // over the buffer opaquely.
    scene.alphaReference = 128;
    // The models are closed and wound one way: back faces never show, and
    // a software renderer is spared setting them up.
    scene.cullFaces = true;
    scene.source = engine::BlendFactor::One;
    scene.destination = engine::BlendFactor::Zero;
    engine.renderer().setStates(scene);
    // The fog takes the clear colour, so distant geometry fades into the background.
    engine.setFogColour(background);
    engine.setFogEnabled(true);
    if (g.world()) g.world()->render();
}

void GameApp::buildingOrRidingFrame() {
    Game& g = *game;
    drawWorld(g.backgroundColour());
    (void)std::rand();
    // Default states are restored so the 2D interface is not drawn with the 3D depth, fog and
    // culling settings.
    engine.renderer().setStates(engine::RenderStates{});  // the 2D interface
    g.drawRideStatistics();
    g.drawRideChart();
    if (g.state == kStateBuilding && g.editorPanels) {
        g.editorPanels->update();
        // A save or load the browser asked for, before the panels draw: a
        // load replaces the level the panels show.
        g.runFileRequests();
        g.editorPanels->draw();
    }
    frontEndTail();
    // The ride moves the train and the camera follows it for the next frame.
    g.updateRide();
}

void GameApp::frontEndTail() {
    Game& g = *game;
    engine::Camera& camera = g.camera->view();
    if (g.debugOverlay.shown && g.smallFont) {
        if (const TrackEditor* editor = g.trackEditor())
            g.debugOverlay.setRefreshMilliseconds(editor->lastRefreshMilliseconds);
        g.debugOverlay.draw(*g.smallFont);
    }
    if (cursor) cursor->draw(camera, g.rasterWidth, g.rasterHeight);
    camera.endUpdate();
    // A second update pass draws the transition over the finished frame. When the transition is
    // idle or its update returns false, the pass is closed empty.
    camera.beginUpdate();
    ui::ScreenTransition& transition = *g.transition;
    if (transition.phase() == ui::kIdle || !transition.update(camera)) {
        camera.endUpdate();
        return;
    }
    camera.endUpdate();
    // In the fade-out phase the black frame is presented, the states are switched behind it, and
    // the buffer is cleared black for the new state.
    if (transition.phase() == ui::kFadeOut) {
        // Show the black screen, switch behind it, start the new state black.
        present(camera);
        transition.switchStates();
        camera.clear(engine::Colour{0, 0, 0, 255}, engine::kClearColour | engine::kClearDepth);
        camera.beginUpdate();
        camera.endUpdate();
    }
}

void GameApp::commonTail() {
    Game& g = *game;
    present(g.camera->view());
    InputState& input = g.input;
    // Motion is zeroed so a frame without a mouse event sees no movement. The idle time keeps
    // growing until the next move.
    input.mouseDX = 0.0f;
    input.mouseDY = 0.0f;
    input.idleSeconds += g.frameSeconds;
    if (g.sound) g.sound->update();  // keeps the music stream fed
    // A release is visible for exactly one frame before it returns to up.
    if (input.leftButton == kButtonReleased) input.leftButton = kButtonUp;
    if (input.rightButton == kButtonReleased) input.rightButton = kButtonUp;
}

}  // namespace zr
