// The building view's 2D interface: the build panel with the nine build
// buttons, the features panel, the two corner menus with their sliding
// menus (quit, demolish, ride; quit, save, load), the confirmation box, the
// outcome picture of a test run, the track's status line and the file
// browser's holder. It draws them
// in a fixed order and gives input to the topmost only. The panels live as
// long as the game; a level's TrackEditor is attached while it is loaded.
#pragma once

#include "editor/circuit_planner.h"
#include "editor/coaster_browser.h"
#include "editor/track_editor.h"
#include "ui/dialogue_box.h"
#include "ui/menu.h"
#include "ui/screen_font.h"

#include <memory>
#include <string>

namespace zr {

// What the panels need from the game beyond the menu host (and the file
// browser's requests).
class EditorPanelsHost : public BrowserClient {
public:
    // Leave the editor for the title (the player confirmed Quit).
    virtual void quitToTitle() = 0;
    virtual ui::ScreenFont* statusFont() = 0;
};

constexpr const char* kTooSlowPicture = "./data/images/tooslow.png";
constexpr const char* kCollisionPicture = "./data/images/collision.png";
constexpr const char* kEndOfTrackPicture = "./data/images/ok.png";

class BuildPanel final : public ui::Menu {
public:
    BuildPanel(const ui::UiContext& context, TrackEditor* const* editor);
    // The toolkit's input, then the per-frame rule; the buttons show the
    // editor's enabled states (and none while a test run runs).
    void update() override;
    void showEnabledStates();

private:
    TrackEditor* const* editor_;
};

class FeaturesPanel final : public ui::Menu {
public:
    FeaturesPanel(const ui::UiContext& context, TrackEditor* const* editor);

    // After every candidate refresh: the first candidate that is a feature.
    void refresh();
    void previousFeature();
    void nextFeature();
    void update() override;
    void drawFeatures(int32_t drawAll);
    // The current feature's icon, in frame-buffer pixels from the
    // bottom-left (false without a current feature).
    bool iconPoint(float* px, float* py) const;

    const CataloguePiece* firstFeature = nullptr;
    const CataloguePiece* currentFeature = nullptr;

private:
    static const CataloguePiece& withPictures(const CataloguePiece& piece);
    // Where the icon and the k-th list entry stand.
    void iconCorner(float* px, float* py) const;
    void placeIcon(ui::ScreenImage& image) const;
    void placeEntry(ui::ScreenImage& image, int32_t k) const;
    bool pointerOver(const ui::ScreenImage& image) const;
    void place(const CataloguePiece& feature);
    int32_t indexOfCurrent() const;
    // Calls visit(entry, entry with the pictures, k) for the candidates
    // listed under the icon, from the first feature on, until it returns
    // false.
    template <typename Visit>
    void forEachListed(Visit visit) const {
        TrackEditor* editor = *editor_;
        if (!editor || !firstFeature) return;
        const auto& candidates = editor->catalogue().candidates;
        bool started = false;
        int32_t k = 0;
        for (size_t i = 0; i < candidates.size() && candidates[i]; ++i) {
            started = started || candidates[i] == firstFeature;
            if (!started) continue;
            if (!visit(*candidates[i], withPictures(*candidates[i]), k++)) return;
        }
    }

    TrackEditor* const* editor_;
};

// Undo and Redo beside the build panel.
class HistoryPanel final : public ui::Menu {
public:
    HistoryPanel(const ui::UiContext& context, TrackEditor* const* editor);
    void update() override;
    void showEnabledStates();

private:
    TrackEditor* const* editor_;
};

// Complete circuit, above the history panel: enabled while the track is
// open and no run is in progress.
class CompletePanel final : public ui::Menu {
public:
    CompletePanel(const ui::UiContext& context, TrackEditor* const* editor);
    void update() override;
    void showEnabledStates();

private:
    TrackEditor* const* editor_;
};

class EditorPanels {
public:
    EditorPanels(const ui::UiContext& context, EditorPanelsHost& host);
    ~EditorPanels();
    EditorPanels(const EditorPanels&) = delete;
    EditorPanels& operator=(const EditorPanels&) = delete;

    // The level's editor, or none between levels.
    void attach(TrackEditor* editor);
    TrackEditor* editor() const { return editor_; }

    // Once per frame in the building state.
    void update();
    void draw();

    void openDialogue(ui::ButtonCommand command, const std::string& title, const std::string& text);
    // The "EXIT THE GAME" question, as the Quit buttons and Escape ask it.
    void openQuitDialogue();
    // Closes whichever sliding menu is open; true if one was.
    bool closeMenus();
    // A box or the file browser is showing: the menus and panels get no
    // input.
    bool busy() const { return dialogue != nullptr || (browserHost && browserHost->showing()) || completionShowing(); }
    // Complete circuit: the planner starts, and its box shows its progress,
    // the offered blocks or why there are none, until OK or Cancel.
    void startCompletion();
    void acceptCompletion();
    void cancelCompletion();
    bool completionShowing() const { return planner && planner->state() != PlannerState::Idle; }
    // A line under the status line for a few seconds (a failed save or
    // load says why there).
    void showNotice(const std::string& text);
    // The menu-button rule: the commands enabled while the sliding menu is
    // open, its close tab while it is closed, and no Demolish, Save or Load
    // during a test run.
    void applyMenuButtonRule(ui::Menu& menu, int32_t open);
    // Refreshes the features panel (the editor's candidates changed).
    void candidatesChanged();

    void quitToTitle() { host_.quitToTitle(); }

    // The panel the scripts and the menu host know by name.
    ui::Menu* menuNamed(const std::string& name) const;

    std::unique_ptr<BuildPanel> buildPanel;
    std::unique_ptr<HistoryPanel> historyPanel;
    std::unique_ptr<CompletePanel> completePanel;
    std::unique_ptr<ui::Menu> completionBox;
    // The attached editor's planner (none between levels).
    std::unique_ptr<CircuitPlanner> planner;
    std::unique_ptr<FeaturesPanel> featuresPanel;
    std::unique_ptr<ui::Menu> leftCorner;
    std::unique_ptr<ui::SlidingMenu> leftMenu;
    std::unique_ptr<ui::Menu> rightCorner;
    std::unique_ptr<ui::SlidingMenu> rightMenu;
    std::unique_ptr<ui::DialogueBox> dialogue;
    int32_t closeRequest = 0;
    // After the dialogue slot: it is destroyed first.
    std::unique_ptr<BrowserHost> browserHost;
    std::string notice;
    float noticeSeconds = 0.0f;
    std::unique_ptr<ui::ScreenImage> tooSlowImage, collisionImage, endOfTrackImage;

private:
    void drawOutcome(int32_t drawAll);
    void drawStatus();
    void drawPrediction(ui::ScreenFont& font);
    void updateCompletion();
    void drawCompletion();
    void updateDialogue();
    void placeOutcomePicture(ui::ScreenImage& image) const;

    ui::UiContext context_;
    EditorPanelsHost& host_;
    TrackEditor* editor_ = nullptr;
    bool wasRunning_ = false;
    std::unique_ptr<ui::ScreenImage> progressFill_;
};

// The buttons' commands (their addresses are the buttons' identities).
namespace editor_commands {
void curveLeft(ui::Button&);
void straight(ui::Button&);
void curveRight(ui::Button&);
void increase(ui::Button&);
void decrease(ui::Button&);
void bankLeft(ui::Button&);
void bankRight(ui::Button&);
void toggleChain(ui::Button&);
void deleteBlock(ui::Button&);
void undo(ui::Button&);
void redo(ui::Button&);
void completeCircuit(ui::Button&);
void acceptCompletion(ui::Button&);
void cancelCompletion(ui::Button&);
void quit(ui::Button&);
void demolish(ui::Button&);
void ride(ui::Button&);
void save(ui::Button&);
void load(ui::Button&);
void toggleLeftMenu(ui::Button&);
void toggleRightMenu(ui::Button&);
void closeAndToggleLeftMenu(ui::Button&);
void closeAndToggleRightMenu(ui::Button&);
void previousFeature(ui::Button&);
void nextFeature(ui::Button&);
}  // namespace editor_commands

}  // namespace zr
