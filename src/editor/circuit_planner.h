// "Complete circuit": the blocks that take an open track back behind the
// station and close it, found with the build commands' own rules.
//
// The search runs on a model of the catalogue's pieces: from the track's
// end, each step places a piece where appending it would place it and asks
// the fit test (ground, supports, scenery, the placed track; the closing
// rule for the closing piece) whether it may stand there, keeping planned
// pieces clear of each other. It prefers short, level, chain-free returns
// with gentle curves. A closing found is then built with the commands a
// player's clicks run (appends of candidates, Increase and Decrease, Toggle
// chain, Straight for the closing piece), each checked as the buttons check
// it, and the predicted ride must reach the station on it; otherwise the
// search goes on. The built blocks stay see-through until they are taken
// (one change for undo) or dropped.
//
// The work is done in slices of a time budget, so the game can draw and
// show its progress meanwhile, and is bounded.
#pragma once

#include "editor/track_editor.h"
#include "track/fit_test.h"
#include "track/track_geometry.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <queue>
#include <string>
#include <unordered_map>
#include <vector>

namespace zr {

inline constexpr const char* kNoWayBackMessage =
    "No way back to the station was found: make room to turn, or build on and try again";
inline constexpr const char* kTooSlowMessage = "The train will not make it back: add height before completing";
inline constexpr const char* kCannotCompleteMessage = "Only an open track can be completed";

// Milliseconds of each frame the game gives the planner.
inline constexpr double kPlannerFrameBudget = 4.0;

enum class PlannerState { Idle, Searching, Ready, Failed };

struct PlannerLimits {
    int32_t maxPieces = 100000;  // pieces tried before the search gives up
    int32_t maxClosings = 6;    // closings built and ridden before it gives up
};

class CircuitPlanner {
public:
    explicit CircuitPlanner(TrackEditor& editor, PlannerLimits limits = {});
    ~CircuitPlanner();
    CircuitPlanner(const CircuitPlanner&) = delete;
    CircuitPlanner& operator=(const CircuitPlanner&) = delete;

    // Starts a search from the track as it stands; false (with the reason
    // as the message) when there is nothing to complete.
    bool start();
    // Works for about the budget; true while there is more to do.
    bool work(double budgetMilliseconds);
    // Works until the search has ended.
    void finish();
    // The offered blocks become the track, as one change; false when none
    // is offered.
    bool accept();
    // Drops what was planned: the track is as it was before the start.
    void cancel();

    PlannerState state() const { return state_; }
    // Searching or offering blocks: the track must not be edited meanwhile.
    bool busy() const { return state_ == PlannerState::Searching || state_ == PlannerState::Ready; }
    // 0 at the start, 1 when it ended.
    float progress() const;
    const std::string& message() const { return message_; }
    // The blocks offered (or being built to be offered).
    int32_t plannedBlocks() const;
    int64_t piecesTried() const { return piecesTried_; }
    int32_t closingsTried() const { return closingsTried_; }
    // Time spent working, over all slices.
    double workMilliseconds() const { return workMilliseconds_; }

private:
    // How a planned piece is put after the track.
    enum class Via : uint8_t {
        Append,    // appended as a candidate (and stepped to by Increase / Decrease)
        ChainOff,  // its chain counterpart appended, then Toggle chain
    };
    struct PieceFacts {
        const CataloguePiece* piece = nullptr;
        const CataloguePiece* liftCounterpart = nullptr;  // the same shape with the chain
        float entrySlope = 0.0f, exitSlope = 0.0f;        // degrees, snapped
        int32_t entryBank = kBankNone, exitBank = kBankNone;
        bool chain = false;
        bool closing = false;
        bool drop = false;
        float length = 0.0f;  // metres along the path
        float rise = 0.0f;    // metres up from entry to exit
        float run = 0.0f;     // metres over the ground from entry to exit
        bool turns = false;
        bool banked = false;
        float weight = 1.0f;  // cost per metre
    };
    struct Node {
        int32_t parent = -1;
        int32_t facts = -1;  // the piece placed; -1: the track's end
        Via via = Via::Append;
        Placement at;
        TrackEnd end;
        float cost = 0.0f;
        float estimate = 0.0f;
        float speedSquared = 0.0f;  // (m/s)^2 the train reckons to have at the end
        int32_t depth = 0;
        bool dead = false;
    };
    struct Open {
        float priority;
        int32_t node;
        bool operator>(const Open& other) const { return priority > other.priority; }
    };

    void collectPieces();
    void restartSearch();
    void searchSome();
    bool checkNode(int32_t index);
    void expand(int32_t index);
    float estimateFrom(const TrackEnd& end, float slope) const;
    void buildVerticalTable();
    float verticalRun(float slope, float above) const;
    static int32_t slopeIndex(float slope);
    static int32_t heightCell(float above);
    static constexpr int32_t kSlopeSteps = 9;       // -90 .. 90 degrees by 22.5
    static constexpr float kHeightCell = 0.05f;     // m
    static constexpr int32_t kHeightCells = 4001;   // -100 .. 100 m
    static constexpr float kUnreachableRun = 1e4f;  // m
    uint64_t keyOf(int32_t index) const;
    const CataloguePiece& referenceOf(int32_t index) const;
    float exitSlopeOf(int32_t index) const;
    int32_t exitBankOf(int32_t index) const;
    bool chainOf(int32_t index) const;
    bool fitsSomeForm(const CataloguePiece& reference, const CataloguePiece& piece, const TrackEnd& after,
                      bool afterTrack) const;
    bool clearOfPlanned(int32_t index);
    std::vector<glm::vec3> placedPoints(const Node& node) const;

    // Building a found closing through the commands.
    void beginBuilding(int32_t goal);
    void buildSome();
    enum class Step { Done, More, Failed };
    // The next command for the block planned at node.
    Step buildStep(const Node& node);
    bool appendCandidateOf(const CataloguePiece& target);
    static constexpr int32_t kMostCommandsPerBlock = 10;
    void buildingFailed();
    void viewOffered();
    void backToTheTrack();
    void fail(const char* message);

    TrackEditor& editor_;
    PlannerLimits limits_;
    PlannerState state_ = PlannerState::Idle;
    std::string message_;

    TrackSnapshot before_;
    std::vector<int32_t> variantsBefore_;
    std::unique_ptr<FitTest> fit_;
    const TrackBlock* station_ = nullptr;
    const CataloguePiece* rootReference_ = nullptr;
    bool rootChain_ = false;
    glm::vec3 stationStart_{0.0f};
    glm::vec3 goalPoint_{0.0f};
    float turnRadius_ = 20.0f;  // m, of the tightest curve
    float rootEstimate_ = 1.0f;
    float bestEstimate_ = 1.0f;

    std::vector<PieceFacts> pieces_;
    std::vector<float> verticalRuns_;  // by slope, then height cell
    std::vector<Node> nodes_;
    std::vector<std::vector<glm::vec3>> points_;  // per checked node
    std::priority_queue<Open, std::vector<Open>, std::greater<Open>> open_;
    std::unordered_map<uint64_t, float> closed_;

    std::vector<int32_t> plan_;  // node indices from the first planned piece to the closing
    size_t built_ = 0;
    int32_t commands_ = 0;  // run for the block being built
    std::chrono::steady_clock::duration longestCommand_{};
    bool building_ = false;
    // The second search, after every way was too slow somewhere, only
    // tells the two messages apart.
    bool ignoreSpeed_ = false;
    bool tooSlowSomewhere_ = false;

    int64_t piecesTried_ = 0;
    int32_t closingsTried_ = 0;
    double workMilliseconds_ = 0.0;
};

}  // namespace zr
