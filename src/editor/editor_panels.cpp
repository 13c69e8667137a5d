// The editor's panels: building, updating and drawing them, the commands
// behind their buttons and the confirmation protocol.
#include "editor/editor_panels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zr {
namespace {

// The panels the commands reach: set by the last constructed EditorPanels and cleared by its
// destructor only while it still points to it.
EditorPanels* gActive = nullptr;

constexpr const char* kBuildPanelPicture = "./data/images/panel/panel.png";
constexpr const char* kHistoryPanelPicture = "./data/images/history/panel.png";
constexpr const char* kCompletePanelPicture = "./data/images/complete/panel.png";
constexpr const char* kCompletionBoxPicture = "./data/images/completion/box.png";
// Virtual units: where the completion box stands, and its progress well
// from the box's bottom-left corner.
constexpr float kCompletionBoxX = 220.0f;
constexpr float kCompletionBoxY = 96.0f;
// The progress well: 328 by 8 units, 16 right and 56 up from the completion box's corner.
constexpr float kProgressX = 16.0f;
constexpr float kProgressY = 56.0f;
constexpr float kProgressWidth = 328.0f;
constexpr float kProgressHeight = 8.0f;
constexpr const char* kFeaturesPicture = "./data/images/features/features.png";
constexpr const char* kLeftCornerPicture = "./data/images/leftmenu/corner/panel.png";
constexpr const char* kRightCornerPicture = "./data/images/rightmenu/corner/panel.png";
constexpr const char* kLeftMenuPicture = "./data/images/leftmenu/panel.png";
constexpr const char* kRightMenuPicture = "./data/images/rightmenu/panel.png";
// Virtual units: where the closed sliding menus sit and how far they slide.
constexpr float kSlideX = 137.0f;
// The left menu slides by +137 and the right one by -137, mirrored, and both by -139 vertically.
constexpr float kSlideY = -139.0f;
// How long a notice stays, s.
constexpr float kNoticeSeconds = 6.0f;

// Null when no panels exist or no editor is attached.
TrackEditor* activeEditor() {
    return gActive ? gActive->editor() : nullptr;
}

// The build commands act on a press, on an editor that is not busy.
template <typename Action>
void build(Action action) {
    TrackEditor* editor = activeEditor();
    // Nothing is built while a browser, dialogue or completion is busy.
    if (!editor || gActive->busy()) return;
    // Open sliding menus are shut before the edit.
    gActive->closeMenus();
    action(*editor);
}

void openBrowser(bool saveMode) {
    TrackEditor* editor = activeEditor();
    // Save and Load also refuse during a test run.
    if (!editor || gActive->busy() || editor->testRunInProgress()) return;
    gActive->closeMenus();
    if (saveMode) {
        gActive->browserHost->openSaveBrowser();
    } else {
        gActive->browserHost->openLoadBrowser();
    }
}

}  // namespace

// --- commands ---

namespace editor_commands {

void completeCircuit(ui::Button&) {
    // startCompletion checks for a planner and an editor itself.
    if (gActive && !gActive->busy()) {
        gActive->closeMenus();
        gActive->startCompletion();
    }
}
void acceptCompletion(ui::Button&) {
    if (gActive) gActive->acceptCompletion();
}
void cancelCompletion(ui::Button&) {
    if (gActive) gActive->cancelCompletion();
}

void curveLeft(ui::Button&) {
    build([](TrackEditor& e) { e.curve(Side::Left); });
}
void straight(ui::Button&) {
    build([](TrackEditor& e) { e.straight(); });
}
void curveRight(ui::Button&) {
    build([](TrackEditor& e) { e.curve(Side::Right); });
}
void increase(ui::Button&) {
    build([](TrackEditor& e) { e.increase(); });
}
void decrease(ui::Button&) {
    build([](TrackEditor& e) { e.decrease(); });
}
void bankLeft(ui::Button&) {
    build([](TrackEditor& e) { e.bank(Side::Left); });
}
void bankRight(ui::Button&) {
    build([](TrackEditor& e) { e.bank(Side::Right); });
}
void toggleChain(ui::Button&) {
    build([](TrackEditor& e) { e.toggleChain(); });
}
void deleteBlock(ui::Button&) {
    build([](TrackEditor& e) { e.deleteBlock(); });
}
void undo(ui::Button&) {
    build([](TrackEditor& e) { e.undo(); });
}
void redo(ui::Button&) {
    build([](TrackEditor& e) { e.redo(); });
}

// Both Quit buttons and the confirming rerun come here; updateDialogue reruns it while the
// dialogue still exists.
void quit(ui::Button&) {
    if (!gActive) return;
    if (!gActive->dialogue) {
        gActive->openQuitDialogue();
        return;
    }
    // Confirmed.
    gActive->closeMenus();
    // Marks the right menu changed, so its button rule is applied again on the next update.
    if (gActive->rightMenu) gActive->rightMenu->changed = 1;
    gActive->quitToTitle();
}

void demolish(ui::Button&) {
    TrackEditor* editor = activeEditor();
    // Demolish needs an idle ride on the first press and again on the confirming rerun.
    if (!editor || editor->ride().state() != kRideIdle) return;
    if (!gActive->dialogue) {
        gActive->closeMenus();
        gActive->openDialogue(&demolish, "DEMOLISH COASTER?", "Coaster will be destroyed!");
        return;
    }
    // Reached only from the rerun, while the dialogue is still open.
    editor->demolish();
}

void ride(ui::Button&) {
    TrackEditor* editor = activeEditor();
    if (!editor) return;
    // Ride has no busy check: it acts even while the planner runs.
    gActive->closeMenus();
    editor->rideCommand();
}

// Save and Load open the file browser (never during a test run).
void save(ui::Button&) {
    openBrowser(true);
}
void load(ui::Button&) {
    openBrowser(false);
}

void toggleLeftMenu(ui::Button&) {
    if (gActive && gActive->leftMenu) gActive->leftMenu->toggle();
}
void toggleRightMenu(ui::Button&) {
    if (gActive && gActive->rightMenu) gActive->rightMenu->toggle();
}
void closeAndToggleLeftMenu(ui::Button&) {
    // closeMenus shuts whichever menu is open first, so the toggle below acts on a left menu that
    // closeMenus has already handled.
    if (!gActive) return;
    gActive->closeMenus();
    if (gActive->leftMenu) gActive->leftMenu->toggle();
}
void closeAndToggleRightMenu(ui::Button&) {
    if (!gActive) return;
    gActive->closeMenus();
    if (gActive->rightMenu) gActive->rightMenu->toggle();
}

void previousFeature(ui::Button&) {
    if (gActive && gActive->featuresPanel) gActive->featuresPanel->previousFeature();
}
void nextFeature(ui::Button&) {
    if (gActive && gActive->featuresPanel) gActive->featuresPanel->nextFeature();
}

}  // namespace editor_commands

namespace {

using namespace editor_commands;

// The build panel's table order is its buttons' numbers, and BuildButton's.
std::vector<ui::ButtonSpec> buildTable() {
    // Must keep the order of kBuildCommands and BuildButton: showEnabledStates asks the editor
    // about BuildButton b and sets kBuildCommands[b]'s button.
    return {{0, &curveLeft, "Curve left"}, {0, &straight, "Straight"},        {0, &curveRight, "Curve right"},
            {0, &increase, "Increase"},    {0, &decrease, "Decrease"},        {1, &bankLeft, "Bank left"},
            {1, &bankRight, "Bank right"}, {1, &toggleChain, "Toggle chain"}, {1, &deleteBlock, "Delete"}};
}

constexpr ui::ButtonCommand kBuildCommands[kBuildButtonCount] = {
    &curveLeft, &straight, &curveRight, &increase, &decrease, &bankLeft, &bankRight, &toggleChain, &deleteBlock};

}  // namespace

// --- build panel ---

BuildPanel::BuildPanel(const ui::UiContext& context, TrackEditor* const* editor)
    : Menu(context, kBuildPanelPicture, 674.0f, 160.0f, buildTable()), editor_(editor) {
    // Before any track: the curves, Straight and Delete.
    for (int32_t b = 0; b < kBuildButtonCount; ++b) {
        // Before any track exists: both curves, Straight and Delete.
        const bool on = b == kBuildCurveLeft || b == kBuildStraight || b == kBuildCurveRight || b == kBuildDelete;
        setButtonEnabled(on ? 1 : 0, kBuildCommands[b]);
    }
}

void BuildPanel::showEnabledStates() {
    // editor_ points at EditorPanels' own editor_, so the panel sees attach's changes without
    // being told.
    TrackEditor* editor = *editor_;
    if (!editor) return;
    for (int32_t b = 0; b < kBuildButtonCount; ++b) {
        // Buttons that are not push buttons give null and are skipped.
        auto* push = dynamic_cast<ui::PushButton*>(findButton(kBuildCommands[b]));
        const int32_t usable = editor->buttonUsable(static_cast<BuildButton>(b)) ? 1 : 0;
        // setButtonEnabled is called only when the state actually changes.
        if (push && push->enabled != usable) setButtonEnabled(usable, kBuildCommands[b]);
    }
}

void BuildPanel::update() {
    // States are set before Menu::update, so a press acts on the current states, and after the
    // per-frame rule, so the frame's changes show at once.
    showEnabledStates();
    Menu::update();
    if (TrackEditor* editor = *editor_) editor->perFrameRule();
    showEnabledStates();
}

// --- history panel ---

HistoryPanel::HistoryPanel(const ui::UiContext& context, TrackEditor* const* editor)
    : Menu(context, kHistoryPanelPicture, 674.0f, 316.0f,
           {{0, &editor_commands::undo, "Undo (Ctrl+Z)"}, {0, &editor_commands::redo, "Redo (Ctrl+Y)"}}),
      editor_(editor) {
    showEnabledStates();
}

void HistoryPanel::showEnabledStates() {
    TrackEditor* editor = *editor_;
    // With no editor both buttons are off.
    setButtonEnabled(editor && editor->canUndo() ? 1 : 0, &editor_commands::undo);
    setButtonEnabled(editor && editor->canRedo() ? 1 : 0, &editor_commands::redo);
}

void HistoryPanel::update() {
    showEnabledStates();
    Menu::update();
    showEnabledStates();
}

// --- completion panel ---

CompletePanel::CompletePanel(const ui::UiContext& context, TrackEditor* const* editor)
    : Menu(context, kCompletePanelPicture, 674.0f, 364.0f,
           {{0, &editor_commands::completeCircuit, "Complete circuit: finish the track back to the station"}}),
      editor_(editor) {
    showEnabledStates();
}

void CompletePanel::showEnabledStates() {
    TrackEditor* editor = *editor_;
    // Complete is offered only while the track is being built and no test run is on.
    const bool open = editor && editor->coaster().trackState == kTrackBuilding && !editor->testRunInProgress();
    setButtonEnabled(open ? 1 : 0, &editor_commands::completeCircuit);
}

void CompletePanel::update() {
    showEnabledStates();
    Menu::update();
    showEnabledStates();
}

// --- features panel ---

FeaturesPanel::FeaturesPanel(const ui::UiContext& context, TrackEditor* const* editor)
    : Menu(context, kFeaturesPicture, 672.0f, 77.0f,
           {{0, &editor_commands::previousFeature, nullptr}, {0, &editor_commands::nextFeature, nullptr}}),
      editor_(editor) {
    refresh();
}

const CataloguePiece& FeaturesPanel::withPictures(const CataloguePiece& piece) {
    // A piece with a parent takes its pictures from that parent.
    return piece.parent ? *piece.parent : piece;
}

void FeaturesPanel::refresh() {
    firstFeature = currentFeature = nullptr;
    if (TrackEditor* editor = *editor_) {
        for (const CataloguePiece* candidate : editor->catalogue().candidates) {
            // The candidate list ends at its first null; anything after it is ignored.
            if (!candidate) break;
            if (candidate->featureMark) {
                // The first marked candidate becomes both first and current; with none, both stay
                // null and both arrows are turned off.
                firstFeature = currentFeature = candidate;
                break;
            }
        }
    }
    const int32_t any = firstFeature ? 1 : 0;
    setButtonEnabled(any, &editor_commands::previousFeature);
    setButtonEnabled(any, &editor_commands::nextFeature);
}

int32_t FeaturesPanel::indexOfCurrent() const {
    TrackEditor* editor = *editor_;
    if (!editor || !currentFeature) return -1;
    const auto& candidates = editor->catalogue().candidates;
    // The search stops at the first null, as refresh does.
    for (size_t i = 0; i < candidates.size() && candidates[i]; ++i) {
        if (candidates[i] == currentFeature) return static_cast<int32_t>(i);
    }
    return -1;
}

void FeaturesPanel::previousFeature() {
    const int32_t i = indexOfCurrent();
    if (i < 0) return;
    const auto& candidates = (*editor_)->catalogue().candidates;
    // Steps back only onto a marked candidate; otherwise it wraps. With [A, B, C, null] and A
    // current, i is 0, the loop walks to index 2 and C becomes current.
    if (i > 0 && candidates[static_cast<size_t>(i - 1)]->featureMark) {
        currentFeature = candidates[static_cast<size_t>(i - 1)];
        return;
    }
    // Wraps to the last entry that exists.
    size_t last = static_cast<size_t>(i);
    while (last + 1 < candidates.size() && candidates[last + 1]) ++last;
    currentFeature = candidates[last];
}

void FeaturesPanel::nextFeature() {
    const int32_t i = indexOfCurrent();
    if (i < 0) return;
    const auto& candidates = (*editor_)->catalogue().candidates;
    const size_t next = static_cast<size_t>(i) + 1;
    // Moves to any next non-null candidate, marked or not; at the end it returns to firstFeature.
    // With [A, B, null] and B current, next is index 2, which is null, so A is shown.
    currentFeature = next < candidates.size() && candidates[next] ? candidates[next] : firstFeature;
}

// The 14 is added in frame-buffer pixels, unscaled, after the scaled offset.
void FeaturesPanel::iconCorner(float* px, float* py) const {
    *px = x + 30.0f * context_.scaleX;
    *py = y + 4.0f * context_.scaleY + 14.0f;
}

void FeaturesPanel::placeIcon(ui::ScreenImage& image) const {
    iconCorner(&image.x, &image.y);
}

void FeaturesPanel::placeEntry(ui::ScreenImage& image, int32_t k) const {
    image.x = x + 22.0f * context_.scaleX;
    // Entry k sits 14 + 19k units below the panel's corner: k = 2 is 52 units down.
    image.y = y - (14.0f + 19.0f * static_cast<float>(k)) * context_.scaleY;
}

bool FeaturesPanel::pointerOver(const ui::ScreenImage& image) const {
    if (!context_.host || image.empty()) return false;
    const float px = context_.host->pointerX();
    // Flips the pointer's y to a bottom-left origin to match image positions: with height 600,
    // pointer y 100 becomes 500.
    const float py = static_cast<float>(context_.host->frameBufferHeight()) - context_.host->pointerY();
    // Half-open box: the left and bottom edges count as inside, the right and top do not.
    return px >= image.x && px < image.x + image.w && py >= image.y && py < image.y + image.h;
}

bool FeaturesPanel::iconPoint(float* px, float* py) const {
    if (!currentFeature) return false;
    const ui::ScreenImage* icon = withPictures(*currentFeature).iconOn.get();
    if (!icon || icon->empty()) return false;
    // Returns the icon's middle, using the on picture's size.
    iconCorner(px, py);
    *px += icon->w * 0.5f;
    *py += icon->h * 0.5f;
    return true;
}

void FeaturesPanel::place(const CataloguePiece& feature) {
    TrackEditor* editor = *editor_;
    // Acts only on a fresh press (value 1).
    if (!editor || !context_.host || context_.host->leftButtonState() != 1) return;
    editor->appendFeature(feature);
}

void FeaturesPanel::update() {
    TrackEditor* editor = *editor_;
    // No feature is placed while the host's transition is running; then only the buttons update.
    if (editor && currentFeature && context_.host && context_.host->transitionIdle()) {
        const CataloguePiece& pictures = withPictures(*currentFeature);
        if (pictures.iconOn) {
            // The icon is placed before the hit test, since its position is set only by these
            // calls.
            placeIcon(*pictures.iconOn);
            if (pointerOver(*pictures.iconOn) && context_.host->leftButtonState() == 1) {
                // Returning skips Menu::update, so the press is not also taken by a panel button.
                place(*currentFeature);
                return;
            }
        }
        bool placed = false;
        forEachListed([&](const CataloguePiece& entry, const CataloguePiece& art, int32_t k) {
            // Entries with no on picture cannot be clicked.
            if (!art.textOn) return true;
            placeEntry(*art.textOn, k);
            if (!pointerOver(*art.textOn) || context_.host->leftButtonState() != 1) return true;
            // The callback returns false once placed, and placed then tells update to skip
            // Menu::update.
            place(entry);
            placed = true;
            return false;
        });
        if (placed) return;
    }
    Menu::update();
}

void FeaturesPanel::drawFeatures(int32_t drawAll) {
    // With drawAll 0 only the panel itself is drawn.
    draw(drawAll);
    TrackEditor* editor = *editor_;
    if (!drawAll || !editor || !currentFeature || !context_.host) return;
    engine::Camera& camera = context_.host->menuCamera();
    const CataloguePiece& pictures = withPictures(*currentFeature);
    // The off picture is always drawn, and the on picture only over it while the pointer is on it.
    if (pictures.iconOff) {
        placeIcon(*pictures.iconOff);
        pictures.iconOff->draw(camera, 0.0f, 0.0f);
    }
    if (pictures.iconOn) {
        placeIcon(*pictures.iconOn);
        if (pointerOver(*pictures.iconOn)) pictures.iconOn->draw(camera, 0.0f, 0.0f);
    }
    forEachListed([&](const CataloguePiece&, const CataloguePiece& art, int32_t k) {
        if (art.textOff) {
            placeEntry(*art.textOff, k);
            art.textOff->draw(camera, 0.0f, 0.0f);
        }
        if (art.textOn) {
            placeEntry(*art.textOn, k);
            if (pointerOver(*art.textOn)) art.textOn->draw(camera, 0.0f, 0.0f);
        }
        return true;
    });
}

// --- the panels ---

EditorPanels::EditorPanels(const ui::UiContext& context, EditorPanelsHost& host) : context_(context), host_(host) {
    // Every panel reads the current editor through &editor_.
    buildPanel = std::make_unique<BuildPanel>(context_, &editor_);
    historyPanel = std::make_unique<HistoryPanel>(context_, &editor_);
    completePanel = std::make_unique<CompletePanel>(context_, &editor_);
    completionBox = std::make_unique<ui::Menu>(
        context_, kCompletionBoxPicture, kCompletionBoxX, kCompletionBoxY,
        std::vector<ui::ButtonSpec>{{0, &editor_commands::acceptCompletion, "Build the blocks shown"},
                                    {0, &editor_commands::cancelCompletion, "Leave the track as it was"}});
    const uint8_t green[4] = {96, 200, 120, 255};
    // A 1-by-1 green image that drawCompletion stretches to the progress bar's size.
    progressFill_ = std::make_unique<ui::ScreenImage>(context_, green, 0.0f, 0.0f, 1, 1);
    featuresPanel = std::make_unique<FeaturesPanel>(context_, &editor_);
    leftCorner = std::make_unique<ui::Menu>(context_, kLeftCornerPicture, 0.0f, 548.0f,
                                            std::vector<ui::ButtonSpec>{{0, &toggleLeftMenu, nullptr}});
    leftMenu = std::make_unique<ui::SlidingMenu>(
        context_, kLeftMenuPicture, -132.0f, 556.0f,
        std::vector<ui::ButtonSpec>{
            {0, &quit, "Quit"}, {0, &demolish, "Demolish"}, {0, &ride, "Ride"}, {0, &closeAndToggleLeftMenu, nullptr}},
        kSlideX, kSlideY);
    rightCorner = std::make_unique<ui::Menu>(context_, kRightCornerPicture, 748.0f, 548.0f,
                                             std::vector<ui::ButtonSpec>{{0, &toggleRightMenu, nullptr}});
    rightMenu = std::make_unique<ui::SlidingMenu>(
        context_, kRightMenuPicture, 756.0f, 556.0f,
        std::vector<ui::ButtonSpec>{
            {0, &quit, "Quit"}, {0, &save, "Save"}, {0, &load, "Load"}, {0, &closeAndToggleRightMenu, nullptr}},
        -kSlideX, kSlideY);
    // All four corner and menu panels start with the rule for a closed menu.
    for (ui::Menu* menu : {leftCorner.get(), static_cast<ui::Menu*>(leftMenu.get()), rightCorner.get(),
                           static_cast<ui::Menu*>(rightMenu.get())}) {
        applyMenuButtonRule(*menu, 0);
    }
    // The browser shares the editor's dialogue slot, and host_ serves as its client.
    browserHost = std::make_unique<BrowserHost>(context_, dialogue, host_);
    tooSlowImage = std::make_unique<ui::ScreenImage>(context_, kTooSlowPicture, 0, 0);
    collisionImage = std::make_unique<ui::ScreenImage>(context_, kCollisionPicture, 0, 0);
    endOfTrackImage = std::make_unique<ui::ScreenImage>(context_, kEndOfTrackPicture, 0, 0);
    // The outcome pictures are placed once, here.
    for (ui::ScreenImage* image : {tooSlowImage.get(), collisionImage.get(), endOfTrackImage.get()}) {
        placeOutcomePicture(*image);
    }
    // Commands act on these panels from now on.
    gActive = this;
}

EditorPanels::~EditorPanels() {
    if (gActive == this) gActive = nullptr;
}

void EditorPanels::placeOutcomePicture(ui::ScreenImage& image) const {
    // Centred, its top 16 virtual pixels below the top of the screen.
    const float width = 800.0f * context_.scaleX;
    const float height = 600.0f * context_.scaleY;
    // Example at scale 1: width 800 and an image 200 wide gives x = 400 - 100 = 300; height 600
    // and an image 50 high gives y = 600 - 50 - 16 = 534.
    image.x = std::floor(width / 2.0f) - image.w * 0.5f;
    image.y = height - image.h - context_.scaleY * 16.0f;
}

void EditorPanels::attach(TrackEditor* editor) {
    // The planner goes with its editor, leaving its track as it was.
    if (planner) planner->cancel();
    planner = editor ? std::make_unique<CircuitPlanner>(*editor) : nullptr;
    editor_ = editor;
    // Attaching a new editor drops any browser, dialogue and pending close request.
    if (browserHost) browserHost->close();
    dialogue.reset();
    closeRequest = 0;
    // The comma operator zeroes offsets and speed and marks the menu shut.
    if (leftMenu) leftMenu->offsetX = leftMenu->offsetY = leftMenu->speed = 0.0f, leftMenu->open = 0;
    if (rightMenu) rightMenu->offsetX = rightMenu->offsetY = rightMenu->speed = 0.0f, rightMenu->open = 0;
    for (ui::Menu* menu : {leftCorner.get(), static_cast<ui::Menu*>(leftMenu.get()), rightCorner.get(),
                           static_cast<ui::Menu*>(rightMenu.get())}) {
        applyMenuButtonRule(*menu, 0);
    }
    // Refreshes the features and all three panels' button states for the new editor.
    candidatesChanged();
    if (buildPanel) buildPanel->showEnabledStates();
    if (historyPanel) historyPanel->showEnabledStates();
    if (completePanel) completePanel->showEnabledStates();
}

void EditorPanels::startCompletion() {
    // Does not restart a completion already on show.
    if (!planner || !editor_ || completionShowing()) return;
    planner->start();
}

void EditorPanels::acceptCompletion() {
    // A failed accept leaves the track and the buttons as they were.
    if (!planner || !planner->accept() || !editor_) return;
    // The closed track: only Delete is left on the build panel.
    editor_->lockBuildButtons();
    candidatesChanged();
}

void EditorPanels::cancelCompletion() {
    if (planner) planner->cancel();
    candidatesChanged();
}

void EditorPanels::updateCompletion() {
    // The planner gets a bounded budget of work each frame, so a long search spreads over frames.
    planner->work(kPlannerFrameBudget);
    // OK is enabled only once the planner is Ready.
    completionBox->setButtonEnabled(planner->state() == PlannerState::Ready ? 1 : 0,
                                    &editor_commands::acceptCompletion);
    completionBox->update();
}

// The box under the offered blocks: what the planner is doing or found,
// and how far it got.
void EditorPanels::drawCompletion() {
    if (!context_.host) return;
    completionBox->draw(1);
    engine::Camera& camera = context_.host->menuCamera();
    // Clamped to 0..1; at 0.5 the bar is 164 units wide.
    const float progress = std::clamp(planner->progress(), 0.0f, 1.0f);
    if (progressFill_ && progress > 0.0f) {
        progressFill_->x = (kCompletionBoxX + kProgressX) * context_.scaleX;
        progressFill_->y = (kCompletionBoxY + kProgressY) * context_.scaleY;
        progressFill_->w = kProgressWidth * progress * context_.scaleX;
        progressFill_->h = kProgressHeight * context_.scaleY;
        progressFill_->draw(camera, 0.0f, 0.0f);
    }
    completionBox->drawTooltips(1);
    ui::ScreenFont* font = host_.statusFont();
    if (!font || !font->valid()) return;
    // snprintf cuts each message at 159 characters.
    char line[160];
    switch (planner->state()) {
        case PlannerState::Searching:
            std::snprintf(line, sizeof line, "Looking for the way back to the station... %d%%",
                          static_cast<int>(std::lround(progress * 100.0f)));
            break;
        case PlannerState::Ready:
            std::snprintf(line, sizeof line, "%d blocks take the train back to the station: OK builds them",
                          planner->plannedBlocks());
            break;
        default: std::snprintf(line, sizeof line, "%s", planner->message().c_str()); break;
    }
    // The brush is saved so that the failure red is worn only by this line.
    const std::array<engine::Colour, 4> plain = font->brush();
    if (planner->state() == PlannerState::Failed) font->brush().fill(engine::Colour{255, 120, 100, 255});
    font->drawText(line, 0.0f, kCompletionBoxY + 104.0f, ui::kAlignCentre, 400.0f);
    font->brush() = plain;
}

void EditorPanels::candidatesChanged() {
    if (featuresPanel) featuresPanel->refresh();
}

void EditorPanels::openDialogue(ui::ButtonCommand command, const std::string& title, const std::string& text) {
    // Ignored while a dialogue is open; otherwise any stale close request is cleared first.
    if (dialogue) return;
    closeRequest = 0;
    dialogue = std::make_unique<ui::DialogueBox>(context_, command, title, text, &closeRequest);
}

void EditorPanels::openQuitDialogue() {
    const ui::Button* quitButton = rightMenu ? rightMenu->findButton(&quit) : nullptr;
    // The first press's command is the Quit button's own, or quit itself when there is no right
    // menu or no such button.
    openDialogue(quitButton ? quitButton->onPress : &quit, "EXIT THE GAME", "Unsaved data will be lost!");
}

bool EditorPanels::closeMenus() {
    bool wasOpen = false;
    for (ui::SlidingMenu* menu : {leftMenu.get(), rightMenu.get()}) {
        if (menu && menu->open) {
            menu->toggle();
            // Marked changed, so update applies the button rule again for the closed state.
            menu->changed = 1;
            wasOpen = true;
        }
    }
    // True when at least one menu was open.
    return wasOpen;
}

void EditorPanels::applyMenuButtonRule(ui::Menu& menu, int32_t open) {
    for (ui::ButtonCommand command : {&quit, &demolish, &ride, &toggleLeftMenu, &toggleRightMenu, &save, &load}) {
        // The listed commands follow the open state, and the two closeAndToggle buttons take the
        // opposite.
        menu.setButtonEnabled(open, command);
    }
    menu.setButtonEnabled(open ? 0 : 1, &closeAndToggleLeftMenu);
    menu.setButtonEnabled(open ? 0 : 1, &closeAndToggleRightMenu);
    // During a test run Demolish, Save and Load stay off whatever the menu's state.
    if (editor_ && editor_->testRunInProgress()) {
        for (ui::ButtonCommand command : {&demolish, &save, &load}) menu.setButtonEnabled(0, command);
    }
}

ui::Menu* EditorPanels::menuNamed(const std::string& name) const {
    if (name == "build") return buildPanel.get();
    if (name == "history") return historyPanel.get();
    if (name == "complete") return completePanel.get();
    // The completion box is named only while it is on show.
    if (name == "completion" && completionShowing()) return completionBox.get();
    if (name == "features") return featuresPanel.get();
    if (name == "leftcorner") return leftCorner.get();
    if (name == "leftmenu") return leftMenu.get();
    if (name == "rightcorner") return rightCorner.get();
    if (name == "rightmenu") return rightMenu.get();
    if (name == "dialogue") return dialogue.get();
    const CoasterBrowser* browser = browserHost ? browserHost->browser.get() : nullptr;
    // The browser answers to "save" or "load" by its mode, never both.
    if (browser && ((name == "save" && browser->saveMode) || (name == "load" && !browser->saveMode))) {
        return browserHost->browser.get();
    }
    if (name == "input" && browserHost) return browserHost->inputBox.get();
    return nullptr;
}

void EditorPanels::updateDialogue() {
    dialogue->update();
    if (!closeRequest) return;
    const int32_t result = dialogue->result;
    // Read before the rerun, since the box is reset right after the command runs.
    const ui::ButtonCommand command = dialogue->command;
    closeRequest = 0;
    if (result == ui::kBoxConfirmed && command && context_.host) {
        // The command runs again while its box still exists: that is the
        // confirmation.
        context_.host->leftButtonState() = 1;
        ui::Button* any = dialogue->buttonList().empty() ? nullptr : dialogue->buttonList().front().get();
        // A box with no buttons reruns nothing.
        if (any) command(*any);
    }
    // Confirmed or cancelled, the box goes.
    dialogue.reset();
}

void EditorPanels::update() {
    // The notice timer runs down to zero and stops there.
    noticeSeconds = std::max(0.0f, noticeSeconds - context_.seconds());
    // Browser, dialogue and completion each take the whole frame's input, in that order, and
    // nothing below them updates.
    if (browserHost->showing()) {
        browserHost->update();
        return;
    }
    if (dialogue) {
        updateDialogue();
        return;
    }
    if (completionShowing()) {
        updateCompletion();
        return;
    }
    buildPanel->update();
    historyPanel->update();
    completePanel->update();
    // The features panel updates only when it has a current feature.
    if (featuresPanel->currentFeature) featuresPanel->update();
    leftCorner->update();
    leftMenu->update();
    if (leftMenu->changed) {
        leftMenu->changed = 0;
        // A dialogue opened from the left menu (Quit) leaves the menu marked shut before its rule
        // is applied.
        if (dialogue) leftMenu->open = 0;
        applyMenuButtonRule(*leftCorner, leftMenu->open);
        applyMenuButtonRule(*leftMenu, leftMenu->open);
    }
    rightCorner->update();
    rightMenu->update();
    if (rightMenu->changed) {
        rightMenu->changed = 0;
        applyMenuButtonRule(*rightCorner, rightMenu->open);
        applyMenuButtonRule(*rightMenu, rightMenu->open);
    }
    // A run started or ended: Demolish, Save and Load follow it.
    const bool running = editor_ && editor_->testRunInProgress();
    // Edge detection: the rule is applied again only on the frame a run starts or ends.
    if (running != wasRunning_) {
        wasRunning_ = running;
        applyMenuButtonRule(*leftMenu, leftMenu->open);
        applyMenuButtonRule(*rightMenu, rightMenu->open);
    }
}

void EditorPanels::draw() {
    if (!context_.host) return;
    // While busy, the panels draw without their buttons or tooltips.
    const int32_t all = busy() ? 0 : 1;
    engine::Camera& camera = context_.host->menuCamera();
    camera.clear(engine::Colour{}, engine::kClearDepth);
    // The browser under everything; its boxes over everything.
    browserHost->draw();
    buildPanel->draw(all);
    historyPanel->draw(all);
    completePanel->draw(all);
    featuresPanel->drawFeatures(all);
    leftMenu->drawAnimated(all);
    leftCorner->draw(all);
    rightMenu->drawAnimated(all);
    rightCorner->draw(all);
    buildPanel->drawTooltips(all);
    historyPanel->drawTooltips(all);
    completePanel->drawTooltips(all);
    leftMenu->drawTooltips(all);
    rightMenu->drawTooltips(all);
    drawOutcome(all);
    drawStatus();
    // The completion box and its text draw over the panels.
    if (completionShowing()) drawCompletion();
    // The shared dialogue, or else the browser's input box, comes last of all.
    if (dialogue) {
        if (ui::ScreenFont* font = host_.statusFont()) dialogue->drawBox(*font);
    } else {
        browserHost->drawInputBox();
    }
}

void EditorPanels::showNotice(const std::string& text) {
    notice = text;
    // The notice stays for kNoticeSeconds (6 s), counted down in update.
    noticeSeconds = kNoticeSeconds;
}

void EditorPanels::drawOutcome(int32_t drawAll) {
    if (!drawAll || !editor_ || !context_.host) return;
    ui::ScreenImage* picture = nullptr;
    // Only the three failed outcomes have a picture; other states draw nothing.
    switch (editor_->ride().state()) {
        case kRideTooSlow: picture = tooSlowImage.get(); break;
        case kRideCollision: picture = collisionImage.get(); break;
        case kRideEndOfTrack: picture = endOfTrackImage.get(); break;
        default: break;
    }
    if (picture) picture->draw(context_.host->menuCamera(), 0.0f, 0.0f);
}

// What the ghost train says of the track as it stands: how fast it gets to
// the end (or round the lap), where it would stall, and its top speed and
// forces by the ride's rules, in the lap figures' place.
void EditorPanels::drawPrediction(ui::ScreenFont& font) {
    const Prediction* prediction = editor_->prediction();
    // No prediction, no lines.
    if (!prediction) return;
    const RideStats& s = prediction->stats;
    char lines[3][96];
    const bool stalls = prediction->outcome == RideOutcome::TooSlow;
    switch (prediction->outcome) {
        case RideOutcome::Lap: std::snprintf(lines[0], sizeof lines[0], "Predicted: the lap completes"); break;
        case RideOutcome::TooSlow:
            std::snprintf(lines[0], sizeof lines[0], "Predicted: too slow, the train stalls in block %d",
                          prediction->endBlock + 1);
            break;
        default:
            std::snprintf(lines[0], sizeof lines[0], "Predicted: %.0f km/h at the end of the track",
                          prediction->endSpeed * 3.6f);
            break;
    }
    std::snprintf(lines[1], sizeof lines[1], "So far: top %.0f km/h   %.1f s   %.0f m", s.maxSpeed * 3.6f, s.time,
                  s.length);
    std::snprintf(lines[2], sizeof lines[2], "Vertical +%.2f g / %.2f g   Lateral %.2f g", s.positiveVerticalG,
                  s.negativeVerticalG, s.lateralG);
    const std::array<engine::Colour, 4> plain = font.brush();
    for (int i = 0; i < 3; ++i) {
        // A stall is the warning: in the interface's red.
        if (i == 0 && stalls) font.brush().fill(engine::Colour{255, 120, 100, 255});
        // The three lines stand at y 70, 55 and 40.
        font.drawText(lines[i], 12.0f, 70.0f - 15.0f * static_cast<float>(i), ui::kAlignLeft, 400.0f);
        font.brush() = plain;
    }
}

void EditorPanels::drawStatus() {
    ui::ScreenFont* font = host_.statusFont();
    if (!editor_ || !font || !font->valid()) return;
    const Coaster& coaster = editor_->coaster();
    const RideRecord& record = editor_->ride().record();
    static constexpr const char* kTrackWords[] = {"open", "closed, not yet ridden", "closed and tested"};
    // trackState is clamped into the table's range, so 5 reads as "closed and tested" and -1 as
    // "open".
    const char* track = kTrackWords[std::clamp(coaster.trackState, 0, 2)];
    char line[160];
    std::snprintf(line, sizeof line, "Blocks %d   Track %s", coaster.blocks.count, track);
    font->drawText(line, 0.0f, 12.0f, ui::kAlignCentre, 400.0f);
    const char* outcome = nullptr;
    switch (record.state) {
        case kRidePassed: outcome = "Last run: lap complete"; break;
        case kRideTooSlow: outcome = "Last run: too slow, the train stalled"; break;
        case kRideCollision: outcome = "Last run: collision"; break;
        case kRideEndOfTrack: outcome = "Last run: ran off the open end"; break;
        default: break;
    }
    if (outcome) font->drawText(outcome, 0.0f, 27.0f, ui::kAlignCentre, 400.0f);
    if (noticeSeconds > 0.0f) {
        // The notice drops to 42 when the outcome line takes 27.
        font->drawText(notice, 0.0f, outcome ? 42.0f : 27.0f, ui::kAlignCentre, 400.0f);
    }
    // During a test run neither the prediction nor the lap figures are shown.
    if (record.state == kRideTest) return;
    // Until the lap has been tested, the prediction stands in its place.
    if (coaster.trackState != kTrackTested) {
        drawPrediction(*font);
        return;
    }
    // The tested lap's figures stay until the track changes.
    const RideStats& s = record.committed;
    char lines[4][80];
    std::snprintf(lines[0], sizeof lines[0], "Lap: top %.0f km/h   %.1f s   %.0f m", s.maxSpeed * 3.6f, s.time,
                  s.length);
    std::snprintf(lines[1], sizeof lines[1], "Lateral %.2f g", s.lateralG);
    std::snprintf(lines[2], sizeof lines[2], "Vertical +%.2f g / %.2f g", s.positiveVerticalG, s.negativeVerticalG);
    // Only the first three lines are filled and drawn.
    for (int i = 0; i < 3; ++i) {
        font->drawText(lines[i], 12.0f, 70.0f - 15.0f * static_cast<float>(i), ui::kAlignLeft, 400.0f);
    }
}

}  // namespace zr
