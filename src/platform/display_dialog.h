// The display-mode dialog's rules, apart from its drawing: which displays
// and modes it lists and how, which mode it preselects from the saved
// settings, what its buttons do and what it writes back. The SDL platform
// draws it on the game window; tests drive it with a made-up display list.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zr {

// The displays ("drivers") and their modes as the system reports them.
class DisplaySource {
public:
    virtual ~DisplaySource() = default;
    virtual int32_t driverCount() = 0;
    virtual std::string driverName(int32_t driver) = 0;
    virtual int32_t currentDriver() = 0;
    virtual int32_t modeCount(int32_t driver) = 0;
    virtual DisplayMode mode(int32_t driver, int32_t index) = 0;
};

// One line of the resolution list. modeIndex is the system's index of the
// mode, or kWindowedMode for the window that is always offered.
struct ModeEntry {
    std::string text;
    int32_t modeIndex = 0;
    DisplayMode mode;
};

inline constexpr int32_t kMaxDrivers = 16;
inline constexpr size_t kMaxDriverName = 80;
inline constexpr int32_t kWindowedMode = -1;
inline constexpr int32_t kWindowedWidth = 800;
inline constexpr int32_t kWindowedHeight = 600;

// "800 x 600 x 16 bit"; the windowed entry reads "800 x 600 window".
std::string modeText(const DisplayMode& mode);
// Full screen, at least 640 wide and exactly 4:3.
bool modeListed(const DisplayMode& mode);
// The last full-screen entry within all three saved values, else 0.
int32_t preselectedEntry(const std::vector<ModeEntry>& entries, int32_t width, int32_t height, int32_t bits);

enum class DialogCommand { Ok, Cancel, Escape, CloseBox };
enum class DialogOutcome { Open, Ok, Cancel };

class DisplayModeDialog {
public:
    // settings: the game's setup file, read for the preselection and
    // written back when the dialog closes.
    DisplayModeDialog(DisplaySource& source, std::string settingsPath);

    // Reads the displays and fills the lists; false when there is no display.
    bool open();

    const std::vector<std::string>& drivers() const { return drivers_; }
    int32_t driver() const { return driver_; }
    const std::vector<ModeEntry>& entries() const { return entries_; }
    int32_t selection() const { return selection_; }
    const ModeEntry& chosen() const { return entries_[static_cast<size_t>(selection_)]; }

    // Another display refills the resolution list for it.
    void selectDriver(int32_t driver);
    void selectEntry(int32_t entry);
    // Only OK and Cancel close the dialog.
    DialogOutcome command(DialogCommand command);
    DialogOutcome outcome() const { return outcome_; }

    // The chosen mode and the LOD read at opening, into the setup file.
    bool writeSettings() const;

private:
    void fillModes();

    DisplaySource& source_;
    std::string settingsPath_;
    std::vector<std::string> drivers_;
    int32_t driver_ = 0;
    std::vector<ModeEntry> entries_;
    int32_t selection_ = 0;
    int32_t lod_ = 0;
    DialogOutcome outcome_ = DialogOutcome::Open;
};

}  // namespace zr
