// The generated menus read the way the game reads them: markers in the
// position image give exactly the buttons of each menu's table, each button
// finds its " select" picture first in the folder listing, the picture fits
// the background at its marker, and disabled looks hide the button face.
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Lets Surface destroy the cairo surface when a Picture goes, including the error surface cairo
// hands back for a bad file.
struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// A decoded PNG; null surface when the file is missing or unreadable.
struct Picture {
    Surface surface;
    int width = 0;
    int height = 0;

    // The surface is always created; a failed read is detected by its status below, not by a null
    // pointer.
    explicit Picture(const fs::path& file) : surface(cairo_image_surface_create_from_png(file.c_str()))
    {
        if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
            // Destroys the error surface through the deleter, leaving width and height at 0 so
            // valid() is false and size checks see an empty picture.
            surface.reset();
            return;
        }
        // Flushes pending drawing so the raw pixel data read by argb() is current.
        cairo_surface_flush(surface.get());
        width = cairo_image_surface_get_width(surface.get());
        height = cairo_image_surface_get_height(surface.get());
    }

    bool valid() const { return surface != nullptr; }
    // Reads the 32-bit word of pixel x, y in cairo's ARGB32 layout, alpha in the top byte; rows
    // are stride bytes apart, which can exceed width * 4. x and y must lie inside the picture, as
    // every caller's loops keep them.
    std::uint32_t argb(int x, int y) const
    {
        const unsigned char* row =
            cairo_image_surface_get_data(surface.get()) + y * cairo_image_surface_get_stride(surface.get());
        return reinterpret_cast<const std::uint32_t*>(row)[x];
    }
    std::uint32_t rgb(int x, int y) const { return argb(x, y) & 0xFFFFFFu; }
    unsigned alpha(int x, int y) const { return argb(x, y) >> 24; }
};

// Any pixel of a position image below the key row that is not exactly this colour counts as a
// marker.
constexpr std::uint32_t kWhite = 0xFFFFFFu;

// One generator run serves every test of the suite.
class GeneratedMenusTest : public testing::Test {
protected:
    // Runs the generator once into a folder named by process id, first clearing any leftover from
    // an earlier run; the result is only recorded so that every test's SetUp can fail with its own
    // message.
    static void SetUpTestSuite()
    {
        data_ = fs::temp_directory_path() / ("assetgen-menus-" + std::to_string(getpid()));
        fs::remove_all(data_);
        // Single quotes keep paths with spaces as one shell word; the generator's output is
        // discarded.
        const std::string command =
            std::string("'") + ZEPHYRAIL_ASSETS_EXE + "' '" + data_.string() + "' >/dev/null 2>&1";
        generated_ = std::system(command.c_str()) == 0;
    }
    static void TearDownTestSuite()
    {
        // The error_code overload keeps a failed removal from throwing out of teardown.
        std::error_code ignored;
        fs::remove_all(data_, ignored);
    }
    void SetUp() override { ASSERT_TRUE(generated_) << "zephyrail-assets failed"; }

    static fs::path data_;
    static bool generated_;
};

fs::path GeneratedMenusTest::data_;
bool GeneratedMenusTest::generated_ = false;

struct MenuCase {
    const char* background; // below the data folder
    int buttons;            // rows of the game's table for this menu
    bool inactive;          // the game can disable its buttons
};

constexpr MenuCase kMenus[] = {
    {"images/build/build.png", 11, false},
    {"images/panel/panel.png", 9, true},
    {"images/history/panel.png", 2, true},
    {"images/complete/panel.png", 1, true},
    {"images/completion/box.png", 2, true},
    {"images/features/features.png", 2, true},
    {"images/leftmenu/corner/panel.png", 1, false},
    {"images/rightmenu/corner/panel.png", 1, false},
    {"images/leftmenu/panel.png", 4, true},
    {"images/rightmenu/panel.png", 4, true},
    {"images/dialoguebox/dialoguebox.png", 2, false},
    {"images/inputbox/inputbox.png", 2, false},
    {"images/load/panel.png", 7, true},
    {"images/Save/panel.png", 7, true},
};

// Where the marker of each button number was found, y counted from the top.
struct Marker {
    int column;
    int row;
};

// The game's reading of a position image: markers in rows 1 .. h-3, keys in row 0.
std::multimap<int, Marker> readMarkers(const Picture& layout)
{
    // A multimap keeps duplicate button numbers, so checkMarkers can count them through size().
    std::multimap<int, Marker> markers;
    for (int row = 1; row <= layout.height - 3; ++row) {
        for (int column = 0; column < layout.width; ++column) {
            if (layout.rgb(column, row) == kWhite) {
                continue;
            }
            int number = 0;
            // A marker's number is one plus the first key column sharing its colour, e.g. the
            // colour of key column 2 means button 3; no match leaves 0 and the loop runs to the
            // end.
            for (int key = 0; key < layout.width && number == 0; ++key) {
                number = layout.rgb(key, 0) == layout.rgb(column, row) ? key + 1 : 0;
            }
            markers.insert({number, {column, row}});
        }
    }
    return markers;
}

fs::path positionImage(const fs::path& background)
{
    // "build/build.png" gives "build/build pos.png" beside it.
    return background.parent_path() / (background.stem().string() + " pos" + background.extension().string());
}

// The game lists "N*.*" and takes the first name, in byte order, containing "select".
std::string selectPictureName(const fs::path& folder, int number)
{
    // The prefix also matches longer numbers: for button 1, "10 select.png" qualifies too, but "1
    // select.png" sorts first because a space is a lower byte than '0'.
    const std::string prefix = std::to_string(number);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // A '.' somewhere after the number stands for the ".*" of "N*.*".
        if (name.rfind(prefix, 0) == 0 && name.find('.', prefix.size()) != std::string::npos) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    const auto found = std::find_if(names.begin(), names.end(),
                                    [](const std::string& name) { return name.find("select") != std::string::npos; });
    return found == names.end() ? std::string() : *found;
}

// True when any pixel has nonzero alpha; a wholly transparent picture would be a button nobody can
// see.
bool hasVisiblePixel(const Picture& picture)
{
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (picture.alpha(x, y) > 0) {
                return true;
            }
        }
    }
    return false;
}

void checkMarkers(const fs::path& data, const MenuCase& menu)
{
    const fs::path background = data / menu.background;
    const Picture backdrop(background);
    const Picture layout(positionImage(background));
    ASSERT_TRUE(backdrop.valid());
    ASSERT_TRUE(layout.valid());
    EXPECT_EQ(layout.width, backdrop.width);
    EXPECT_EQ(layout.height, backdrop.height);
    // At least four rows: the key row, one scanned row and the two bottom rows the scan leaves
    // out.
    ASSERT_GE(layout.height, 4);

    const auto markers = readMarkers(layout);
    std::set<int> numbers;
    for (const auto& [number, marker] : markers) {
        // Number 0 means no key column has this marker's colour.
        EXPECT_GE(number, 1) << "marker colour missing from the key row at " << marker.column << "," << marker.row;
        numbers.insert(number);
    }
    std::set<int> expected;
    for (int number = 1; number <= menu.buttons; ++number) {
        expected.insert(number);
    }
    // Equal sets prove each table row has a marker and no extra number exists; the size check
    // after it rules out one number marked twice.
    EXPECT_EQ(numbers, expected);
    EXPECT_EQ(markers.size(), expected.size());
    // The scan stops at row h - 3, so a marker in the last two rows would be silently ignored;
    // they must stay white.
    for (int row = layout.height - 2; row < layout.height; ++row) {
        for (int column = 0; column < layout.width; ++column) {
            EXPECT_EQ(layout.rgb(column, row), kWhite) << "unscanned marker at " << column << "," << row;
        }
    }
}

void checkButtonPictures(const fs::path& data, const MenuCase& menu)
{
    const fs::path background = data / menu.background;
    const fs::path folder = background.parent_path();
    const Picture layout(positionImage(background));
    ASSERT_TRUE(layout.valid());
    for (const auto& [number, marker] : readMarkers(layout)) {
        SCOPED_TRACE("button " + std::to_string(number));
        const std::string selectName = std::to_string(number) + " select.png";
        // The game's pick must be exactly "N select.png", so a stray name that sorts ahead of it
        // fails here.
        ASSERT_EQ(selectPictureName(folder, number), selectName);
        const Picture select(folder / selectName);
        ASSERT_TRUE(select.valid());
        EXPECT_TRUE(hasVisiblePixel(select));
        // The picture's bottom-left pixel is the marker.
        EXPECT_LE(marker.column + select.width, layout.width);
        EXPECT_GE(marker.row - select.height + 1, 0);

        const Picture inactive(folder / (std::to_string(number) + " inactive.png"));
        // An inactive picture must exist exactly for the menus whose buttons the game can disable.
        EXPECT_EQ(inactive.valid(), menu.inactive);
        if (!inactive.valid()) {
            continue;
        }
        ASSERT_EQ(inactive.width, select.width);
        ASSERT_EQ(inactive.height, select.height);
        int uncovered = 0;
        for (int y = 0; y < select.height; ++y) {
            for (int x = 0; x < select.width; ++x) {
                // Counts pixels fully opaque in the button face but not in the disabled look; each
                // such pixel lets the face show through.
                uncovered += select.alpha(x, y) == 255 && inactive.alpha(x, y) != 255 ? 1 : 0;
            }
        }
        EXPECT_EQ(uncovered, 0) << "the disabled look lets the button show through";
    }
}

TEST_F(GeneratedMenusTest, MarkersGiveEachButtonOfItsTableOnce)
{
    for (const auto& menu : kMenus) {
        SCOPED_TRACE(menu.background);
        checkMarkers(data_, menu);
    }
}

TEST_F(GeneratedMenusTest, EachButtonHasAPictureThatFitsAtItsMarker)
{
    for (const auto& menu : kMenus) {
        SCOPED_TRACE(menu.background);
        checkButtonPictures(data_, menu);
    }
}

// A button picture's place on the 800 x 600 screen, y counted from the bottom.
struct ScreenRect {
    int left;
    int bottom;
    int right;
    int top;

    // onScreen means wholly inside the 800 x 600 screen, offScreen wholly outside; a rectangle
    // across an edge is neither.
    bool onScreen() const { return left >= 0 && bottom >= 0 && right <= 800 && top <= 600; }
    bool offScreen() const { return right <= 0 || left >= 800 || top <= 0 || bottom >= 600; }
    bool operator==(const ScreenRect&) const = default;
};

// menuX and menuY place the layout's bottom-left corner; a marker in row 90 of a 100-row layout
// with menuY 556 gives bottom 556 + 9 = 565.
ScreenRect buttonOnScreen(const fs::path& background, int number, int menuX, int menuY)
{
    const Picture layout(positionImage(background));
    const auto markers = readMarkers(layout);
    const auto found = markers.find(number);
    if (!layout.valid() || found == markers.end()) {
        ADD_FAILURE() << background << " has no button " << number;
        // An all-zero rectangle after the recorded failure lets the caller's remaining checks
        // still run.
        return {};
    }
    // A missing picture leaves width and height 0, giving an empty rectangle at the marker.
    const Picture select(background.parent_path() / (std::to_string(number) + " select.png"));
    const int left = menuX + found->second.column;
    const int bottom = menuY + layout.height - 1 - found->second.row;
    return {left, bottom, left + select.width, bottom + select.height};
}

struct SlidingCase {
    const char* menu;
    const char* corner;
    int closedX;
    int closedY;
    int slideX;
    int slideY;
    int cornerX;
    int cornerY;
};

// Open positions are closed plus slide: the left menu opens at x -132 + 137 = 5, y 556 - 139 =
// 417.
constexpr SlidingCase kSlidingMenus[] = {
    {"images/leftmenu/panel.png", "images/leftmenu/corner/panel.png", -132, 556, 137, -139, 0, 548},
    {"images/rightmenu/panel.png", "images/rightmenu/corner/panel.png", 756, 556, -137, -139, 748, 548},
};

// Buttons 1 to 3 must be wholly off screen while closed and button 4 on screen; open, all four
// must be on screen; the corner's button 1 must cover exactly the closed button 4.
void checkSlidingMenu(const fs::path& data, const SlidingCase& sliding)
{
    const fs::path menu = data / sliding.menu;
    for (int number = 1; number <= 4; ++number) {
        SCOPED_TRACE("button " + std::to_string(number));
        const ScreenRect closed = buttonOnScreen(menu, number, sliding.closedX, sliding.closedY);
        if (number == 4) {
            EXPECT_TRUE(closed.onScreen()) << "the closed menu hides its opener";
        } else {
            EXPECT_TRUE(closed.offScreen()) << "the closed menu shows a disabled command";
        }
        const ScreenRect open =
            buttonOnScreen(menu, number, sliding.closedX + sliding.slideX, sliding.closedY + sliding.slideY);
        EXPECT_TRUE(open.onScreen());
    }
    EXPECT_EQ(buttonOnScreen(data / sliding.corner, 1, sliding.cornerX, sliding.cornerY),
              buttonOnScreen(menu, 4, sliding.closedX, sliding.closedY));
}

// Closed, only the opener (button 4) shows in the corner; open, every button
// is on screen and the corner's close toggle sits where the opener sat.
TEST_F(GeneratedMenusTest, SlidingMenusOpenAndCloseFromOneCornerSpot)
{
    for (const auto& sliding : kSlidingMenus) {
        SCOPED_TRACE(sliding.menu);
        checkSlidingMenu(data_, sliding);
    }
}

// A missing file reads as an empty string, which the caller's size assertion then rejects.
std::string readBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Builds a value from size bytes at offset, the byte at offset lowest; bytes 36 00 00 00 give 54.
std::uint32_t littleEndian(const std::string& bytes, std::size_t offset, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + static_cast<std::size_t>(i)]);
    }
    return value;
}

// 24-bit, 128 x 128 like a thumbnail; white over the 4:3 picture in its top
// 96 rows, black in the cut corners and in the clear rows under the picture
// (the file's rows run bottom-up).
TEST_F(GeneratedMenusTest, ThumbnailMaskIsATwentyFourBitBitmapOfThumbnailSize)
{
    const std::string bmp = readBytes(data_ / "images/common/thumbnailmask.bmp");
    // A 54-byte header plus 128 rows of 128 * 3 = 384 bytes; 384 is a multiple of 4, so rows carry
    // no padding.
    ASSERT_EQ(bmp.size(), 54u + 128u * 128u * 3u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    // Offset 10 holds the pixel data's start, 18 and 22 the width and a positive height (bottom-up
    // rows), 28 the bits per pixel.
    EXPECT_EQ(littleEndian(bmp, 10, 4), 54u);
    EXPECT_EQ(littleEndian(bmp, 18, 4), 128u);
    EXPECT_EQ(littleEndian(bmp, 22, 4), 128u);
    EXPECT_EQ(littleEndian(bmp, 28, 2), 24u);
    // y counts file rows, and the first file row is the picture's bottom; the top 96 rows are file
    // rows 32 to 127, so row 33 is white and row 31 black, while (0, 127) and (127, 32) fall in
    // cut corners.
    const auto pixel = [&](int x, int y) { return littleEndian(bmp, 54u + (y * 128u + x) * 3u, 3); };
    EXPECT_EQ(pixel(0, 127), 0u);
    EXPECT_EQ(pixel(127, 32), 0u);
    EXPECT_EQ(pixel(64, 64), 0xFFFFFFu);
    EXPECT_EQ(pixel(64, 127), 0xFFFFFFu);
    EXPECT_EQ(pixel(64, 33), 0xFFFFFFu);
    EXPECT_EQ(pixel(64, 31), 0u);
}

} // namespace
