// Moving through the coaster folders and changing them, on std::filesystem
// with error codes (nothing here throws).
#include "editor/maps_folder.h"

#include "track/coaster_file.h"

#include <algorithm>
#include <system_error>

namespace zr {
namespace stdfs = std::filesystem;

namespace {

// The suffix list() strips and coasterPath() appends, so a listed name leads back to its file:
// "loop.txt" lists as "loop", and coasterPath("loop") ends in "loop.txt".
constexpr std::string_view kCoasterExtension = ".txt";

// What an entry is, without following a symlink.
stdfs::file_type typeOf(const stdfs::path& path) {
    std::error_code error;
    const stdfs::file_status status = stdfs::symlink_status(path, error);
    // A symlink reports itself, not its target, and any lookup error reads as not_found, so
    // callers testing for directory or regular treat a failure as an absent entry.
    return error ? stdfs::file_type::not_found : status.type();
}

bool under(const stdfs::path& root, const stdfs::path& path) {
    // Compares whole path elements, not characters: "/m/maps/a" lies under "/m/maps", and so does
    // "/m/maps" itself, but "/m/mapsX" does not, since its element "mapsX" differs from "maps".
    const auto mismatch = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return mismatch.first == root.end();
}

}  // namespace

bool safeEntryName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

MapsFolder::MapsFolder(const std::string& root) {
    std::error_code error;
    stdfs::create_directories(root, error);
    // The root is created first so it exists when weakly_canonical resolves it; neither error code
    // is examined, so construction never reports a failure.
    root_ = stdfs::weakly_canonical(stdfs::absolute(root, error), error);
}

stdfs::path MapsFolder::shownPath() const {
    stdfs::path path = root_;
    for (const std::string& name : shown_) path /= name;
    return path;
}

bool MapsFolder::shownIsInside() {
    // Every level must be a real folder (a link anywhere on the way is
    // refused) and the whole must resolve inside the root.
    stdfs::path path = root_;
    for (const std::string& name : shown_) {
        path /= name;
        // typeOf does not follow links, so a level that became a symlink, a file or nothing fails
        // here: with shown_ {"a","b"} and "b" now a link, shown_ is cleared.
        if (typeOf(path) != stdfs::file_type::directory) {
            shown_.clear();
            return false;
        }
    }
    std::error_code error;
    // canonical() needs the path to exist and resolves it fully, and under() then requires it to
    // start with the canonical root_.
    const stdfs::path real = stdfs::canonical(path, error);
    if (error || !under(root_, real)) {
        shown_.clear();
        return false;
    }
    return true;
}

std::vector<MapsEntry> MapsFolder::list() {
    std::vector<MapsEntry> entries;
    // The result is not needed here: on failure shown_ is cleared and the root is listed instead.
    shownIsInside();
    std::error_code error;
    stdfs::directory_iterator it(shownPath(), error);
    // increment(error) is the non-throwing step; an error on opening or at any step ends the loop
    // and keeps the entries read before it.
    for (const stdfs::directory_iterator end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!safeEntryName(name)) continue;
        const stdfs::file_type type = typeOf(it->path());
        if (type == stdfs::file_type::directory) {
            entries.push_back({name, kEntryFolder});
        } else if (type == stdfs::file_type::regular && name.size() > kCoasterExtension.size() &&
                   name.ends_with(kCoasterExtension)) {
            entries.push_back({name.substr(0, name.size() - kCoasterExtension.size()), kEntryCoaster});
        }
    }
    std::sort(entries.begin(), entries.end(), [](const MapsEntry& a, const MapsEntry& b) {
        // Folders (kind 2) come before coasters (kind 1) because of the >, then names in
        // std::string order.
        return a.kind != b.kind ? a.kind > b.kind : a.name < b.name;
    });
    return entries;
}

bool MapsFolder::enter(const std::string& name) {
    if (!safeEntryName(name) || !shownIsInside()) return false;
    if (typeOf(shownPath() / name) != stdfs::file_type::directory) return false;
    shown_.push_back(name);
    // The grown path goes through the same level-by-level and canonical test; if it fails, shown_
    // is cleared.
    return shownIsInside();
}

bool MapsFolder::up() {
    if (shown_.empty()) return false;
    shown_.pop_back();
    return true;
}

bool MapsFolder::createFolder(const std::string& name) {
    if (!safeEntryName(name) || !shownIsInside()) return false;
    std::error_code error;
    // create_directory returns false when the entry already exists, so an existing folder of that
    // name gives false.
    return stdfs::create_directory(shownPath() / name, error) && !error;
}

bool MapsFolder::removeShownFolder() {
    if (shown_.empty() || !shownIsInside()) return false;
    std::error_code error;
    // remove() takes only an empty folder: a folder with anything in it
    // stays.
    const bool removed = stdfs::remove(shownPath(), error) && !error;
    // The view goes up even when removal failed, so a folder with content stays and its parent is
    // shown.
    shown_.pop_back();
    return removed;
}

bool MapsFolder::deleteCoaster(const std::string& name) {
    if (!shownIsInside() || !hasCoaster(name)) return false;
    std::error_code error;
    const bool removed = stdfs::remove(coasterPath(name), error) && !error;
    // A symlink named like the thumbnail loses the link, never its target.
    if (typeOf(thumbnailPath(name)) != stdfs::file_type::directory) stdfs::remove(thumbnailPath(name), error);
    return removed;
}

std::string MapsFolder::coasterPath(const std::string& name) const {
    if (!safeEntryName(name)) return {};
    return (shownPath() / (name + std::string(kCoasterExtension))).string();
}

std::string MapsFolder::thumbnailPath(const std::string& name) const {
    const std::string path = coasterPath(name);
    return path.empty() ? std::string() : coasterThumbnailPath(path);
}

bool MapsFolder::hasCoaster(const std::string& name) const {
    const std::string path = coasterPath(name);
    // A symlink named like a coaster file is not regular, so it counts as no coaster and
    // deleteCoaster refuses it.
    return !path.empty() && typeOf(path) == stdfs::file_type::regular;
}

bool MapsFolder::hasThumbnail(const std::string& name) const {
    const std::string path = thumbnailPath(name);
    return !path.empty() && typeOf(path) == stdfs::file_type::regular;
}

}  // namespace zr
