// Saving and loading the player's coasters: the file and its thumbnail
// written together through temporary files, and a load that reads and
// checks everything before the coaster (or the level under it) changes.
#include "app/game.h"

#include "app/game_app.h"
#include "engine/image.h"
#include "platform/file_system.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zr {
namespace {

// The thumbnail's clear colour.
constexpr engine::Colour kThumbnailBackground{104, 104, 188, 255};

std::string shortName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.ends_with(".txt")) name.resize(name.size() - 4);
    return name;
}

}  // namespace

void Game::runFileRequests() {
    const std::string save = std::exchange(pendingSave_, {});
    const std::string load = std::exchange(pendingLoad_, {});
    if (const std::optional<TrackSnapshot> restore = std::exchange(pendingRestore_, std::nullopt)) {
        // Undo or redo across a load from another level: that level again,
        // with its track.
        const LevelTag& tag = restore->level;
        rebuildLevel(tag.level, tag.blockSet, tag.carDesign);
        if (TrackEditor* editor = trackEditor()) editor->restore(*restore);
        settleAfterLoad();
    }
    auto debug = [this](const std::string& line) {
        if (app.platform) app.platform->debugPrinter()(line.c_str());
    };
    std::string error;
    if (!save.empty()) {
        const bool saved = writeCoaster(save, &error);
        if (saved) lastCoasterPath = save;
        debug(saved ? "saved " + save : "cannot save " + save + ": " + error);
        if (editorPanels) editorPanels->showNotice(saved ? "Saved \"" + shortName(save) + "\"" : "Not saved: " + error);
    }
    if (!load.empty()) {
        const bool loaded = readCoaster(load, &error);
        if (loaded) lastCoasterPath = load;
        debug(loaded ? "loaded " + load : "cannot load " + load + ": " + error);
        if (editorPanels)
            editorPanels->showNotice(loaded ? "Loaded \"" + shortName(load) + "\"" : "Not loaded: " + error);
    }
}

std::vector<uint8_t> Game::thumbnailBmp() {
    std::vector<uint8_t> bytes;
    if (!camera || !cameraController) return bytes;
    // One frame of the world alone, then the frame as it was for the rest
    // of this frame's drawing.
    app.drawWorld(kThumbnailBackground);
    cameraController->grabThumbnail();
    app.drawWorld(backgroundColour());
    app.engine.renderer().setStates(engine::RenderStates{});
    if (camera->grab) engine::encodeBmp(*camera->grab, &bytes);
    return bytes;
}

bool Game::writeCoaster(const std::string& path, std::string* error) {
    TrackEditor* editor = trackEditor();
    if (!editor) {
        *error = "no coaster is being built";
        return false;
    }
    CoasterFile file = editor->fileContents();
    file.world = choice.levelPath();
    file.blockSet = choice.blockSetFolder();
    file.carDesign = choice.carDesign;
    const std::string text = coasterFileText(file);
    const std::vector<uint8_t> picture = thumbnailBmp();
    if (picture.empty()) {
        *error = "the thumbnail could not be taken";
        return false;
    }
    const std::string_view pictureBytes(reinterpret_cast<const char*>(picture.data()), picture.size());
    return fs::replaceFiles({{coasterThumbnailPath(path), pictureBytes}, {path, text}}, error);
}

bool Game::readCoaster(const std::string& path, std::string* error) {
    TrackEditor* editor = trackEditor();
    if (!editor) {
        *error = "no coaster is being built";
        return false;
    }
    // 1. The whole file, read and checked.
    const std::optional<std::string> bytes = fs::readRegularFile(path, kMaxCoasterFileBytes, error);
    if (!bytes) return false;
    const CoasterFileRules rules = coasterFileRules(choice.levelNames, choice.blockSetNames, choice.blockSetFolder());
    const std::optional<CoasterFile> file = readCoasterFile(*bytes, rules, error);
    if (!file) return false;
    // 2. On this level, a file naming a piece the block set lacks changes
    // nothing.
    const int32_t level = indexOfName(choice.levelNames, file->world, choice.currentLevel);
    const int32_t blockSet = indexOfName(choice.blockSetNames, file->blockSet, choice.currentBlockSet);
    const int32_t car = file->carDesign.value_or(choice.carDesign);
    const bool sameLevel =
        level == choice.currentLevel && blockSet == choice.currentBlockSet && car == choice.carDesign;
    if (sameLevel) {
        if (const std::string unknown = editor->unknownPiece(*file); !unknown.empty()) {
            *error = "the block set has no piece \"" + unknown + "\"";
            return false;
        }
        editor->loadFile(*file);
    } else {
        // 3. Another level: the player's track is kept to be put back
        // should the file's pieces not be in the new block set, and to go
        // back to with undo.
        const TrackSnapshot kept = editor->snapshot();
        const int32_t oldLevel = choice.currentLevel;
        const int32_t oldBlockSet = choice.currentBlockSet;
        const int32_t oldCar = choice.carDesign;
        rebuildLevel(level, blockSet, car);
        TrackEditor* rebuilt = trackEditor();
        const std::string unknown = rebuilt ? rebuilt->unknownPiece(*file) : std::string();
        if (!rebuilt || !unknown.empty()) {
            rebuildLevel(oldLevel, oldBlockSet, oldCar);
            if (trackEditor()) trackEditor()->restore(kept);
            settleAfterLoad();
            *error = rebuilt ? "the block set has no piece \"" + unknown + "\"" : "the level could not be set up";
            return false;
        }
        const uint64_t recorded = trackHistory.changesRecorded();
        rebuilt->loadFile(*file);
        // The load's change starts from the player's track in the old level.
        if (trackHistory.changesRecorded() != recorded) {
            trackHistory.amendLastChange(kept);
        } else {
            trackHistory.recordChange(kept);
        }
    }
    settleAfterLoad();
    return true;
}

void Game::settleAfterLoad() {
    // The start marker nearest the station is the level's start (where
    // Demolish puts a new station).
    if (World* loaded = world(); loaded && coaster() && coaster()->firstBlock()) {
        const glm::vec3 station = coaster()->firstBlock()->blockPosition();
        loaded->startIndex = 0;
        for (int32_t i = 0; i < loaded->startCount; ++i) {
            const glm::vec3 d = glm::abs(loaded->startPositions[static_cast<size_t>(i)] - station);
            if (d.x < 1.0f && d.y < 1.0f && d.z < 1.0f) {
                loaded->startIndex = static_cast<int8_t>(i);
                break;
            }
        }
    }
    app.engine.setCurrentDictionary(defaultTextures);
}

void Game::rebuildLevel(int32_t levelIndex, int32_t blockSetIndex, int32_t carDesign) {
    tearDownLevel();
    choice.currentLevel = static_cast<int8_t>(levelIndex);
    choice.currentBlockSet = static_cast<int8_t>(blockSetIndex);
    choice.carDesign = static_cast<int8_t>(carDesign);
    setUpLevel(choice.levelPath().c_str());
}

}  // namespace zr
