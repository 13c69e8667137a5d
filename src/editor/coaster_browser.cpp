// The file browser's list, name field and thumbnail, its button commands
// and its host's confirmation protocol.
#include "editor/coaster_browser.h"

#include "platform/key_table.h"

#include <algorithm>
#include <cmath>

namespace zr {
namespace {

// The one host the button commands reach: each BrowserHost's constructor sets it and its
// destructor clears it only while it still points to that host, so with two hosts alive the one
// built last is the one used.
BrowserHost* gHost = nullptr;

// Key codes compared with the host's last key-up state in typeName; either of the two removes the
// name field's last character.
constexpr int32_t kKeyDelete = 142;
constexpr int32_t kKeyBackspace = 168;

// Virtual units from the panel's bottom-left corner.
constexpr float kPanelX = 315.0f;
constexpr float kPanelY = 162.0f;
// List, name field and thumbnail positions, all relative to the panel's corner and multiplied by
// the context's scale when placed; the thumbnail's negative y puts it below that corner.
constexpr float kListX = 30.0f;
constexpr float kListTop = 242.0f;
constexpr float kListWidth = 128.0f;
constexpr float kNameX = 36.0f;
constexpr float kNameY = 130.0f;
constexpr float kThumbnailX = 25.0f;
constexpr float kThumbnailY = -30.0f;
// The bar of row r spans from 5 below its line to a row's height above
// that; the text sits this much under the line, centred in the bar.
constexpr float kBarDrop = 5.0f;
// Worked row 0: its bar starts at 242 - 5 = 237 and its text line sits at 242 - 3 = 239, so with
// 15-unit rows the text lies inside the bar from 237 to 252.
constexpr float kTextDrop = 3.0f;

// Letters, digits and spaces: what a name may be typed with.
bool nameCharacter(int32_t key) {
    // Only ASCII space, digits and letters pass; typeName ignores any other key code, but still
    // consumes it.
    return key == ' ' || (key >= '0' && key <= '9') || (key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z');
}

std::string shownCut(const std::string& text) {
    // Both the list and the name field show at most kNameLength (12) characters; a longer name is
    // cut for display only, and the entry and the field keep it whole.
    return text.substr(0, CoasterBrowser::kNameLength);
}

std::vector<ui::ButtonSpec> browserTable(bool saveMode) {
    using namespace browser_commands;
    // The sixth slot holds save or load by mode, so a save browser has no load button; that is why
    // refresh toggles load only when not in save mode.
    return {{0, &createFolder, nullptr},
            {0, &upOneFolder, nullptr},
            {0, &deleteEntry, nullptr},
            {0, &browser_commands::scrollUp, nullptr},
            {0, &browser_commands::scrollDown, nullptr},
            {0, saveMode ? &save : &load, nullptr},
            {0, &close, nullptr}};
}

void consumeClick(const ui::UiContext& context) {
    // Zeroing the left-button state uses up the press, so nothing else that reads it later in the
    // frame (another button, the row click in drawList) acts on it again.
    if (context.host) context.host->leftButtonState() = 0;
}

// The open browser, its press used up so a button acts once; none while
// no browser is open.
CoasterBrowser* pressedBrowser() {
    // Every command starts here; with no host or no open browser it returns null, the press is
    // left as it was and the command does nothing.
    if (!gHost || !gHost->browser) return nullptr;
    consumeClick(gHost->context());
    return gHost->browser.get();
}

}  // namespace

// --- the browser ---

CoasterBrowser::CoasterBrowser(const ui::UiContext& context, bool save, const ui::ScreenFont* font)
    : Menu(context, save ? kSaveBrowserPicture : kLoadBrowserPicture, kPanelX, kPanelY, browserTable(save)),
      saveMode(save) {
    // The highlight bar and the folder icon share one x, the list's left edge in frame-buffer
    // pixels; only their y is set per row.
    highlight_ = std::make_unique<ui::ScreenImage>(context_, kBrowserHighlightPicture, 0, 0);
    folderIcon_ = std::make_unique<ui::ScreenImage>(context_, kFolderIconPicture, 0, 0);
    highlight_->x = folderIcon_->x = x + kListX * context_.scaleX;
    // A mask that fails to load leaves thumbnailMask_ empty, and loadThumbnail then passes null in
    // its place.
    engine::readBmp(kThumbnailMaskPicture, &thumbnailMask_);
    // The rows are as tall as the highlight bar (or the font, if taller).
    lineHeight_ = highlight_->h / context_.scaleY;
    // The font can only make rows taller than the bar; with no font, or an invalid one, the bar's
    // height divided by scaleY stays.
    if (font && font->valid()) lineHeight_ = std::max(lineHeight_, font->height() * 800.0f);
    // Fills the list and selects the first coaster before the panel is first shown.
    refresh();
}

float CoasterBrowser::lineHeight() const {
    return lineHeight_;
}

void CoasterBrowser::clearList() {
    // List, scroll, selection, name field and thumbnail are reset together, so no selection or
    // picture outlives the entries it belonged to.
    entries.clear();
    firstVisible = 0;
    selected = -1;
    name.clear();
    thumbnail_.reset();
    thumbnailName_.clear();
}

void CoasterBrowser::refresh() {
    clearList();
    entries = folder.list();
    // hasCoasters enables the scroll and Load buttons, and in deleteEntry it decides whether
    // Delete removes a coaster or the shown folder.
    hasCoasters =
        std::any_of(entries.begin(), entries.end(), [](const MapsEntry& e) { return e.kind == kEntryCoaster; });
    // Drops a key released before the refresh, so typeName does not type it into the new folder's
    // name field.
    if (context_.host) context_.host->lastKeyUpState() = 0;
    const int32_t any = hasCoasters ? 1 : 0;
    setButtonEnabled(any, &browser_commands::scrollUp);
    setButtonEnabled(any, &browser_commands::scrollDown);
    if (!saveMode) setButtonEnabled(any, &browser_commands::load);
    // The first coaster is selected and named.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].kind != kEntryCoaster) continue;
        selected = static_cast<int32_t>(i);
        takeName(entries[i].name);
        break;
    }
    // Runs even with no selection, to park the bar on row 0 or hide it.
    updateHighlight();
}

void CoasterBrowser::takeName(const std::string& text) {
    name = text;
    loadThumbnail();
}

void CoasterBrowser::loadThumbnail() {
    // The same name with its picture already loaded is not read again; a name whose picture failed
    // leaves thumbnail_ null, so it is tried again on every call.
    if (thumbnailName_ == name && thumbnail_) return;
    thumbnail_.reset();
    thumbnailName_.clear();
    // An empty name, or one without a thumbnail, ends with no picture, which makes thumbnailShown
    // false and so keeps Load from acting.
    if (name.empty() || !folder.hasThumbnail(name)) return;
    auto picture = std::make_unique<ui::ScreenImage>(context_, folder.thumbnailPath(name), 0, 0,
                                                     thumbnailMask_.empty() ? nullptr : &thumbnailMask_);
    // An image that loads empty is dropped, leaving thumbnailName_ cleared from above.
    if (picture->empty()) return;
    thumbnail_ = std::move(picture);
    thumbnailName_ = name;
}

bool CoasterBrowser::thumbnailShown() const {
    // The picture counts only while it belongs to the name now in the field.
    return thumbnail_ && thumbnailName_ == name && !name.empty();
}

void CoasterBrowser::updateHighlight() {
    // A negative y means hidden: drawList draws the bar only when y is zero or more.
    highlight_->y = -1.0f;
    if (selected < 0) {
        // With no selection but a non-empty list, the bar rests on the top visible row; an empty
        // list hides it.
        if (!entries.empty()) highlight_->y = (kListTop - kBarDrop) * context_.scaleY + y;
        return;
    }
    const auto index = static_cast<size_t>(selected);
    // A selection scrolled outside the kRows (6) visible rows hides the bar.
    if (index < firstVisible || index >= firstVisible + kRows) return;
    const float row = static_cast<float>(index - firstVisible);
    // Example with scale 1, panel y 162 and 15-unit rows: selected 3, firstVisible 1 gives row 2,
    // so y = 237 + 162 - 30 = 369.
    highlight_->y = (kListTop - kBarDrop) * context_.scaleY + y - row * lineHeight() * context_.scaleY;
}

void CoasterBrowser::selectEntry(size_t index) {
    if (index >= entries.size()) return;
    // A copy, since refresh below clears entries and a reference would no longer name a live
    // element.
    const MapsEntry entry = entries[index];
    if (entry.kind == kEntryFolder) {
        // Clicking a folder enters it and rebuilds the list; if enter fails, nothing changes.
        if (folder.enter(entry.name)) refresh();
        return;
    }
    selected = static_cast<int32_t>(index);
    takeName(entry.name);
    updateHighlight();
}

void CoasterBrowser::scrollUp() {
    // Stops at the top; the bar is re-placed because the selected row moved.
    if (firstVisible > 0) --firstVisible;
    updateHighlight();
}

void CoasterBrowser::scrollDown() {
    // Scrolling down stops when the last entry is the top row, so one row may be left on show; an
    // empty list keeps firstVisible at 0.
    if (firstVisible + 1 < entries.size()) ++firstVisible;
    updateHighlight();
}

void CoasterBrowser::typeName() {
    if (!saveMode || !context_.host) return;
    int32_t& key = context_.host->lastKeyUpState();
    // Zero means no key since the last one was consumed.
    if (key == 0) return;
    if (key == kKeyDelete || key == kKeyBackspace) {
        if (!name.empty()) name.pop_back();
    } else if (nameCharacter(key) && name.size() < kNameLength) {
        name.push_back(static_cast<char>(key));
    }
    // Each key-up is handled exactly once, even one that changed nothing.
    key = 0;
    // The typed name no longer names the selected coaster (or names it
    // again).
    selected = -1;
    // The selection follows the typed text: whenever a coaster's name equals the field exactly,
    // case included, that coaster is selected, and with duplicates the last one wins; typing
    // "loop" selects "loop" but not "Loop".
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].kind == kEntryCoaster && entries[i].name == name) selected = static_cast<int32_t>(i);
    }
    // Shows the thumbnail for the typed name, whether or not it matched an entry.
    loadThumbnail();
    updateHighlight();
}

bool CoasterBrowser::rowPoint(int32_t row, float* px, float* py) const {
    // Rows outside 0..5, or past the end of entries, give false and leave px and py untouched.
    if (row < 0 || row >= kRows || firstVisible + static_cast<size_t>(row) >= entries.size()) return false;
    *px = x + (kListX + kListWidth / 2.0f) * context_.scaleX;
    // The middle of the row's bar.
    *py = y + (kListTop - kBarDrop - static_cast<float>(row) * lineHeight() + lineHeight() * 0.5f) * context_.scaleY;
    // Example with scale 1 and 15-unit rows: row 1's middle is y + (237 - 15 + 7.5) = y + 229.5.
    return true;
}

int32_t CoasterBrowser::rowUnderPointer() const {
    if (!context_.host) return -1;
    // Pointer x in virtual units, measured from the panel's left edge.
    const float px = context_.host->pointerX() / context_.scaleX - x / context_.scaleX;
    // The pointer's distance below the list's top line, virtual units.
    const float d = context_.host->pointerY() / context_.scaleY - (600.0f - y / context_.scaleY - kListTop);
    // Outside the list's width no row is hit.
    if (!(px > kListX && px < kListX + kListWidth)) return -1;
    // Row r's bar, measured down from the list's top line.
    for (int32_t r = 0; r < kRows; ++r) {
        // Row r's bar in d runs from (r - 1) * h + 5 to r * h + 5; with h = 15, row 0 spans -10 to
        // 5 and row 1 spans 5 to 20, matching the bar drawn 5 below each text line.
        const float top = static_cast<float>(r - 1) * lineHeight() + kBarDrop;
        if (d > top && d < top + lineHeight()) return r;
    }
    return -1;
}

void CoasterBrowser::drawList(ui::ScreenFont& font, bool clicks) {
    if (!context_.host) return;
    engine::Camera& camera = context_.host->menuCamera();
    // The bar is drawn first, and the depth clear after it lets the icons and text drawn next show
    // over it.
    if (highlight_->y >= 0.0f) highlight_->draw(camera, 0.0f, 0.0f);
    camera.clear(engine::Colour{}, engine::kClearDepth);
    const float sx = context_.scaleX;
    const float sy = context_.scaleY;
    for (int32_t r = 0; r < kRows && firstVisible + static_cast<size_t>(r) < entries.size(); ++r) {
        const MapsEntry& entry = entries[firstVisible + static_cast<size_t>(r)];
        // Text y in virtual units, where drawText takes its positions.
        const float rowY = y / sy + kListTop - kTextDrop - static_cast<float>(r) * lineHeight();
        if (entry.kind == kEntryFolder) {
            // Each folder icon takes the same y as that row's highlight bar.
            folderIcon_->y = (kListTop - kBarDrop) * sy + y - static_cast<float>(r) * lineHeight() * sy;
            folderIcon_->draw(camera, 0.0f, 0.0f);
            // A folder's name is pushed right past the icon's width plus 4 units.
            font.drawText(shownCut(entry.name), x / sx + folderIcon_->w + kListX + 4.0f, rowY, ui::kAlignLeft, 0.0f);
        } else {
            font.drawText(shownCut(entry.name), x / sx + kListX, rowY, ui::kAlignLeft, 0.0f);
        }
    }
    // A click on a row selects it; a folder is entered.
    if (clicks && context_.host->leftButtonState() == 1) {
        const int32_t row = rowUnderPointer();
        // rowUnderPointer does not look at entries, so empty rows are filtered out here.
        if (row >= 0 && firstVisible + static_cast<size_t>(row) < entries.size()) {
            // The press is used up before selectEntry, which may enter a folder and rebuild the
            // list.
            consumeClick(context_);
            selectEntry(firstVisible + static_cast<size_t>(row));
        }
    }
    // The name field, with a blinking cursor while it takes typing.
    std::string field = shownCut(name);
    if (saveMode) {
        blinkSeconds_ += context_.seconds();
        // The cursor shows for tenths 0 to 6 of each second: at 3.45 s the tenths are 4.5 and it
        // shows; at 3.8 s they are 8 and it is hidden.
        const float tenths = (blinkSeconds_ - std::floor(blinkSeconds_)) * 10.0f;
        if (static_cast<int32_t>(tenths) < 7) field += "*";
    }
    // In load mode an empty name draws nothing; in save mode the blinking cursor alone may show.
    if (!field.empty()) font.drawText(field, x / sx + kNameX, y / sy + kNameY, ui::kAlignLeft, 0.0f);
    if (thumbnailShown()) {
        // The thumbnail hangs 30 units below the panel's corner and is placed again on every draw.
        thumbnail_->x = x + kThumbnailX * sx;
        thumbnail_->y = y + kThumbnailY * sy;
        thumbnail_->draw(camera, 0.0f, 0.0f);
    }
}

// --- the host ---

BrowserHost::BrowserHost(const ui::UiContext& context, std::unique_ptr<ui::DialogueBox>& dialogueSlot,
                         BrowserClient& browserClient)
    : dialogue(dialogueSlot), client(browserClient), context_(context) {
    gHost = this;
}

BrowserHost::~BrowserHost() {
    close();
    // Another host built since then keeps the slot.
    if (gHost == this) gHost = nullptr;
}

void BrowserHost::open(bool saveMode) {
    // Any earlier browser, its input box and any pending delete are dropped first.
    close();
    closeRequest = 0;
    // Reset per browser, so a step left unfinished by a previous browser cannot affect this one.
    closeAfterConfirm = 1;
    // The font may be null; the browser then uses the bar's height for its rows.
    browser = std::make_unique<CoasterBrowser>(context_, saveMode, client.browserFont());
}

void BrowserHost::openLoadBrowser() {
    open(false);
}
void BrowserHost::openSaveBrowser() {
    open(true);
}

void BrowserHost::close() {
    // The dialogue is left alone: it lives in the editor's shared slot and finishStep resets it.
    inputBox.reset();
    browser.reset();
    pendingDelete.clear();
}

void BrowserHost::openDialogue(ui::ButtonCommand command, const std::string& title, const std::string& text) {
    // One dialogue at a time; a request made while the shared slot is full is ignored.
    if (dialogue) return;
    if (browser) browser->resetButtons();
    // The box writes closeRequest through this pointer, which update then acts on.
    dialogue = std::make_unique<ui::DialogueBox>(context_, command, title, text, &closeRequest);
}

void BrowserHost::update() {
    if (!browser) return;
    // 1. Input to the topmost.
    if (dialogue) {
        dialogue->update();
    } else if (inputBox) {
        inputBox->update();
        inputBox->typeText();
    } else {
        browser->update();
        browser->typeName();
    }
    // Any step a button or box asked to end is finished after the frame's input.
    if (closeRequest) finishStep();
}

void BrowserHost::finishStep() {
    // 2., 3. A plain close (Close, or a save that wrote at once).
    if (!dialogue && !inputBox) {
        closeRequest = 0;
        close();
        return;
    }
    // Either box is read through its ConfirmBox base for its result, command and buttons.
    ui::ConfirmBox* box = dialogue ? static_cast<ui::ConfirmBox*>(dialogue.get()) : inputBox.get();
    const int32_t result = box->result;
    closeRequest = 0;
    // Still open: the request is dropped and nothing else changes.
    if (result == ui::kBoxOpen) return;
    // 4., 5. Confirmed: the command runs again while its box is open.
    bool keep = true;
    if (result == ui::kBoxConfirmed && box->command && context_.host) {
        // Marks the rerun as a fresh press; pressedBrowser zeroes it again. The box still exists
        // during the call, so the command takes its confirmed branch.
        context_.host->leftButtonState() = 1;
        if (!box->buttonList().empty()) box->command(*box->buttonList().front());
        // Only createFolder sets closeAfterConfirm to 0, so a confirmed folder name keeps the
        // browser open, while a confirmed delete, save or load ends with it closed.
        keep = closeAfterConfirm == 0;
        closeAfterConfirm = 1;
    }
    // 6. The box goes; Cancel keeps the browser as it was.
    if (dialogue) dialogue.reset();
    if (inputBox) {
        // Restored whether the input box was confirmed or cancelled.
        closeAfterConfirm = 1;
        inputBox.reset();
    }
    // Keys typed into a box are not carried into the name field.
    if (context_.host) context_.host->lastKeyUpState() = 0;
    pendingDelete.clear();
    if (!keep) close();
}

void BrowserHost::draw() {
    if (!browser || !context_.host) return;
    const bool boxShown = dialogue || inputBox;
    // With a box on top, the browser's buttons and row clicks are both turned off.
    browser->draw(boxShown ? 0 : 1);
    if (ui::ScreenFont* font = client.browserFont(); font && font->valid()) browser->drawList(*font, !boxShown);
    // Clears depth so the editor's panels drawn next show over the browser.
    context_.host->menuCamera().clear(engine::Colour{}, engine::kClearDepth);
}

void BrowserHost::drawInputBox() {
    if (!inputBox) return;
    if (ui::ScreenFont* font = client.browserFont(); font && font->valid()) inputBox->drawBox(*font);
}

// --- the commands ---

namespace browser_commands {

void createFolder(ui::Button&) {
    CoasterBrowser* b = pressedBrowser();
    if (!b) return;
    // The first press opens the input box; confirming it reruns this command through finishStep,
    // which then reaches the branch below.
    if (!gHost->inputBox) {
        // Keeps the browser open once the folder name is confirmed.
        gHost->closeAfterConfirm = 0;
        b->resetButtons();
        gHost->inputBox = std::make_unique<ui::InputBox>(gHost->context(), &createFolder, &gHost->closeRequest);
        return;
    }
    // Confirmed: an empty name makes no folder.
    if (!gHost->inputBox->text.empty()) b->folder.createFolder(gHost->inputBox->text);
    b->refresh();
}

void upOneFolder(ui::Button&) {
    CoasterBrowser* b = pressedBrowser();
    if (!b) return;
    // The list is rebuilt only when leaving the folder succeeded.
    if (b->folder.up()) b->refresh();
}

void deleteEntry(ui::Button&) {
    CoasterBrowser* b = pressedBrowser();
    if (!b) return;
    if (!gHost->dialogue) {
        // What is deleted is fixed now, with the question that names it.
        if (b->hasCoasters) {
            // With coasters here, Delete needs the name field to name an existing coaster, or
            // nothing happens.
            if (!b->folder.hasCoaster(b->name)) return;
            gHost->pendingDelete = b->name;
            gHost->openDialogue(&deleteEntry, "DELETE COASTER", "Selected file will be deleted!");
        } else if (!b->folder.atRoot()) {
            gHost->pendingDelete.clear();
            gHost->openDialogue(&deleteEntry, "DELETE DIRECTORY", "Current directory will be deleted!");
        }
        return;
    }
    // Confirmed.
    if (gHost->pendingDelete.empty()) {
        b->folder.removeShownFolder();
    } else {
        b->folder.deleteCoaster(gHost->pendingDelete);
    }
    b->refresh();
}

void scrollUp(ui::Button&) {
    CoasterBrowser* b = pressedBrowser();
    if (!b) return;
    b->scrollUp();
}

void scrollDown(ui::Button&) {
    CoasterBrowser* b = pressedBrowser();
    if (!b) return;
    b->scrollDown();
}

void save(ui::Button&) {
    CoasterBrowser* b = pressedBrowser();
    if (!b) return;
    const std::string path = b->folder.coasterPath(b->name);
    // An empty path saves nothing and closes the browser.
    if (path.empty()) {
        gHost->closeRequest = 1;  // nothing named: the browser just closes
        return;
    }
    // An existing coaster is asked about first; the confirmed rerun finds the dialogue open and
    // falls through to the save.
    if (!gHost->dialogue && b->folder.hasCoaster(b->name)) {
        gHost->openDialogue(&save, "SAVE COASTER", "Overwrite selected file?");
        return;
    }
    gHost->client.saveCoaster(path);
    gHost->closeRequest = 1;
}

void load(ui::Button&) {
    CoasterBrowser* b = pressedBrowser();
    if (!b) return;
    // Only a coaster with its own thumbnail on show can be loaded.
    if (b->name.empty() || !b->thumbnailShown() || !b->folder.hasCoaster(b->name)) return;
    if (!gHost->dialogue) {
        gHost->openDialogue(&load, "LOAD COASTER", "Current coaster will be lost!");
        return;
    }
    gHost->client.loadCoaster(b->folder.coasterPath(b->name));
    gHost->closeRequest = 1;
}

void close(ui::Button&) {
    // Close acts only while a browser is open; finishStep then closes it.
    if (pressedBrowser()) gHost->closeRequest = 1;
}

}  // namespace browser_commands

}  // namespace zr
