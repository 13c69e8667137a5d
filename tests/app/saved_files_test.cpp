// A player's settings, screenshots and charts are never lost: each of the
// game's writers, killed at a chosen byte of its write, leaves the old file
// whole, and the next write puts the new one in place with nothing left
// over from the killed one.
#include "engine/image.h"
#include "platform/file_system.h"
#include "platform/plot/ride_plot.h"
#include "platform/profile.h"

#include "../support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <filesystem>
#include <functional>

namespace zr {
namespace {

struct Writer {
    const char* name;
    const char* file;
    std::function<bool(const std::string& path)> write;
};

// The settings the display dialog writes back, among a file's other lines.
bool writeSettings(const std::string& path) {
    Profile settings(path);
    settings.set("Setup", "VideoModeWidth", "1024");
    settings.set("Setup", "VideoModeHeight", "768");
    settings.set("Setup", "ModeIndex", "7");
    return settings.save(path);
}

bool writeScreenshot(const std::string& path) {
    engine::Image image;
    image.resize(96, 64);
    for (size_t i = 0; i < image.rgba.size(); ++i) image.rgba[i] = static_cast<uint8_t>(i * 7 + i / 13);
    return engine::writePng(path, image);
}

bool writeChart(const std::string& path) {
    plot::RidePlotData data;
    for (int i = 0; i < 300; ++i) {
        data.time.push_back(0.01f * i);
        data.speed.push_back(10.0f + 0.05f * i);
        data.verticalG.push_back(1.0f + 0.01f * (i % 40));
        data.lateralG.push_back(0.3f);
    }
    return plot::writeRidePlotPng(data, 340, 200, path, nullptr);
}

// Runs write in a child process whose writes stop dead at byte killAt (the
// process killed there); returns whether the child was killed.
bool killedAt(const Writer& writer, const std::string& path, size_t killAt) {
    const pid_t child = ::fork();
    if (child == 0) {
        size_t written = 0;
        fs::setDefaultWriteCall([&](int fd, const void* data, size_t size) -> long {
            const size_t n = std::min(size, killAt - written);
            if (n > 0 && ::write(fd, data, n) != static_cast<ssize_t>(n)) ::_exit(3);
            written += n;
            if (written == killAt) ::raise(SIGKILL);
            return static_cast<long>(n);
        });
        ::_exit(writer.write(path) ? 0 : 2);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGKILL;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << writer.name << " failed at " << killAt;
    return false;
}

TEST(SavedFiles, AWriterKilledAtAnyByteLeavesTheOldFileWholeAndTheNextWriteReplacesIt) {
    const Writer writers[] = {
        {"settings", "setup.bin", writeSettings},
        {"screenshot", "shot.png", writeScreenshot},
        {"ride chart", "Loop-telemetry.png", writeChart},
    };
    for (const Writer& writer : writers) {
        SCOPED_TRACE(writer.name);
        test::TempFolder folder;
        const std::string path = folder.file(writer.file);
        const std::string old = "[Setup]\nVideoModeWidth=800\nVideoModeHeight=600\nFrontEnd=./data/images/\n";
        test::writeFileBytes(path, old);
        // What a whole write gives, to know its length.
        const std::string scratch = folder.file(std::string("whole-") + writer.file);
        test::writeFileBytes(scratch, old);
        ASSERT_TRUE(writer.write(scratch));
        const std::string written = test::fileBytes(scratch);
        ASSERT_GT(written.size(), 8u);
        std::filesystem::remove(scratch);

        for (size_t killAt : {size_t{1}, written.size() / 3, written.size() / 2, written.size() - 1}) {
            EXPECT_TRUE(killedAt(writer, path, killAt)) << killAt;
            EXPECT_EQ(test::fileBytes(path), old) << "killed at byte " << killAt;
        }
        ASSERT_TRUE(writer.write(path));
        EXPECT_EQ(test::fileBytes(path), written);
        const auto entries = std::distance(std::filesystem::directory_iterator(folder.path()), {});
        EXPECT_EQ(entries, 1) << "the killed writes' temporaries are gone";
    }
}

}  // namespace
}  // namespace zr
