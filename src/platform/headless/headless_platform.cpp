// Headless platform: queued input, virtual clock, optional hidden GL surface.
#include "platform/headless/headless_platform.h"

#include "platform/file_system.h"
#include "platform/key_table.h"
#include "platform/messages.h"
#include "platform/sdl/sdl_window.h"

#include <algorithm>
#include <cstdlib>

namespace zr {

HeadlessPlatform::HeadlessPlatform(bool graphics) : graphics_(graphics) {}

// Drops the hidden surface, if one was opened; closeWindow only resets the pointer, so a second
// call does nothing.
HeadlessPlatform::~HeadlessPlatform() { closeWindow(); }

void HeadlessPlatform::errorBox(const char* text) {
    // Each box is kept as "caption: text" for tests to read back through messages(), and is also
    // printed.
    messages_.push_back(std::string(kErrorCaption) + ": " + text);
    printMessage(kErrorCaption, text);
}

void HeadlessPlatform::warningBox(const char* text) {
    messages_.push_back(std::string(kWarningCaption) + ": " + text);
    printMessage(kWarningCaption, text);
}

DebugPrinter HeadlessPlatform::debugPrinter() { return &printDebugLine; }

std::string HeadlessPlatform::nativePath(const char* path) { return fs::nativePath(path); }

// There is no dialog: the answer is whatever mode was set or last opened, and it always succeeds.
int32_t HeadlessPlatform::chooseDisplayMode(DisplayMode* mode) {
    *mode = mode_;
    return 1;
}

int32_t HeadlessPlatform::openWindow(const DisplayMode& mode) {
    // Kept even without graphics, so windowSize still reports the requested size.
    mode_ = mode;
    if (!graphics_) {
        return 1;
    }
    // Render off screen unless the caller chose a driver.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    window_ = std::make_unique<SdlWindow>();
    if (!window_->open(mode.width, mode.height, false, true)) {
        // On failure the window is dropped, so hasGraphics answers 0.
        window_.reset();
        return 0;
    }
    return 1;
}

void HeadlessPlatform::closeWindow() { window_.reset(); }

int32_t HeadlessPlatform::hasGraphics() const { return window_ && window_->isOpen() ? 1 : 0; }

// With a surface this is its drawable size; without one it is the mode's width and height.
void HeadlessPlatform::windowSize(int32_t* width, int32_t* height) {
    if (hasGraphics()) {
        window_->drawableSize(width, height);
        return;
    }
    *width = mode_.width;
    *height = mode_.height;
}

void HeadlessPlatform::swapWindow() {
    if (hasGraphics()) {
        window_->swap();
    }
}

// The target position is not used; only the relative-mouse tracker is reset.
void HeadlessPlatform::warpCursor(float, float) { mouse_.forget(); }

int32_t HeadlessPlatform::runMainLoop(ShellClient& client) {
    // A quit set by any client callback ends the loop after the current frame; maxFrames_ caps a
    // run that never quits.
    while (!quit_ && framesRun_ < maxFrames_) {
        runFrame(client);
    }
    return 0;
}

void HeadlessPlatform::queueMouseAt(float x, float y) { queue_.emplace_back(MouseAt{x, y}); }

void HeadlessPlatform::queueMouseBy(float dx, float dy) { queue_.emplace_back(MouseBy{dx, dy}); }

void HeadlessPlatform::queueButton(MouseButton button, bool down, bool shift, bool control) {
    queue_.emplace_back(Button{button, down, shift, control});
}

void HeadlessPlatform::queueKey(int32_t scanCode, bool down) { queue_.emplace_back(Key{scanCode, down}); }

void HeadlessPlatform::queueDrop(std::vector<std::string> files) { queue_.emplace_back(Drop{std::move(files)}); }

void HeadlessPlatform::queuePad(int32_t pad, const PadFlags& flags) { queue_.emplace_back(Pad{pad, flags}); }

void HeadlessPlatform::deliverInput(ShellClient& client) {
    // Stops once a callback sets quit; the events after it stay queued.
    while (!queue_.empty() && !quit_) {
        const Event event = std::move(queue_.front());
        queue_.pop_front();
        deliver(event, client);
    }
}

// Drains the whole queue even after a skip is found, so nothing queued reaches the game later.
// This version never answers Quit.
BusyInput HeadlessPlatform::pumpWhileBusy() {
    BusyInput input = BusyInput::None;
    while (!queue_.empty()) {
        const Event event = std::move(queue_.front());
        queue_.pop_front();
        const auto* key = std::get_if<Key>(&event);
        const auto* button = std::get_if<Button>(&event);
        // Only Key events get a game key code; 0 is never compared against, so other events cannot
        // match.
        const int32_t code = key ? gameKeyCode(key->scanCode) : 0;
        if ((key && key->down && (code == kKeyEscape || code == ' ')) || (button && button->down)) {
            input = BusyInput::Skip;
        }
    }
    return input;
}

void HeadlessPlatform::runFrame(ShellClient& client) {
    deliverInput(client);
    // A quit raised by this frame's input skips the frame: the clock and the frame count stay as
    // they were.
    if (quit_) {
        return;
    }
    // With the default step of 0.02 s, 50 frames move the clock by 1 s, and milliseconds() then
    // reports 1000.
    clockSeconds_ += frameStep_;
    ++framesRun_;
    client.frame(frameStep_);
}

void HeadlessPlatform::deliverMotion(float dx, float dy, ShellClient& client) {
    // The drawn cursor moves first, so the event carries its position after the motion, with dx
    // and dy as given.
    client.moveCursorBy(dx, dy);
    MouseEvent event;
    client.cursorPosition(&event.x, &event.y);
    event.dx = dx;
    event.dy = dy;
    client.mouseMove(&event);
}

void HeadlessPlatform::deliver(const Event& event, ShellClient& client) {
    if (const auto* at = std::get_if<MouseAt>(&event)) {
        float dx = 0.0f;
        float dy = 0.0f;
        // No event is sent when the tracker reports no motion for this position.
        if (mouse_.motionTo(at->x, at->y, &dx, &dy)) {
            deliverMotion(dx, dy, client);
        }
    } else if (const auto* by = std::get_if<MouseBy>(&event)) {
        deliverMotion(by->dx, by->dy, client);
    } else if (const auto* button = std::get_if<Button>(&event)) {
        MouseEvent mouse;
        // Buttons report the drawn cursor's position; shift and control come from the queued
        // flags, not from held keys.
        client.cursorPosition(&mouse.x, &mouse.y);
        mouse.shift = button->shift ? 1 : 0;
        mouse.control = button->control ? 1 : 0;
        if (button->button == MouseButton::Left) {
            button->down ? client.leftButtonDown(&mouse) : client.leftButtonUp(&mouse);
        } else {
            button->down ? client.rightButtonDown(&mouse) : client.rightButtonUp(&mouse);
        }
    } else if (const auto* key = std::get_if<Key>(&event)) {
        // The two Shift keys' scan codes: held, they mark the keys between.
        if (key->scanCode == 42 || key->scanCode == 54) shiftHeld_ = key->down;
        // And the two Ctrl keys'.
        if (key->scanCode == 29 || key->scanCode == kExtendedKey + 29) controlHeld_ = key->down;
        // The held flags are updated before this line, so a Shift key's own press already reports
        // shift as 1.
        KeyEvent keyEvent{key->scanCode, gameKeyCode(key->scanCode), shiftHeld_ ? 1 : 0, controlHeld_ ? 1 : 0};
        key->down ? client.keyDown(&keyEvent) : client.keyUp(&keyEvent);
    } else if (const auto* drop = std::get_if<Drop>(&event)) {
        // Dropped files are sent last first, each as a token of at most 260 bytes.
        for (auto it = drop->files.rbegin(); it != drop->files.rend(); ++it) {
            client.commandToken(it->substr(0, 260).c_str());
        }
    } else if (const auto* pad = std::get_if<Pad>(&event)) {
        PadMasks masks;
        // A pad number outside 0 to kMaxPads - 1 is ignored, as is a poll reporting no change;
        // otherwise presses are sent before releases.
        if (pad->pad >= 0 && pad->pad < kMaxPads && pads_[pad->pad].poll(pad->flags, &masks)) {
            PadEvent padEvent{pad->pad, masks.pressed};
            client.padButtonsDown(&padEvent);
            padEvent.buttons = masks.released;
            client.padButtonsUp(&padEvent);
        }
    }
}

}  // namespace zr
