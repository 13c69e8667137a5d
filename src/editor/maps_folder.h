// The folder tree the player's coasters live in, under ./data/maps. The
// browser moves through it by name; every path it hands out is built here
// from the maps root and names checked to be single entries of a folder,
// and every folder it enters is checked to lie inside the root (symlinks
// are never followed), so no name typed or found on disk reaches outside.
// The process's working directory is never changed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zr {

constexpr const char* kMapsFolder = "./data/maps";

enum MapsEntryKind : int32_t { kEntryCoaster = 1, kEntryFolder = 2 };

struct MapsEntry {
    std::string name;  // a folder's whole name; a coaster's without ".txt"
    int32_t kind = kEntryCoaster;
};

// Whether a name can stand for one entry of a folder: not empty, not "."
// or "..", no '/', no control characters.
bool safeEntryName(const std::string& name);

class MapsFolder {
public:
    // The root is created when it does not exist.
    explicit MapsFolder(const std::string& root = kMapsFolder);

    // The entries of the shown folder: regular files ending ".txt" and
    // folders (no symlinks, FIFOs or devices; no name that is not safe),
    // folders first, then coasters, each in byte order. A folder that
    // cannot be listed gives none.
    std::vector<MapsEntry> list();

    bool atRoot() const { return shown_.empty(); }
    // The shown folder below the root, one name per level.
    const std::vector<std::string>& shown() const { return shown_; }
    // Its full path.
    std::filesystem::path shownPath() const;

    // Enters a folder of the shown one; false (and nothing changes) when it
    // is not a real folder inside the root.
    bool enter(const std::string& name);
    // Up one folder; false at the root.
    bool up();
    bool createFolder(const std::string& name);
    // Removes the shown folder when it is empty and not the root, and goes
    // up either way (not at the root).
    bool removeShownFolder();
    // Removes a coaster's file and thumbnail from the shown folder.
    bool deleteCoaster(const std::string& name);

    // The coaster file and thumbnail of a name in the shown folder, or ""
    // for a name that is not safe.
    std::string coasterPath(const std::string& name) const;
    std::string thumbnailPath(const std::string& name) const;
    // Whether the shown folder holds that coaster file (a regular file).
    bool hasCoaster(const std::string& name) const;
    bool hasThumbnail(const std::string& name) const;

private:
    // The shown folder is still a real folder inside the root; if it was
    // swapped for a link or removed meanwhile, the view goes back to the
    // root.
    bool shownIsInside();

    std::filesystem::path root_;  // canonical
    std::vector<std::string> shown_;
};

}  // namespace zr
