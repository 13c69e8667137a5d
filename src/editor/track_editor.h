// The editor's model of the track being built: the editing operations that
// change the coaster (append, remove, clear, step a variant, start and stop
// a test run), the build commands the panel's buttons run, and the rules
// that say which build buttons are enabled. Nothing here draws: the build
// panel shows `enabled` as it is at each frame.
#pragma once

#include "camera/camera_controller.h"
#include "editor/undo_history.h"
#include "ride/predicted_ride.h"
#include "ride/ride.h"
#include "track/catalogue.h"
#include "track/coaster.h"
#include "track/coaster_file.h"

#include <array>
#include <string>

namespace zr {

namespace engine {
class World;
}

// The build panel's buttons, in the panel's order (button number - 1).
enum BuildButton : int32_t {
    kBuildCurveLeft = 0,
    kBuildStraight,
    kBuildCurveRight,
    kBuildIncrease,
    kBuildDecrease,
    kBuildBankLeft,
    kBuildBankRight,
    kBuildToggleChain,
    kBuildDelete,
    kBuildButtonCount,
};

enum class Side { Left, Right };

// What the editor needs from the game around it.
class EditorHost {
public:
    virtual ~EditorHost() = default;
    // The click that caused a change is used up, so it acts once.
    virtual void consumeClick() = 0;
    // Undo or redo goes to a track of another level: the host sets that
    // level up and restores the track there (later, outside this editor,
    // which the new level replaces).
    virtual void restoreInAnotherLevel(const TrackSnapshot& /*snapshot*/) {}
    // The candidate array was rebuilt (the features panel follows it).
    virtual void candidatesChanged() = 0;
};

// Where the camera watches a test run from, by block set: metres from the
// station.
glm::vec3 testRunViewOffset(int32_t blockSet);

// Where the building view looks from, metres from the track's end.
constexpr glm::vec3 kTrackEndView{20.0f, 25.0f, 20.0f};
// Where the view looks from after a coaster is loaded, metres from the
// track's end (or from the station when the track is closed).
constexpr glm::vec3 kLoadedTrackView{25.0f, 35.0f, 25.0f};
// Where the view looks from at a train whose test run failed.
constexpr glm::vec3 kFailedRunView{10.0f, 10.0f, 10.0f};

class TrackEditor {
public:
    // camera and controller may be null (no view to move: tools, tests).
    TrackEditor(EditorHost& host, Coaster& coaster, Catalogue& catalogue, Ride& ride, engine::World* world,
                int32_t blockSet, GameCamera* camera, CameraController* controller);

    // The editing operations.
    void appendBlock(const CataloguePiece& piece, bool refresh);
    void removeLastBlock(bool refresh);
    void clear();
    void stepVariant(bool next);
    void startRide(int32_t mode);
    void stopRide();
    void refreshCandidates();

    // The build commands. Each leaves the track unchanged when what it
    // looks for is not there.
    void curve(Side side);
    void straight();
    void increase();
    void decrease();
    void bank(Side side);
    void toggleChain();
    void deleteBlock();
    // Clears the coaster and places a new station (only while no test run).
    void demolish();
    // Starts a test run, or stops the one that is running or has ended.
    void rideCommand();
    // Back to the track before the last change, and forward again; false
    // when there is nothing to go to or a test run is running.
    bool undo();
    bool redo();
    bool canUndo() const { return history_->canUndo() && !testRunInProgress(); }
    bool canRedo() const { return history_->canRedo() && !testRunInProgress(); }
    const UndoHistory& history() const { return *history_; }
    // A history shared by the editors of one visit of the building state
    // (a load from another level sets up a new level and editor), and the
    // level this editor's tracks are tagged with.
    void shareHistory(UndoHistory* history) { history_ = history ? history : &ownHistory_; }
    void setLevel(const LevelTag& level) { level_ = level; }
    // The ghost run the panel shows (none: no prediction).
    void predictWith(PredictedRide* prediction) { prediction_ = prediction; }
    // Brought up to the track as it stands; none during a test run (the
    // track cannot change then) or without a predicted ride.
    const Prediction* prediction();
    // The track as it stands, and going to one exactly (the blocks both
    // have in common stay).
    TrackSnapshot snapshot() const;
    void restore(const TrackSnapshot& snapshot);
    // Restores a track of this level, or has the host go to its level.
    void goTo(const TrackSnapshot& snapshot);
    // Appends the candidate of a feature's family (the features panel's
    // pictures name one member; the fit test chose another).
    void appendFeature(const CataloguePiece& feature);

    // The coaster file's contents for the track as it stands (the world,
    // block set and car design are the caller's to fill in).
    CoasterFile fileContents() const;
    // The first block name of a file that the catalogue lacks, or "".
    std::string unknownPiece(const CoasterFile& file) const;
    // Replaces the track by a file's blocks, read and checked before (every
    // name known): the station where the file put it, every other block
    // chained from it, the closing piece bent to the station. A file
    // without blocks leaves a station, as Demolish does. The track is
    // closed exactly when it ends with the closing piece; keepTested keeps
    // a tested state (putting back the player's own track).
    void loadFile(const CoasterFile& file, bool keepTested = false);

    // The enabling rules.
    void refreshBuildButtons();
    void lockBuildButtons();
    void clearModifierButtons();
    // Once per frame: a closed track locks building; otherwise the curve
    // and straight buttons follow the candidates.
    void perFrameRule();
    // Whether a button can be pressed now (its rule, and no test run
    // running: building under a moving train could mark an open track
    // tested).
    bool buttonUsable(BuildButton button) const;
    bool testRunInProgress() const { return ride_.state() == kRideTest; }

    // The building view looks at a block from an offset (metres).
    void viewBlock(const TrackBlock& block, const glm::vec3& offset);
    // A change made over many frames (the circuit planner's): the commands
    // run meanwhile record nothing; at its end, keep records the track as
    // it was at the beginning as one change (when the track changed).
    void beginLongChange();
    void endLongChange(bool keep);

    Coaster& coaster() { return coaster_; }
    const Coaster& coaster() const { return coaster_; }
    engine::World* world() const { return world_; }
    int32_t blockSet() const { return blockSet_; }
    // The catalogue piece a block was made from (none for a block the set
    // lacks).
    CataloguePiece* pieceOf(const TrackBlock& block) const { return catalogue_.findPieceByName(block.name); }
    Catalogue& catalogue() { return catalogue_; }
    const Catalogue& catalogue() const { return catalogue_; }
    Ride& ride() { return ride_; }

    std::array<int32_t, kBuildButtonCount> enabled{1, 1, 1, 0, 0, 0, 0, 0, 1};
    int32_t replacing = 0;
    // Milliseconds the last candidate refresh took.
    double lastRefreshMilliseconds = 0.0;

private:
    // Held over a command: the track before it goes into the history when
    // the command changed it. Commands run inside others record nothing.
    class Change {
    public:
        explicit Change(TrackEditor& editor);
        ~Change();
        Change(const Change&) = delete;
        Change& operator=(const Change&) = delete;

    private:
        TrackEditor& editor_;
        bool outermost_;
        TrackSnapshot before_;
    };

    CataloguePiece* pieceOfLastBlock() const;
    void viewTrackEnd();
    // Appends the first candidate whose name holds text, then refreshes the
    // buttons and the view; false when there is none.
    bool appendCandidate(const std::string& text);
    void stepSlope(bool steeper);
    void refreshSlopeButtons(const std::string& name, const CataloguePiece* next, const CataloguePiece* previous);
    void refreshBankButtons(const std::string& name);
    // Replaces the last block by the piece a candidate lookup finds, or
    // puts the original back when it finds none.
    void replaceLastBlock(const std::string& candidateText);

    EditorHost& host_;
    Coaster& coaster_;
    Catalogue& catalogue_;
    Ride& ride_;
    engine::World* world_;
    int32_t blockSet_;
    GameCamera* camera_;
    CameraController* controller_;
    UndoHistory ownHistory_;
    UndoHistory* history_ = &ownHistory_;
    LevelTag level_;
    PredictedRide* prediction_ = nullptr;
    int32_t changeDepth_ = 0;
    TrackSnapshot longChangeBefore_;
    bool stationPlaced_ = false;
};

// A loaded catalogue made ready for building: the banked straights that
// leave a bank take the place of those that keep it (so the bank commands
// find them first), and the oldest level straight is its family's current
// member.
void prepareForBuilding(Catalogue& catalogue);

// Name parts: the folder (up to and including the last '/') and the file.
std::string folderPartOf(const std::string& name);
std::string filePartOf(const std::string& name);
// The name the bank commands make from a block's file part, or "" when the
// command cannot apply (the exit is already banked that way).
std::string bankedName(const std::string& filePart, Side side);
// The chain or chain-less counterpart's name.
std::string toggledChainName(const std::string& name, bool chain);
// The steady hill Increase and Decrease make current after stepping to
// piece name, without its "1.dff"; "" when none follows.
std::string steadyHillAfter(const std::string& name);

}  // namespace zr
