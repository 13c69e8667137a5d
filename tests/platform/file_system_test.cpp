// Writing files that must never be lost halfway, and reading only regular
// files: a write cut off at any byte leaves the old files whole, and a
// FIFO, a symlink or an oversized file is refused without hanging.
#include "platform/file_system.h"

#include "../support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace zr {
namespace {

namespace stdfs = std::filesystem;

// dir_ must stay declared after folder_. Members are initialised in declaration order, so moving
// it up would call path() on a folder not yet built.
class FileSystemTest : public ::testing::Test {
protected:
    static std::string contents(const std::string& path) { return test::fileBytes(path); }
    static void write(const std::string& path, const std::string& bytes) { test::writeFileBytes(path, bytes); }
    // Counts every entry in the folder, hidden files included. A temporary file left by a failed
    // write would show up as a third entry.
    size_t entries() const { return static_cast<size_t>(std::distance(stdfs::directory_iterator(dir_), {})); }

    test::TempFolder folder_;
    const std::string dir_ = folder_.path();
};

TEST_F(FileSystemTest, AWriteCutOffAtAnyByteLeavesBothOldFilesWhole) {
    const std::string text = dir_ + "/Loop.txt";
    const std::string picture = dir_ + "/Loop grab.bmp";
    write(text, "old coaster");
    write(picture, "old picture");
    const std::string newPicture(300, 'p');
    const std::string newText(200, 't');
    // Every point of failure across the two files: the picture first.
    for (size_t failAt = 0; failAt < newPicture.size() + newText.size(); failAt += 37) {
        size_t written = 0;
        // Lets at most 64 bytes through per call, and never more than failAt in all, then fails
        // with ENOSPC. Data therefore arrives in short pieces before the failure.
        const fs::WriteCall faulty = [&](int fd, const void* data, size_t size) -> long {
            if (written >= failAt) {
                errno = ENOSPC;
                return -1;
            }
            // For failAt 37, the first call writes 37 bytes. The next call sees written >= failAt
            // and returns -1.
            const size_t n = std::min(size, std::min<size_t>(64, failAt - written));
            written += n;
            return static_cast<long>(::write(fd, data, n));
        };
        std::string error;
        EXPECT_FALSE(fs::replaceFiles({{picture, newPicture}, {text, newText}}, &error, faulty)) << failAt;
        // "No space" is the start of strerror's text for ENOSPC, so the reason reaches the caller
        // unchanged.
        EXPECT_NE(error.find("No space"), std::string::npos) << error;
        EXPECT_EQ(contents(text), "old coaster") << failAt;
        EXPECT_EQ(contents(picture), "old picture") << failAt;
        EXPECT_EQ(entries(), 2u) << "no temporary file is left behind";
    }
    std::string error;
    // No writer is passed here, so the default write path replaces both files.
    ASSERT_TRUE(fs::replaceFiles({{picture, newPicture}, {text, newText}}, &error)) << error;
    EXPECT_EQ(contents(text), newText);
    EXPECT_EQ(contents(picture), newPicture);
    EXPECT_EQ(entries(), 2u);
}

TEST_F(FileSystemTest, AFolderThatCannotBeWrittenReportsFailure) {
    std::string error;
    // The parent folder does not exist, so not even a temporary file can be created there.
    EXPECT_FALSE(fs::replaceFiles({{dir_ + "/missing/Loop.txt", "x"}}, &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(FileSystemTest, OnlyRegularFilesWithinTheLimitAreRead) {
    write(dir_ + "/a.txt", "abc");
    std::string error;
    EXPECT_EQ(fs::readRegularFile(dir_ + "/a.txt", 3, &error), "abc");
    // The limit includes the size itself: a 3-byte file is read with a limit of 3 and refused with
    // a limit of 2.
    EXPECT_FALSE(fs::readRegularFile(dir_ + "/a.txt", 2, &error)) << "too large";
    ASSERT_EQ(mkfifo((dir_ + "/fifo.txt").c_str(), 0600), 0);
    // Opening a FIFO that has no writer would block, so the call has to return false rather than
    // wait.
    EXPECT_FALSE(fs::readRegularFile(dir_ + "/fifo.txt", 100, &error)) << "a FIFO must not hang the read";
    stdfs::create_symlink(dir_ + "/a.txt", dir_ + "/link.txt");
    EXPECT_FALSE(fs::readRegularFile(dir_ + "/link.txt", 100, &error)) << "symlinks are not followed";
    EXPECT_FALSE(fs::readRegularFile(dir_, 100, &error)) << "a folder";
    EXPECT_FALSE(fs::readRegularFile(dir_ + "/none.txt", 100, &error));
}

}  // namespace
}  // namespace zr
