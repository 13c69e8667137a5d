// The display-mode dialog's lists, preselection, buttons and settings.
#include "platform/display_dialog.h"

#include "platform/profile.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace zr {
namespace {

constexpr const char* kSection = "Application Data";
// Modes narrower than this stay out of the list, so 640 x 480 is the smallest 4:3 mode that can be
// listed.
constexpr int32_t kMinListedWidth = 640;

}  // namespace

// Full-screen modes print width, height and depth, for example 1024 x 768 x 32 bit; any windowed
// mode prints only its size.
std::string modeText(const DisplayMode& mode) {
    char text[96];
    if (!mode.fullScreen) {
        std::snprintf(text, sizeof text, "%lu x %lu window", static_cast<unsigned long>(mode.width),
                      static_cast<unsigned long>(mode.height));
    } else {
        std::snprintf(text, sizeof text, "%lu x %lu x %lu %s", static_cast<unsigned long>(mode.width),
                      static_cast<unsigned long>(mode.height), static_cast<unsigned long>(mode.bits), "bit");
    }
    return text;
}

bool modeListed(const DisplayMode& mode) {
    // 4:3 tested in integers: a ratio of height to width in floating point
    // is exactly 0.75 for the same modes, but says so less plainly.
    const int64_t w = mode.width;
    const int64_t h = mode.height;
    // Multiplying in 64 bits keeps 4 * h from overflowing. 1024 x 768 passes (3072 == 3072); 1280
    // x 1024 fails (4096 against 3840).
    return mode.fullScreen != 0 && w >= kMinListedWidth && 4 * h == 3 * w;
}

int32_t preselectedEntry(const std::vector<ModeEntry>& entries, int32_t width, int32_t height, int32_t bits) {
    int32_t chosen = -1;
    // Entries keep the source's order, so the last fit wins. Saved 1024, 768, 32 against
    // 640x480x32, 800x600x32, 1024x768x32 and 1280x960x32 picks index 2. The windowed entry is
    // never full screen, so this loop never picks it.
    for (size_t i = 0; i < entries.size(); ++i) {
        const DisplayMode& m = entries[i].mode;
        if (m.fullScreen && m.width <= width && m.height <= height && m.bits <= bits) {
            chosen = static_cast<int32_t>(i);
        }
    }
    // When nothing fits, for example when missing keys read as 0, entry 0 is used: the first
    // listed mode, or the window when no mode is listed.
    return chosen >= 0 ? chosen : 0;
}

DisplayModeDialog::DisplayModeDialog(DisplaySource& source, std::string settingsPath)
    : source_(source), settingsPath_(std::move(settingsPath)) {}

bool DisplayModeDialog::open() {
    drivers_.clear();
    // At most kMaxDrivers displays are taken. With none, the lists stay empty and the dialog does
    // not open.
    const int32_t count = std::min(source_.driverCount(), kMaxDrivers);
    if (count <= 0) return false;
    for (int32_t i = 0; i < count; ++i) {
        std::string name = source_.driverName(i);
        // Names are cut to kMaxDriverName - 1 characters, which is 79 here.
        if (name.size() > kMaxDriverName - 1) name.resize(kMaxDriverName - 1);
        drivers_.push_back(name);
    }
    driver_ = source_.currentDriver();
    // An out-of-range current display falls back to the first one.
    if (driver_ < 0 || driver_ >= count) driver_ = 0;
    lod_ = Profile(settingsPath_).getInt(kSection, "LOD", 0);
    // Resetting the outcome lets a dialog that closed earlier open again, because command ignores
    // input unless the outcome is Open.
    outcome_ = DialogOutcome::Open;
    fillModes();
    return true;
}

void DisplayModeDialog::fillModes() {
    entries_.clear();
    const int32_t count = source_.modeCount(driver_);
    // i is the system's own mode index. It is kept in modeIndex even though filtering leaves gaps
    // between listed entries.
    for (int32_t i = 0; i < count; ++i) {
        const DisplayMode mode = source_.mode(driver_, i);
        if (modeListed(mode)) entries_.push_back({modeText(mode), i, mode});
    }
    // A window is always offered: many displays have no 4:3 full-screen
    // mode at all, and the list must never be empty.
    DisplayMode window{kWindowedWidth, kWindowedHeight, 32, 0};
    // The window takes the depth of the display's first mode, or 32 when the display reports no
    // modes.
    if (count > 0) window.bits = source_.mode(driver_, 0).bits;
    entries_.push_back({modeText(window), kWindowedMode, window});

    const Profile settings(settingsPath_);
    // This is recomputed on every fill, so changing the display drops the user's pick in favour of
    // the saved mode.
    selection_ = preselectedEntry(entries_, settings.getInt(kSection, "VideoModeWidth", 0),
                                  settings.getInt(kSection, "VideoModeHeight", 0),
                                  settings.getInt(kSection, "VideoModeBits", 0));
}

void DisplayModeDialog::selectDriver(int32_t driver) {
    // Choosing the display already shown returns early and keeps the current selection.
    if (driver < 0 || driver >= static_cast<int32_t>(drivers_.size()) || driver == driver_) return;
    driver_ = driver;
    fillModes();
}

void DisplayModeDialog::selectEntry(int32_t entry) {
    if (entry >= 0 && entry < static_cast<int32_t>(entries_.size())) selection_ = entry;
}

DialogOutcome DisplayModeDialog::command(DialogCommand command) {
    // A closed dialog keeps its outcome. Escape and CloseBox change nothing and leave it open.
    if (outcome_ != DialogOutcome::Open) return outcome_;
    if (command == DialogCommand::Ok) outcome_ = DialogOutcome::Ok;
    if (command == DialogCommand::Cancel) outcome_ = DialogOutcome::Cancel;
    return outcome_;
}

bool DisplayModeDialog::writeSettings() const {
    // entries_ is empty only before a successful open, because fillModes always adds the window.
    if (entries_.empty()) return false;
    const ModeEntry& entry = chosen();
    Profile settings(settingsPath_);
    settings.set(kSection, "VideoModeWidth", std::to_string(entry.mode.width));
    settings.set(kSection, "VideoModeHeight", std::to_string(entry.mode.height));
    settings.set(kSection, "VideoModeBits", std::to_string(entry.mode.bits));
    settings.set(kSection, "ModeIndex", std::to_string(entry.modeIndex));
    settings.set(kSection, "LOD", std::to_string(lod_));
    // TextureHigh is always written as 1. A windowed choice writes 800, 600 and mode index -1.
    settings.set(kSection, "TextureHigh", "1");
    return settings.save(settingsPath_);
}

}  // namespace zr
