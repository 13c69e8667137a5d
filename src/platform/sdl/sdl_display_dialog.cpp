// The display-mode dialog drawn with Dear ImGui on the SDL window.
#include "platform/sdl/sdl_display_dialog.h"

#include "platform/display_dialog.h"
#include "platform/messages.h"
#include "platform/sdl/sdl_window.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace zr {
namespace {

// SDL's displays, each with its full-screen modes once per size and depth
// (the highest refresh rate kept), smallest first.
class SdlDisplaySource final : public DisplaySource {
public:
    explicit SdlDisplaySource(SDL_Window* window) : window_(window) {}

    // SDL's negative error counts become 0 displays.
    int32_t driverCount() override { return std::max(SDL_GetNumVideoDisplays(), 0); }
    std::string driverName(int32_t driver) override {
        const char* name = SDL_GetDisplayName(driver);
        // Without a name from SDL a display is called by its 1-based number, so display 0 shows as
        // "Display 1".
        return name ? name : "Display " + std::to_string(driver + 1);
    }
    // A failed lookup picks display 0.
    int32_t currentDriver() override { return std::max(SDL_GetWindowDisplayIndex(window_), 0); }
    int32_t modeCount(int32_t driver) override { return static_cast<int32_t>(modes(driver).size()); }
    DisplayMode mode(int32_t driver, int32_t index) override {
        const SDL_DisplayMode& m = modes(driver)[static_cast<size_t>(index)];
        return {m.w, m.h, static_cast<int32_t>(SDL_BITSPERPIXEL(m.format)), 1};
    }
    const SDL_DisplayMode& sdlMode(int32_t driver, int32_t index) { return modes(driver)[static_cast<size_t>(index)]; }

private:
    // The list for a display is built on first use and then served from modes_ for this source's
    // life. Modes of the same width, height and bits per pixel collapse into one, keeping the
    // highest refresh rate: 1920x1080 at 32 bits offered at 60 and 144 Hz stays as a single 144 Hz
    // entry. The list is then sorted by width, then height, then depth. mode and sdlMode index
    // this same sorted list, so an index the dialog shows maps to the SDL mode behind it.
    const std::vector<SDL_DisplayMode>& modes(int32_t driver) {
        auto found = modes_.find(driver);
        if (found != modes_.end()) return found->second;
        std::vector<SDL_DisplayMode> list;
        const int count = SDL_GetNumDisplayModes(driver);
        for (int i = 0; i < count; ++i) {
            SDL_DisplayMode m{};
            // A mode SDL fails to report is skipped rather than ending the list.
            if (SDL_GetDisplayMode(driver, i, &m) != 0) continue;
            auto same = std::find_if(list.begin(), list.end(), [&](const SDL_DisplayMode& o) {
                return o.w == m.w && o.h == m.h && SDL_BITSPERPIXEL(o.format) == SDL_BITSPERPIXEL(m.format);
            });
            if (same == list.end()) {
                list.push_back(m);
            } else if (m.refresh_rate > same->refresh_rate) {
                *same = m;
            }
        }
        const auto key = [](const SDL_DisplayMode& m) { return std::make_tuple(m.w, m.h, SDL_BITSPERPIXEL(m.format)); };
        std::sort(list.begin(), list.end(),
                  [&](const SDL_DisplayMode& a, const SDL_DisplayMode& b) { return key(a) < key(b); });
        return modes_[driver] = std::move(list);
    }

    SDL_Window* window_;
    std::map<int32_t, std::vector<SDL_DisplayMode>> modes_;
};

// The interface's colours: blue panels with light edges, navy wells, gold
// captions, a green OK and a red Cancel.
ImVec4 rgb(int r, int g, int b) {
    // Turns 0-255 channel values into ImGui's 0-1 floats, always opaque.
    return ImVec4(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
}
const ImVec4 kPanel = rgb(0x1F, 0x4E, 0x9A);
const ImVec4 kEdge = rgb(0x7F, 0xB2, 0xEE);
const ImVec4 kWell = rgb(0x0E, 0x1F, 0x45);
const ImVec4 kWellHover = rgb(0x17, 0x33, 0x6E);
const ImVec4 kHighlight = rgb(0x3A, 0x6F, 0xC4);
const ImVec4 kGold = rgb(0xFF, 0xD2, 0x4A);
const ImVec4 kOk = rgb(0x2E, 0x9E, 0x3E);
const ImVec4 kOkHover = rgb(0x3D, 0xB8, 0x4F);
const ImVec4 kOkDown = rgb(0x25, 0x80, 0x2F);
const ImVec4 kCancel = rgb(0xC8, 0x32, 0x2E);
const ImVec4 kCancelHover = rgb(0xE0, 0x44, 0x40);
const ImVec4 kCancelDown = rgb(0xA3, 0x27, 0x24);

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr float kFontPixels = 15.0f;
// The dialog is laid out in dialog units: 176 x 95 of them, 2 pixels each on
// an 800 x 600 window, more on a larger one.
constexpr float kDialogWidth = 176.0f;
constexpr float kDialogHeight = 95.0f;
// The caption band sits above the dialog's body, also measured in dialog units; body coordinates
// start below it.
constexpr float kCaptionUnits = 13.0f;

void styleDialog(float scale) {
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 8.0f;
    style.FrameRounding = 6.0f;
    style.PopupRounding = 4.0f;
    style.WindowBorderSize = 2.0f;
    style.FrameBorderSize = 1.0f;
    style.PopupBorderSize = 1.0f;
    style.WindowPadding = ImVec2(0.0f, 0.0f);
    style.FramePadding = ImVec2(6.0f, 4.0f);
    // Every size above is given for 2 pixels per dialog unit and scaled from there: at scale 3.6
    // the 6 px frame rounding becomes 10.8 px.
    style.ScaleAllSizes(scale / 2.0f);
    ImVec4* c = style.Colors;
    c[ImGuiCol_Text] = rgb(0xFF, 0xFF, 0xFF);
    c[ImGuiCol_WindowBg] = kPanel;
    c[ImGuiCol_PopupBg] = kWell;
    c[ImGuiCol_Border] = kEdge;
    c[ImGuiCol_FrameBg] = kWell;
    c[ImGuiCol_FrameBgHovered] = kWellHover;
    c[ImGuiCol_FrameBgActive] = kWellHover;
    c[ImGuiCol_Button] = kHighlight;
    c[ImGuiCol_ButtonHovered] = kHighlight;
    c[ImGuiCol_ButtonActive] = kHighlight;
    c[ImGuiCol_Header] = kHighlight;
    c[ImGuiCol_HeaderHovered] = rgb(0x4A, 0x82, 0xD8);
    c[ImGuiCol_HeaderActive] = kHighlight;
    c[ImGuiCol_ScrollbarBg] = kWell;
    c[ImGuiCol_ScrollbarGrab] = kHighlight;
    c[ImGuiCol_NavHighlight] = kGold;
}

bool coloredButton(const char* label, ImVec2 size, ImVec4 face, ImVec4 hover, ImVec4 down, bool isDefault) {
    ImGui::PushStyleColor(ImGuiCol_Button, face);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, hover);
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, down);
    // The default button gets a gold border; the pop count must match the pushes, four with the
    // border and three without.
    if (isDefault) ImGui::PushStyleColor(ImGuiCol_Border, kGold);
    const bool pressed = ImGui::Button(label, size);
    ImGui::PopStyleColor(isDefault ? 4 : 3);
    return pressed;
}

// A drop-down list of count texts with `current` shown; returns the one
// picked, or `current`.
template <typename TextOf>
int32_t dropDown(const char* id, float width, size_t count, int32_t current, TextOf textOf) {
    int32_t picked = current;
    ImGui::SetNextItemWidth(width);
    // The closed box shows the text of current; picking an item returns its index, otherwise
    // current comes back unchanged, so the result can be passed on every frame.
    if (ImGui::BeginCombo(id, textOf(static_cast<size_t>(current)))) {
        for (size_t i = 0; i < count; ++i) {
            const bool shown = static_cast<int32_t>(i) == current;
            if (ImGui::Selectable(textOf(i), shown)) picked = static_cast<int32_t>(i);
            // When the list opens, keyboard focus starts on the item already chosen.
            if (shown) ImGui::SetItemDefaultFocus();
        }
        ImGui::EndCombo();
    }
    return picked;
}

class DialogView {
public:
    DialogView(DisplayModeDialog& dialog, float scale) : dialog_(dialog), scale_(scale) {}

    // One frame of the dialog; returns the command its buttons gave.
    std::optional<DialogCommand> draw(int32_t width, int32_t height) {
        drawBackdrop(width, height);
        const float du = scale_;
        // The window is 176 x 108 units, body plus caption: 352 x 216 px at scale 2, centred in
        // the drawable area.
        const ImVec2 size(kDialogWidth * du, (kDialogHeight + kCaptionUnits) * du);
        ImGui::SetNextWindowPos(ImVec2((width - size.x) * 0.5f, (height - size.y) * 0.5f));
        ImGui::SetNextWindowSize(size);
        ImGui::Begin("Zephyrail", nullptr,
                     ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                         ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollbar);
        drawCaption(size.x);
        const float top = kCaptionUnits * du;
        // Places the next item at body coordinates given in dialog units, offset below the caption
        // band.
        const auto at = [&](float x, float y) { ImGui::SetCursorPos(ImVec2(x * du, top + y * du)); };

        at(12, 10);
        ImGui::TextUnformatted("Display Driver");
        at(12, 21);
        const std::vector<std::string>& drivers = dialog_.drivers();
        // entries() is read only after selectDriver, so the resolution list drawn is the one the
        // dialog holds after any driver change in this frame.
        dialog_.selectDriver(dropDown("##driver", 128 * du, drivers.size(), dialog_.driver(),
                                      [&](size_t i) { return drivers[i].c_str(); }));
        at(12, 37);
        ImGui::TextUnformatted("Screen Resolution");
        at(12, 47);
        const std::vector<ModeEntry>& entries = dialog_.entries();
        dialog_.selectEntry(dropDown("##mode", 96 * du, entries.size(), dialog_.selection(),
                                     [&](size_t i) { return entries[i].text.c_str(); }));
        std::optional<DialogCommand> command;
        at(29, 72);
        if (coloredButton("OK", ImVec2(50 * du, 14 * du), kOk, kOkHover, kOkDown, true)) command = DialogCommand::Ok;
        at(91, 72);
        if (coloredButton("Cancel", ImVec2(52 * du, 14 * du), kCancel, kCancelHover, kCancelDown, false)) {
            command = DialogCommand::Cancel;
        }
        // Recorded before End; runDialog uses it on the following events to leave Escape and
        // Return to an open list.
        popupOpen_ = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId);
        ImGui::End();
        return command;
    }

    bool popupOpen() const { return popupOpen_; }

private:
    void drawCaption(float width) {
        ImDrawList* list = ImGui::GetWindowDrawList();
        const ImVec2 origin = ImGui::GetWindowPos();
        const float band = kCaptionUnits * scale_;
        // A band in the well colour across the top, its top corners rounded like the window so it
        // fits the frame.
        list->AddRectFilled(origin, ImVec2(origin.x + width, origin.y + band), ImGui::GetColorU32(kWell),
                            ImGui::GetStyle().WindowRounding, ImDrawFlags_RoundCornersTop);
        const char* caption = "Zephyrail";
        const ImVec2 text = ImGui::CalcTextSize(caption);
        // The caption sits 8 units from the left edge, centred in the band's height.
        list->AddText(ImVec2(origin.x + 8.0f * scale_, origin.y + (band - text.y) * 0.5f), ImGui::GetColorU32(kGold),
                      caption);
    }

    // Drawn on the background list, behind every ImGui window; the top two corners take the light
    // colour and the bottom two the dark one, giving a vertical gradient.
    static void drawBackdrop(int32_t width, int32_t height) {
        // The title's sky, deepening towards the bottom.
        ImGui::GetBackgroundDrawList()->AddRectFilledMultiColor(
            ImVec2(0, 0), ImVec2(static_cast<float>(width), static_cast<float>(height)),
            ImGui::GetColorU32(rgb(0x3C, 0x8C, 0xD8)), ImGui::GetColorU32(rgb(0x3C, 0x8C, 0xD8)),
            ImGui::GetColorU32(rgb(0x0E, 0x1A, 0x2E)), ImGui::GetColorU32(rgb(0x0E, 0x1A, 0x2E)));
    }

    DisplayModeDialog& dialog_;
    float scale_;
    bool popupOpen_ = false;
};

void beginFrame() {
    // Backends first, then ImGui's own frame, so NewFrame sees the input and display size the
    // backends just set.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
}

void endFrame(SdlWindow& window) {
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    window.swap();
}

// Runs the dialog until OK or Cancel. Escape and the window's close box do
// nothing; Return presses OK, the default button, unless a list is open.
DialogOutcome runDialog(SdlWindow& window, DisplayModeDialog& dialog) {
    int32_t width = 0;
    int32_t height = 0;
    window.drawableSize(&width, &height);
    // Pixels per dialog unit, from the smaller of width/4 and height/3 and never below 2: 800 x
    // 600 gives min(2400, 2400) / 2400 x 2 = 2, and 1920 x 1080 gives 4320 / 2400 x 2 = 3.6. It
    // stays fixed for the dialog's whole run.
    const float scale = std::max(2.0f, 2.0f * static_cast<float>(std::min(width * 3, height * 4)) / 2400.0f);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // No imgui.ini or log file is written.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // The font is loaded only if the file opens; otherwise ImGui's built-in font is used. Its size
    // scales like the layout: 15 px at scale 2, 27 px at 3.6.
    if (SDL_RWops* probe = SDL_RWFromFile(kFontFile, "rb")) {
        SDL_RWclose(probe);
        io.Fonts->AddFontFromFileTTF(kFontFile, kFontPixels * scale / 2.0f);
    }
    styleDialog(scale);
    ImGui_ImplSDL2_InitForOpenGL(window.handle(), window.context());
    ImGui_ImplOpenGL3_Init("#version 330 core");

    DialogView view(dialog, scale);
    // Loops until a command moves the dialog out of Open; which commands close it is decided by
    // DisplayModeDialog::command, not here.
    while (dialog.outcome() == DialogOutcome::Open) {
        SDL_Event event;
        // Wait for input, but redraw now and then: a list's hover follows
        // the mouse only through events anyway.
        if (SDL_WaitEventTimeout(&event, 100)) {
            // A continue in this do-while jumps to the SDL_PollEvent condition, so every pending
            // event is drained before the next frame is drawn.
            do {
                if (event.type == SDL_QUIT) {
                    dialog.command(DialogCommand::CloseBox);
                    continue;
                }
                // Escape and Return are taken here only while no list is open, and then never
                // reach ImGui; with a list open they go to ImGui instead.
                if (event.type == SDL_KEYDOWN && event.key.keysym.scancode == SDL_SCANCODE_ESCAPE &&
                    !view.popupOpen()) {
                    dialog.command(DialogCommand::Escape);
                    continue;
                }
                if (event.type == SDL_KEYDOWN && !view.popupOpen() &&
                    (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER)) {
                    dialog.command(DialogCommand::Ok);
                    continue;
                }
                ImGui_ImplSDL2_ProcessEvent(&event);
            } while (SDL_PollEvent(&event));
        }
        // The size is read every frame, so a resized window recentres the dialog; the scale stays
        // as computed at the start.
        window.drawableSize(&width, &height);
        beginFrame();
        // The backdrop covers the whole window, so nothing needs clearing.
        if (const std::optional<DialogCommand> command = view.draw(width, height)) dialog.command(*command);
        endFrame(window);
    }
    // A black window until the game draws.
    beginFrame();
    // Uses the last size read in the loop.
    ImGui::GetBackgroundDrawList()->AddRectFilled(
        ImVec2(0, 0), ImVec2(static_cast<float>(width), static_cast<float>(height)), IM_COL32(0, 0, 0, 255));
    endFrame(window);
    // The backends shut down before the context is destroyed, the reverse of their setup.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    return dialog.outcome();
}

bool applyMode(SdlWindow& window, SdlDisplaySource& source, int32_t display, const ModeEntry& entry) {
    SDL_Rect bounds;
    // The bounds are not used; the call only refuses a display index SDL does not know.
    if (SDL_GetDisplayBounds(display, &bounds) != 0) return false;
    SDL_Window* handle = window.handle();
    const int centred = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    // A windowed entry leaves full screen, then resizes the window and centres it on the chosen
    // display.
    if (entry.modeIndex == kWindowedMode) {
        if (SDL_SetWindowFullscreen(handle, 0) != 0) return false;
        SDL_SetWindowSize(handle, entry.mode.width, entry.mode.height);
        SDL_SetWindowPosition(handle, centred, centred);
        return true;
    }
    // The window is moved onto the chosen display first, and its display mode is set before full
    // screen is turned on, so the switch happens there in that mode.
    SDL_SetWindowPosition(handle, centred, centred);
    SDL_DisplayMode mode = source.sdlMode(display, entry.modeIndex);
    if (SDL_SetWindowDisplayMode(handle, &mode) != 0) return false;
    if (SDL_SetWindowFullscreen(handle, SDL_WINDOW_FULLSCREEN) != 0) return false;
    // The window was mapped again for the switch: keys must come to it.
    SDL_RaiseWindow(handle);
    SDL_SetWindowInputFocus(handle);
    return true;
}

}  // namespace

int32_t runSdlDisplayDialog(SdlWindow& window, const std::string& settingsPath, DisplayMode* mode) {
    // The source's cached mode lists are what applyMode's sdlMode indexes, the same lists the
    // dialog showed.
    SdlDisplaySource source(window.handle());
    DisplayModeDialog dialog(source, settingsPath);
    // With no display the settings file is left untouched.
    if (!dialog.open()) {
        printDebugLine("No display to choose a mode on");
        return 0;
    }
    if (runDialog(window, dialog) == DialogOutcome::Cancel) {
        dialog.writeSettings();
        return 0;
    }
    const ModeEntry& entry = dialog.chosen();
    // A failed switch returns 0 with SDL's error printed and writes no settings.
    if (!applyMode(window, source, dialog.driver(), entry)) {
        printDebugLine(("Cannot set the display mode: " + std::string(SDL_GetError())).c_str());
        return 0;
    }
    dialog.writeSettings();
    *mode = entry.mode;
    return 1;
}

}  // namespace zr
