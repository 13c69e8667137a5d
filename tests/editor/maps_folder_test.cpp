// The browser's folders: what it lists and what it refuses. Names found on
// disk (dots, backslashes, 255 bytes, FIFOs, symlinks out of the tree) and
// names asked for ("..", "a/b") never reach a path outside the maps root.
#include "editor/maps_folder.h"

#include "../support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace zr {
namespace {

namespace stdfs = std::filesystem;

// Each test gets its own temporary folder holding a maps root under data/maps and a sibling
// "outside" folder with secret.txt in it. Tests check that secret.txt survives deletes, links and
// swapped folders, which shows nothing escaped the root.
class BrowserFolders : public ::testing::Test {
protected:
    void SetUp() override {
        stdfs::create_directories(outside_);
        touch(outside_ + "/secret.txt");
    }

    static void touch(const std::string& path) { test::writeFileBytes(path, "x"); }
    // Folders get a leading "/" so one string carries both the kind and the name. For example,
    // folder "b" becomes "/b" while coaster "a" stays "a", and an expected list then pins down the
    // folders-first order too.
    static std::vector<std::string> names(const std::vector<MapsEntry>& entries) {
        std::vector<std::string> out;
        for (const MapsEntry& e : entries) out.push_back((e.kind == kEntryFolder ? "/" : "") + e.name);
        return out;
    }

    test::TempFolder folder_;
    // Members initialise in declaration order: base_ reads folder_, and root_ and outside_ read
    // base_. Reordering these fields would read an unbuilt member.
    const std::string base_ = folder_.path();
    const std::string root_ = base_ + "/data/maps";
    const std::string outside_ = base_ + "/outside";
};

TEST_F(BrowserFolders, ListsFoldersFirstThenCoastersInByteOrderAndNothingUnsafe) {
    MapsFolder folder(root_);  // creates the root
    for (const char* dir : {"b", "A.dir"}) stdfs::create_directory(root_ + "/" + dir);
    // 251 bytes plus ".txt" makes a 255-byte file name; it is expected back as a coaster named
    // without its extension.
    const std::string longName(251, 'n');
    for (const std::string& file :
         {std::string("x.TXT"), std::string("X.txt"), std::string("a.txt"), std::string("..\\..\\x.txt"),
          longName + ".txt", std::string("notes.md"), std::string(".txt")}) {
        touch(root_ + "/" + file);
    }
    ASSERT_EQ(mkfifo((root_ + "/fifo.txt").c_str(), 0600), 0);
    stdfs::create_symlink(outside_ + "/secret.txt", root_ + "/link.txt");
    stdfs::create_directory_symlink(outside_, root_ + "/out");
    touch(root_ + "/bad\nname.txt");
    // Folders come first, then coasters without ".txt", in byte order. The backslash name starts
    // with '.' (0x2E), so it comes before "X" (0x58), which comes before "a" (0x61). The ".TXT"
    // file, notes.md, the bare ".txt", the FIFO, both links and the name with a newline are not
    // listed.
    EXPECT_EQ(names(folder.list()), (std::vector<std::string>{"/A.dir", "/b", "..\\..\\x", "X", "a", longName}));
    // The backslash name is one entry of this folder, deleted there only.
    EXPECT_EQ(folder.coasterPath("..\\..\\x"), stdfs::canonical(root_).string() + "/..\\..\\x.txt");
    EXPECT_TRUE(folder.deleteCoaster("..\\..\\x"));
    EXPECT_TRUE(stdfs::exists(outside_ + "/secret.txt"));
}

TEST_F(BrowserFolders, NamesAndLinksNeverLeadOutOfTheRoot) {
    MapsFolder folder(root_);
    stdfs::create_directory_symlink(outside_, root_ + "/out");
    stdfs::create_directories(root_ + "/a/b");
    // Parent, self, a link, a nested path, the empty name and a missing folder are all refused.
    // After each one the view stays at the root.
    for (const char* name : {"..", ".", "out", "a/b", "", "missing"}) {
        EXPECT_FALSE(folder.enter(name)) << name;
        EXPECT_TRUE(folder.atRoot()) << name;
    }
    for (const char* name : {"../x", "..", "/etc/passwd", ""}) EXPECT_EQ(folder.coasterPath(name), "") << name;
    EXPECT_FALSE(folder.up()) << "nothing above the root";
    EXPECT_FALSE(folder.removeShownFolder()) << "the root is never removed";
    EXPECT_FALSE(folder.deleteCoaster("../outside/secret")) << "a path is not a name";
    EXPECT_FALSE(folder.createFolder("../made"));
    EXPECT_FALSE(stdfs::exists(base_ + "/data/made"));
    // A folder swapped for a link while shown: the view goes back to the
    // root instead of listing (or writing into) the link's target.
    ASSERT_TRUE(folder.enter("a"));
    // The shown folder is swapped for a link to outside. The next list() must notice that "a" is
    // no longer a real folder and fall back to the root, where both links are unlisted.
    stdfs::remove_all(root_ + "/a");
    stdfs::create_directory_symlink(outside_, root_ + "/a");
    EXPECT_TRUE(folder.list().empty()) << "the root, where 'a' is now a link and not listed";
    EXPECT_TRUE(folder.atRoot());
    EXPECT_TRUE(stdfs::exists(outside_ + "/secret.txt"));
}

TEST_F(BrowserFolders, FoldersAreCreatedEnteredLeftAndRemovedOnlyWhenEmpty) {
    MapsFolder folder(root_);
    ASSERT_TRUE(folder.createFolder("Wooden 2"));
    EXPECT_FALSE(folder.createFolder("Wooden 2")) << "it exists";
    ASSERT_TRUE(folder.enter("Wooden 2"));
    EXPECT_EQ(folder.shown(), std::vector<std::string>{"Wooden 2"});
    // coasterPath and thumbnailPath name files in the shown folder, so touching them puts a
    // coaster and its thumbnail inside "Wooden 2".
    touch(folder.coasterPath("Loop"));
    touch(folder.thumbnailPath("Loop"));
    EXPECT_TRUE(folder.hasCoaster("Loop"));
    EXPECT_TRUE(folder.hasThumbnail("Loop"));
    EXPECT_FALSE(folder.removeShownFolder()) << "a folder with a coaster stays";
    EXPECT_TRUE(folder.atRoot()) << "but the view goes up";
    ASSERT_TRUE(folder.enter("Wooden 2"));
    EXPECT_TRUE(folder.deleteCoaster("Loop"));
    EXPECT_FALSE(folder.hasThumbnail("Loop")) << "the thumbnail goes with it";
    EXPECT_TRUE(folder.removeShownFolder());
    EXPECT_TRUE(folder.list().empty());
}

}  // namespace
}  // namespace zr
