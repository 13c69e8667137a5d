// The real game started as a player starts it, on an X server (Xvfb): the
// display-mode dialog comes up on the game's window, found on the screen
// and clicked with real X input events (xdotool), then the game goes on in
// the chosen mode, or ends when the player cancels.
#include "engine/image.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zr {
namespace {

using namespace std::chrono_literals;
using engine::Image;

struct Box {
    int32_t left = 0, top = 0, right = -1, bottom = -1;
    bool empty() const { return right < left; }
    int32_t centreX() const { return (left + right) / 2; }
    int32_t centreY() const { return (top + bottom) / 2; }
};

uint32_t readBig(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

// The whole X screen, through xwd (a 24-bit TrueColor screen, 32 bits a pixel).
std::optional<Image> screenshot() {
    FILE* pipe = popen("xwd -root -silent", "r");
    if (!pipe) return std::nullopt;
    std::string bytes;
    char chunk[65536];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) bytes.append(chunk, n);
    if (pclose(pipe) != 0 || bytes.size() < 100) return std::nullopt;
    const uint32_t headerSize = readBig(bytes, 0);
    const uint32_t width = readBig(bytes, 16);
    const uint32_t height = readBig(bytes, 20);
    const uint32_t byteOrder = readBig(bytes, 28);
    const uint32_t bitsPerPixel = readBig(bytes, 44);
    const uint32_t bytesPerLine = readBig(bytes, 48);
    const uint32_t colours = readBig(bytes, 76);
    const size_t pixels = headerSize + static_cast<size_t>(colours) * 12;
    if (bitsPerPixel != 32 || pixels + static_cast<size_t>(bytesPerLine) * height > bytes.size()) return std::nullopt;
    Image image;
    image.resize(static_cast<int32_t>(width), static_cast<int32_t>(height));
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + pixels + y * bytesPerLine + x * 4);
            const uint32_t value = byteOrder == 0 ? (p[0] | p[1] << 8 | p[2] << 16) : (p[3] | p[2] << 8 | p[1] << 16);
            uint8_t* out = image.pixel(static_cast<int32_t>(x), static_cast<int32_t>(y));
            out[0] = static_cast<uint8_t>(value >> 16);
            out[1] = static_cast<uint8_t>(value >> 8);
            out[2] = static_cast<uint8_t>(value);
            out[3] = 255;
        }
    }
    return image;
}

// Where the screen shows exactly this colour.
Box colourBox(const Image& image, uint8_t r, uint8_t g, uint8_t b) {
    Box box{image.width, image.height, -1, -1};
    for (int32_t y = 0; y < image.height; ++y) {
        for (int32_t x = 0; x < image.width; ++x) {
            const uint8_t* p = image.pixel(x, y);
            if (p[0] != r || p[1] != g || p[2] != b) continue;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x);
            box.bottom = std::max(box.bottom, y);
        }
    }
    return box;
}

// Mean difference per channel between the screen and a picture of its size.
double difference(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height) return 255.0;
    double sum = 0.0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c) sum += std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
    }
    return sum / (static_cast<double>(a.rgba.size()) / 4.0 * 3.0);
}

// Nearly one colour all over (a cleared screen).
bool flat(const Image& image) {
    double sum = 0.0;
    double squares = 0.0;
    const double count = static_cast<double>(image.rgba.size()) / 4.0;
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        const double grey = (image.rgba[i] + image.rgba[i + 1] + image.rgba[i + 2]) / 3.0;
        sum += grey;
        squares += grey * grey;
    }
    const double mean = sum / count;
    return squares / count - mean * mean < 64.0;
}

void keep(const Image& image, const std::string& name) {
    std::filesystem::create_directories(ZEPHYRAIL_ARTEFACTS_DIR);
    engine::writePng(std::string(ZEPHYRAIL_ARTEFACTS_DIR) + "/" + name, image);
}

bool xdotool(const std::string& arguments) {
    return std::system(("xdotool " + arguments).c_str()) == 0;
}

// The dialog's buttons are drawn in the interface's flat green and red.
constexpr uint8_t kOkFace[] = {0x2E, 0x9E, 0x3E};
constexpr uint8_t kCancelFace[] = {0xC8, 0x32, 0x2E};

// An X server of the tests' own: Xvfb with one 800 x 600 mode, on a display
// number it picks itself (-displayfd), so runs side by side never meet.
class XServer : public ::testing::Environment {
public:
    void SetUp() override {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_ = fork();
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            close(pipeFds[0]);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, 1);
            dup2(quiet, 2);
            const std::string fd = std::to_string(pipeFds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeFds[1]);
        std::string number;
        char c = 0;
        while (read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
        close(pipeFds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        setenv("DISPLAY", (":" + number).c_str(), 1);
    }
    void TearDown() override {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

private:
    pid_t pid_ = -1;
};

[[maybe_unused]] const auto* const kXServer = ::testing::AddGlobalTestEnvironment(new XServer);

class StartUp : public ::testing::Test {
protected:
    void SetUp() override {
        const char* data = std::getenv("ZEPHYRAIL_E2E_DATA");
        ASSERT_NE(data, nullptr) << "ZEPHYRAIL_E2E_DATA names the generated data folder";
        // The shared data linked in, but a settings file of the run's own.
        const std::filesystem::path own = folder_.file("data");
        std::filesystem::create_directory(own);
        for (const auto& entry : std::filesystem::directory_iterator(data)) {
            const std::filesystem::path target = own / entry.path().filename();
            if (entry.path().filename() == "setup.bin") {
                // A choice the dialog must overwrite: the game's first start.
                std::string text = test::fileBytes(entry.path().string());
                for (const char* key : {"VideoModeWidth=", "VideoModeHeight=", "VideoModeBits=", "TextureHigh="}) {
                    const size_t at = text.find(key);
                    const size_t value = at + std::strlen(key);
                    if (at != std::string::npos) text = text.substr(0, value) + "0" + text.substr(value + 1);
                }
                test::writeFileBytes(target.string(), text);
            } else {
                std::filesystem::create_directory_symlink(entry.path(), target);
            }
        }
    }

    void TearDown() override {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    void start() {
        pid_ = fork();
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            if (chdir(folder_.path().c_str()) != 0) _exit(127);
            const int log = open("game.log", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(log, 1);
            dup2(log, 2);
            setenv("ALSOFT_DRIVERS", "null", 1);
            // On the X server, whatever the other tests' headless driver is.
            setenv("SDL_VIDEODRIVER", "x11", 1);
            setenv("ZEPHYRAIL_DEBUG", "1", 1);
            execl(ZEPHYRAIL_EXE, ZEPHYRAIL_EXE, static_cast<char*>(nullptr));
            _exit(127);
        }
    }

    // Screenshots until one passes the check (or the time is up).
    std::optional<Image> waitForScreen(const std::function<bool(const Image&)>& check,
                                       std::chrono::seconds limit = 60s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            std::optional<Image> shot = screenshot();
            if (shot && check(*shot)) return shot;
            if (exitCode()) return std::nullopt;
            std::this_thread::sleep_for(200ms);
        }
        return std::nullopt;
    }

    // The exit code once the game has ended.
    std::optional<int> exitCode() {
        if (exited_) return exited_;
        int status = 0;
        if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            exited_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return exited_;
    }

    std::optional<int> waitForExit(std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!exitCode() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(100ms);
        return exitCode();
    }

    // The dialog on the screen, with its OK and Cancel buttons found by colour.
    Image dialogOnScreen(Box* ok, Box* cancel) {
        std::optional<Image> shot = waitForScreen([](const Image& image) {
            return !colourBox(image, kOkFace[0], kOkFace[1], kOkFace[2]).empty() &&
                   !colourBox(image, kCancelFace[0], kCancelFace[1], kCancelFace[2]).empty();
        });
        if (!shot) {
            if (std::optional<Image> last = screenshot()) keep(*last, "startup-no-dialog.png");
            ADD_FAILURE() << "no dialog on the screen (the screen is in startup-no-dialog.png); the game "
                          << (exitCode() ? "ended with " + std::to_string(*exitCode()) : std::string("still runs"))
                          << " and said:\n"
                          << test::fileBytes(folder_.file("game.log"));
            return {};
        }
        *ok = colourBox(*shot, kOkFace[0], kOkFace[1], kOkFace[2]);
        *cancel = colourBox(*shot, kCancelFace[0], kCancelFace[1], kCancelFace[2]);
        return *shot;
    }

    std::string settings() const { return test::fileBytes(folder_.file("data/setup.bin")); }

    test::TempFolder folder_;
    pid_t pid_ = -1;
    std::optional<int> exited_;
};

TEST_F(StartUp, OkOnTheDialogStartsTheGameFullScreenInTheChosenMode) {
    start();
    Box ok;
    Box cancel;
    const Image dialog = dialogOnScreen(&ok, &cancel);
    ASSERT_FALSE(dialog.empty());
    keep(dialog, "startup-dialog.png");
    // OK left of Cancel, on one row, in the middle of the screen.
    EXPECT_LT(ok.right, cancel.left);
    EXPECT_NEAR(ok.centreY(), cancel.centreY(), 2);
    EXPECT_NEAR(ok.centreX(), dialog.width / 2, dialog.width / 4);

    // Escape does not close it.
    ASSERT_TRUE(xdotool("key Escape"));
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(exitCode());
    Box stillOk;
    Box stillCancel;
    ASSERT_FALSE(dialogOnScreen(&stillOk, &stillCancel).empty());

    ASSERT_TRUE(xdotool("mousemove " + std::to_string(ok.centreX()) + " " + std::to_string(ok.centreY()) + " click 1"));
    // The splash video plays, then the engine's logo fills the screen: the
    // game runs full screen at the screen's own 4:3 mode.
    Image logo;
    ASSERT_TRUE(engine::readPng(folder_.file("data/images/Scenekit.png"), &logo));
    std::optional<Image> splash;
    std::optional<std::chrono::steady_clock::time_point> splashStarted;
    bool splashLate = false;
    const std::optional<Image> shown = waitForScreen([&](const Image& image) {
        if (difference(image, logo) < 12.0) return true;
        const bool dialog = !colourBox(image, kOkFace[0], kOkFace[1], kOkFace[2]).empty();
        if (!dialog && !flat(image)) {
            // The latest picture of the video, until one well into it.
            const auto now = std::chrono::steady_clock::now();
            if (!splashStarted) splashStarted = now;
            if (!splashLate) {
                splash = image;
                splashLate = now - *splashStarted >= 1500ms;
            }
        }
        return false;
    });
    ASSERT_TRUE(shown) << "the logo never showed; the game said:\n" << test::fileBytes(folder_.file("game.log"));
    keep(*shown, "startup-logo.png");
    ASSERT_TRUE(splash) << "no splash video before the logo";
    keep(*splash, "startup-splash.png");
    EXPECT_NE(settings().find("VideoModeWidth=800\nVideoModeHeight=600\nVideoModeBits=24\nModeIndex=0\n"),
              std::string::npos)
        << settings();
    EXPECT_NE(settings().find("TextureHigh=1\n"), std::string::npos);

    // Closing the window ends the game cleanly.
    kill(pid_, SIGTERM);
    EXPECT_EQ(waitForExit(30s), 0);
}

TEST_F(StartUp, TheSplashIsSkippedWithEscapeAndClosingTheWindowDuringItQuits) {
    struct Case {
        const char* name;
        bool escape;  // else the window is closed (SDL takes SIGTERM as a close)
        const char* said;
    };
    for (const Case c : {Case{"escape", true, "Splash video skipped"}, Case{"close", false, "Splash video closed"}}) {
        SCOPED_TRACE(c.name);
        exited_.reset();
        start();
        Box ok;
        Box cancel;
        ASSERT_FALSE(dialogOnScreen(&ok, &cancel).empty());
        ASSERT_TRUE(
            xdotool("mousemove " + std::to_string(ok.centreX()) + " " + std::to_string(ok.centreY()) + " click 1"));
        // The dialog has gone: the splash starts as soon as the game is set up.
        ASSERT_TRUE(waitForScreen([](const Image& image) {
            return colourBox(image, kOkFace[0], kOkFace[1], kOkFace[2]).empty();
        })) << test::fileBytes(folder_.file("game.log"));
        const auto ended = [&] {
            return test::fileBytes(folder_.file("game.log")).find("Splash video") != std::string::npos;
        };
        if (c.escape) {
            // Until the video says how it ended: a key sent while the window
            // is still being switched to full screen finds no window.
            for (int i = 0; i < 100 && !ended(); ++i) {
                ASSERT_TRUE(xdotool("key Escape"));
                std::this_thread::sleep_for(100ms);
            }
            EXPECT_FALSE(exitCode()) << "Escape skips the video, not the game";
        } else {
            // Well into the video before the window is closed.
            ASSERT_TRUE(waitForScreen([](const Image& image) { return !flat(image); }));
        }
        kill(pid_, SIGTERM);
        EXPECT_EQ(waitForExit(30s), 0);
        EXPECT_NE(test::fileBytes(folder_.file("game.log")).find(c.said), std::string::npos)
            << test::fileBytes(folder_.file("game.log"));
    }
}

TEST_F(StartUp, CancelOnTheDialogEndsTheGameAndKeepsTheChoice) {
    start();
    Box ok;
    Box cancel;
    ASSERT_FALSE(dialogOnScreen(&ok, &cancel).empty());
    ASSERT_TRUE(
        xdotool("mousemove " + std::to_string(cancel.centreX()) + " " + std::to_string(cancel.centreY()) + " click 1"));
    EXPECT_EQ(waitForExit(30s), 0) << test::fileBytes(folder_.file("game.log"));
    const std::string written = settings();
    EXPECT_NE(written.find("[Application Data]\n"), std::string::npos);
    EXPECT_NE(written.find("VideoModeWidth=800\nVideoModeHeight=600\nVideoModeBits=24\nModeIndex=0\nLOD=50\n"
                           "TextureHigh=1\n"),
              std::string::npos)
        << written;
    EXPECT_NE(written.find("[Game Data]\n"), std::string::npos);
}

}  // namespace
}  // namespace zr
