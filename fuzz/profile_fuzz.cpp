// Fuzzes the profile (INI) reader and what the game reads through it: the
// settings of setup.bin, a block set's blocks.ini (its facts and piece
// lists) and an animated picture's ".ini". Any text is a profile; what
// matters is that every lookup keeps its promises, that the game's readers
// keep their values in range, and that the display dialog's writes change
// only the keys written. A broken rule stops the run with the rule's name.
//
// Seeds: the generated data/setup.bin, two block sets' blocks.ini and an
// animated picture's ".ini", and setup.bin with Windows line ends;
// regression-* are inputs that once broke a reader, replayed by every run.
#include "app/config.h"
#include "fuzz_check.h"
#include "platform/profile.h"
#include "track/block_set_facts.h"
#include "track/catalogue_list.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using zr::Profile;

using zr::fuzz::check;

// Every key the game looks up, by section.
const std::vector<std::pair<const char*, const char*>>& gameKeys() {
    static const std::vector<std::pair<const char*, const char*>> keys = {
        {"Application Data", "VideoModeWidth"},
        {"Application Data", "VideoModeHeight"},
        {"Application Data", "VideoModeBits"},
        {"Application Data", "ModeIndex"},
        {"Application Data", "LOD"},
        {"Application Data", "TextureHigh"},
        {"Game Data", "Level"},
        {"Game Data", "BlockSet"},
        {"Game Data", "Cars"},
        {"Game Data", "BGr"},
        {"Game Data", "BGa"},
        {"Game Data", "FrontEnd"},
        {"Game Data", "FarClipPlane"},
        {"Level Data", "total"},
        {"Level Data", "1"},
        {"Block Sets", "total"},
        {"LOD", "total"},
        {"LOD", "3"},
        {"Blocks", "total"},
        {"Blocks", "1"},
        {"Features", "total"},
        {"Block Set", "Wooden"},
        {"Block Set", "Sphere1"},
        {"Block Set", "CarSpacing"},
        {"ANI", "frames"},
        {"ANI", "delay"},
    };
    return keys;
}

// What each lookup promises: a string of at most 255 characters, the
// default for a missing key, and an integer read from the string.
void checkLookups(const Profile& profile) {
    for (const auto& [section, key] : gameKeys()) {
        const std::string value = profile.getString(section, key, "");
        check(value.size() <= zr::kProfileStringMax, "a string of at most 255 characters");
        if (!profile.has(section, key)) {
            check(value.empty() && profile.getString(section, key, "none") == "none", "the default string");
            check(profile.getInt(section, key, -7) == -7, "the default integer");
        } else {
            check(profile.getInt(section, key, -7) == zr::parseProfileInt(value), "the integer of the string");
        }
    }
}

// The display dialog's writes: each key written reads back, and every
// other key the game reads is as it was.
void checkWrites(const Profile& profile) {
    const std::vector<std::pair<const char*, std::string>> writes = {
        {"VideoModeWidth", "1024"},
        {"VideoModeHeight", "768"},
        {"VideoModeBits", "32"},
        {"ModeIndex", "-1"},
        {"LOD", "50"},
        {"TextureHigh", "1"},
    };
    Profile written = profile;
    for (const auto& [key, value] : writes) written.set("Application Data", key, value);
    Profile again;
    again.loadText(written.text());
    for (const auto& [key, value] : writes) {
        check(again.getString("Application Data", key, "") == value, "a written key reads back");
    }
    for (const auto& [section, key] : gameKeys()) {
        if (std::string(section) == "Application Data") continue;
        check(again.getString(section, key, "none") == profile.getString(section, key, "none"),
              "a write changes only its own key");
    }
}

void checkSettings(const Profile& profile) {
    const zr::GameSettings settings = zr::readGameSettings(profile);
    check(settings.lodCount >= 0 && settings.lodCount <= zr::kMaxLodDistances, "at most ten distances");
    check(settings.carCount >= 0 && settings.carCount <= zr::kMaxFollowingCars, "a train the seats can take");
    check(settings.levelNames.size() <= 127 && settings.blockSetNames.size() <= 127, "lists of at most 127");
    check(settings.currentLevel >= 0 &&
              (settings.levelNames.empty() || static_cast<size_t>(settings.currentLevel) < settings.levelNames.size()),
          "a start level from the list");
    check(settings.currentBlockSet >= 0 &&
              (settings.blockSetNames.empty() ||
               static_cast<size_t>(settings.currentBlockSet) < settings.blockSetNames.size()),
          "a start block set from the list");
}

void checkBlockSet(const Profile& profile) {
    for (int32_t index : {0, 1, 4, 5, -1}) zr::readBlockSetFacts(profile, index);
    for (const char* section : {"Blocks", "Features"}) {
        const std::vector<std::string> entries = zr::readCatalogueList(profile, section);
        check(entries.size() <= size_t{zr::kMaxCatalogueEntries}, "a piece list within the limit");
        for (const std::string& entry : entries) {
            check(entry.size() <= zr::kProfileStringMax, "piece names of at most 255 characters");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Profile profile;
    profile.loadText(std::string(reinterpret_cast<const char*>(data), size));
    Profile again;
    again.loadText(profile.text());
    check(again.text() == profile.text(), "the text read again the same");
    checkLookups(profile);
    checkWrites(profile);
    checkSettings(profile);
    checkBlockSet(profile);
    return 0;
}
