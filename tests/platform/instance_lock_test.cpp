// One game per folder: a second lock on the folder is refused while the
// first is held, and letting go leaves no lock file behind.
#include "platform/instance_lock.h"

#include "../support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zr {
namespace {

TEST(InstanceLock, ASecondLockIsRefusedWhileTheFirstIsHeldAndReleaseRemovesTheFile) {
    test::TempFolder folder;
    test::TempFolder other;
    InstanceLock first;
    ASSERT_TRUE(first.acquire(folder.path()));
    ASSERT_TRUE(std::filesystem::exists(first.path()));
    InstanceLock second;
    EXPECT_FALSE(second.acquire(folder.path())) << "the same folder";
    EXPECT_FALSE(second.acquire(folder.path() + "/.")) << "the same folder by another name";
    InstanceLock elsewhere;
    EXPECT_TRUE(elsewhere.acquire(other.path())) << "another folder";

    const std::string path = first.path();
    first.release();
    EXPECT_FALSE(std::filesystem::exists(path)) << "no lock file left behind";
    EXPECT_TRUE(second.acquire(folder.path())) << "free again";
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(first.acquire(folder.path()));
}

}  // namespace
}  // namespace zr
