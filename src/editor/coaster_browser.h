// The coaster file browser: a panel with a scrolling list of folders and
// coasters, a name field, the selected coaster's thumbnail and seven
// buttons, in a load mode and a save mode. It never reads or writes a
// coaster itself: it hands a path inside the maps folder to its client.
// Confirmations go through the editor's dialogue slot and the folder name
// through an input box; the BrowserHost finishes each step the way the
// editor's other boxes do (the command runs again while its box is open).
#pragma once

#include "editor/maps_folder.h"
#include "engine/image.h"
#include "ui/dialogue_box.h"
#include "ui/menu.h"
#include "ui/screen_font.h"

#include <memory>
#include <string>
#include <vector>

namespace zr {

constexpr const char* kLoadBrowserPicture = "./data/images/load/panel.png";
constexpr const char* kSaveBrowserPicture = "./data/images/Save/panel.png";
constexpr const char* kBrowserHighlightPicture = "./data/images/common/loadsave-hilite.png";
constexpr const char* kFolderIconPicture = "./data/images/common/folder.png";
constexpr const char* kThumbnailMaskPicture = "./data/images/common/thumbnailmask.bmp";

// What the browser asks of the game. Both requests are carried out after
// the frame's input (the load replaces the level under the panels) and
// report their own failures.
class BrowserClient {
public:
    virtual ~BrowserClient() = default;
    virtual void saveCoaster(const std::string& path) = 0;
    virtual void loadCoaster(const std::string& path) = 0;
    virtual ui::ScreenFont* browserFont() = 0;
};

class CoasterBrowser final : public ui::Menu {
public:
    static constexpr int32_t kRows = 6;
    static constexpr size_t kNameLength = 12;

    // font: the list's, which sets the rows' height (none: the bar's).
    CoasterBrowser(const ui::UiContext& context, bool saveMode, const ui::ScreenFont* font);

    // Reads the shown folder again: the list, the first coaster selected.
    void refresh();
    void clearList();
    void updateHighlight();
    void selectEntry(size_t index);
    void scrollUp();
    void scrollDown();
    // Once per frame while no box is shown, save mode only.
    void typeName();
    // The list, the highlight, the name field and the thumbnail; takes a
    // click on a row while clicks is true.
    void drawList(ui::ScreenFont& font, bool clicks);
    // The middle of visible row r (0 at the top) in frame-buffer pixels
    // from the bottom-left; false when the row is empty.
    bool rowPoint(int32_t row, float* px, float* py) const;
    // The selection has its own thumbnail on show (Load needs one).
    bool thumbnailShown() const;

    MapsFolder folder;
    std::vector<MapsEntry> entries;
    size_t firstVisible = 0;
    int32_t selected = -1;  // index into entries, or none
    std::string name;       // the name field
    bool saveMode = false;
    bool hasCoasters = false;

private:
    float lineHeight() const;
    void loadThumbnail();
    void takeName(const std::string& text);
    // The row under the pointer, or -1.
    int32_t rowUnderPointer() const;

    std::unique_ptr<ui::ScreenImage> highlight_;
    std::unique_ptr<ui::ScreenImage> folderIcon_;
    engine::Image thumbnailMask_;
    std::unique_ptr<ui::ScreenImage> thumbnail_;
    std::string thumbnailName_;  // the name the thumbnail on show belongs to
    float blinkSeconds_ = 0.0f;
    float lineHeight_ = 15.0f;  // virtual units
};

class BrowserHost {
public:
    // dialogue: the editor's dialogue slot, shared with its other boxes.
    BrowserHost(const ui::UiContext& context, std::unique_ptr<ui::DialogueBox>& dialogue, BrowserClient& client);
    ~BrowserHost();
    BrowserHost(const BrowserHost&) = delete;
    BrowserHost& operator=(const BrowserHost&) = delete;

    void openLoadBrowser();
    void openSaveBrowser();
    void close();
    bool showing() const { return browser != nullptr; }
    // Once per frame while showing: input to the topmost of the boxes and
    // the browser, then the step a button asked to finish.
    void update();
    // The browser; its boxes are drawn by the editor on top of everything.
    void draw();
    void drawInputBox();

    void openDialogue(ui::ButtonCommand command, const std::string& title, const std::string& text);
    const ui::UiContext& context() const { return context_; }

    std::unique_ptr<CoasterBrowser> browser;
    std::unique_ptr<ui::InputBox> inputBox;
    std::unique_ptr<ui::DialogueBox>& dialogue;
    BrowserClient& client;
    int32_t closeRequest = 0;
    int32_t closeAfterConfirm = 1;
    // What a confirmed Delete removes: a coaster by name, or (empty) the
    // shown folder, fixed when the question is asked.
    std::string pendingDelete;

private:
    void open(bool saveMode);
    void finishStep();

    ui::UiContext context_;
};

// The browser's button commands.
namespace browser_commands {
void createFolder(ui::Button&);
void upOneFolder(ui::Button&);
void deleteEntry(ui::Button&);
void scrollUp(ui::Button&);
void scrollDown(ui::Button&);
void load(ui::Button&);
void save(ui::Button&);
void close(ui::Button&);
}  // namespace browser_commands

}  // namespace zr
