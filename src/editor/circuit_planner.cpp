// The circuit planner's search, and building what it found through the
// build commands.
#include "editor/circuit_planner.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace zr {
namespace {

using Clock = std::chrono::steady_clock;

// Metres before the station's start that the search heads for: the middle
// of the closing piece's window.
constexpr float kGoalBehindStation = 11.0f;
// Metres of that window to either side of the goal, free in the estimate.
constexpr float kGoalSlack = 7.0f;
// How much more the estimate of the way left counts than the way so far:
// above 1 the search finds a good closing sooner instead of the best one.
constexpr float kEstimateWeight = 3.0f;
// Metres planned pieces keep between their centre lines (over the ground,
// on the wooden sets, whose lattices stand on it).
constexpr float kPlannedClearance = 4.0f;
// Pieces in one closing at most.
constexpr int32_t kMaxDepth = 80;
// Extra cost per metre: a curve, a slope, a chain, a bank, and going away
// from the station's height.
constexpr float kCurveCost = 0.1f;
constexpr float kSlopeCost = 0.1f;
constexpr float kChainCost = 1.5f;
constexpr float kBankCost = 0.1f;
// Extra cost per metre of a curve without a bank for each g the riders are
// pushed sideways: fast curves bank.
constexpr float kLateralCost = 0.15f;
constexpr float kAwayCost = 2.0f;
// Extra cost per metre run away from the station's height: the search
// then settles the height first (a train that drops early runs faster).
constexpr float kHeightDebtCost = 0.5f;

// The ride's rules as the search reckons with them, in speed squared per
// metre: level track loses more than slopes (the level loss), falling
// gains and rising costs by the height (the downhill and uphill gains).
constexpr float kLevelLossPerMetre = 2.0f * (kLevelLoss + kRollingFriction) / kSimulationStep;
constexpr float kSlopeLossPerMetre = 2.0f * kRollingFriction / kSimulationStep;
constexpr float kFallGain = 2.0f * kDownhillGain / kSimulationStep;
constexpr float kRiseCost = 2.0f * kUphillGain / kSimulationStep;
// Speed the search keeps above the stall, m/s.
constexpr float kSpeedMargin = 0.5f;

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

const CataloguePiece* parentOf(const CataloguePiece* piece) {
    return piece && piece->parent ? piece->parent : piece;
}

const CataloguePiece* familyHeadOf(const CataloguePiece* piece) {
    piece = parentOf(piece);
    while (piece && piece->previousVariant) piece = piece->previousVariant;
    return piece;
}

float wrapTurn(float radians) {
    constexpr float kTurn = 2.0f * glm::pi<float>();
    radians = std::fmod(radians, kTurn);
    return radians < 0.0f ? radians + kTurn : radians;
}

// The length of the shortest way of turns of the given radius and
// straights from a point and heading to another: the four ways that turn,
// go straight and turn (the ways of three turns are longer wherever
// the search needs an estimate). Headings grow from +Z towards +X.
float turnsAndStraightLength(glm::vec2 from, float fromHeading, glm::vec2 to, float toHeading, float radius) {
    // In a plane where x is along +Z and y along +X, headings turn the
    // usual way round.
    const glm::vec2 d = (glm::vec2(to.y, to.x) - glm::vec2(from.y, from.x)) / radius;
    const float distance = glm::length(d);
    const float theta = std::atan2(d.y, d.x);
    const float a = wrapTurn(fromHeading - theta);
    const float b = wrapTurn(toHeading - theta);
    const float sa = std::sin(a), sb = std::sin(b), ca = std::cos(a), cb = std::cos(b);
    const float cab = std::cos(a - b);
    float best = std::numeric_limits<float>::max();
    // Left, straight, left.
    if (const float p2 = 2.0f + distance * distance - 2.0f * cab + 2.0f * distance * (sa - sb); p2 >= 0.0f) {
        const float turn = std::atan2(cb - ca, distance + sa - sb);
        best = std::min(best, wrapTurn(turn - a) + std::sqrt(p2) + wrapTurn(b - turn));
    }
    // Right, straight, right.
    if (const float p2 = 2.0f + distance * distance - 2.0f * cab + 2.0f * distance * (sb - sa); p2 >= 0.0f) {
        const float turn = std::atan2(ca - cb, distance - sa + sb);
        best = std::min(best, wrapTurn(a - turn) + std::sqrt(p2) + wrapTurn(turn - b));
    }
    // Left, straight, right.
    if (const float p2 = -2.0f + distance * distance + 2.0f * cab + 2.0f * distance * (sa + sb); p2 >= 0.0f) {
        const float p = std::sqrt(p2);
        const float turn = std::atan2(-ca - cb, distance + sa + sb) - std::atan2(-2.0f, p);
        best = std::min(best, wrapTurn(turn - a) + p + wrapTurn(turn - b));
    }
    // Right, straight, left.
    if (const float p2 = -2.0f + distance * distance + 2.0f * cab - 2.0f * distance * (sa + sb); p2 >= 0.0f) {
        const float p = std::sqrt(p2);
        const float turn = std::atan2(ca + cb, distance - sa - sb) - std::atan2(2.0f, p);
        best = std::min(best, wrapTurn(a - turn) + p + wrapTurn(b - turn));
    }
    return best * radius;
}

glm::vec3 step(const CataloguePiece& piece, size_t from) {
    return framePosition(piece.pathFrames[from + 1]) - framePosition(piece.pathFrames[from]);
}

}  // namespace

CircuitPlanner::CircuitPlanner(TrackEditor& editor, PlannerLimits limits) : editor_(editor), limits_(limits) {}

// The owner cancels or accepts before the editor goes; nothing here touches
// it.
CircuitPlanner::~CircuitPlanner() = default;

// --- starting, ending ---

bool CircuitPlanner::start() {
    if (busy()) return false;
    state_ = PlannerState::Idle;
    message_.clear();
    piecesTried_ = 0;
    closingsTried_ = 0;
    workMilliseconds_ = 0.0;
    const Coaster& coaster = editor_.coaster();
    if (!coaster.lastBlock || coaster.trackState != kTrackBuilding || editor_.testRunInProgress()) {
        state_ = PlannerState::Failed;
        message_ = kCannotCompleteMessage;
        return false;
    }
    station_ = coaster.firstBlock();
    rootReference_ = editor_.pieceOf(*coaster.lastBlock);
    if (!rootReference_ || rootReference_->pathFrameCount() < 2 || coaster.lastBlock->pathFrameCount() < 2) {
        state_ = PlannerState::Failed;
        message_ = kNoWayBackMessage;
        return false;
    }
    // A train that stalls on the track as it stands never gets back.
    if (const Prediction* prediction = editor_.prediction();
        prediction && prediction->outcome == RideOutcome::TooSlow) {
        state_ = PlannerState::Failed;
        message_ = kTooSlowMessage;
        return false;
    }
    rootChain_ = coaster.lastBlock->chain != 0;
    ignoreSpeed_ = false;
    tooSlowSomewhere_ = false;
    before_ = editor_.snapshot();
    variantsBefore_ = editor_.catalogue().currentVariants();
    editor_.beginLongChange();
    collectPieces();
    stationStart_ = startOf(*station_);
    const float heading = glm::radians(station_->blockHeading);
    goalPoint_ = stationStart_ - kGoalBehindStation * glm::vec3(std::sin(heading), 0.0f, std::cos(heading));
    buildVerticalTable();
    state_ = PlannerState::Searching;
    restartSearch();
    return true;
}

void CircuitPlanner::collectPieces() {
    pieces_.clear();
    turnRadius_ = 1000.0f;
    editor_.catalogue().pieces.forEach([&](const CataloguePiece* piece) {
        const std::string& name = piece->name;
        if (piece->pathFrameCount() < 2 || contains(name, "station")) return;
        // Of the features only the crest and the drop: the way off a lift.
        if (piece->featureMark && !contains(name, "hilltop") && !contains(name, "drop")) return;
        PieceFacts f;
        f.piece = piece;
        const size_t last = piece->pathFrames.size() - 2;
        f.entrySlope = slopeOf(step(*piece, 0));
        f.exitSlope = slopeOf(step(*piece, last));
        // Gentle slopes only: nothing steeper than 45 degrees.
        if (std::max(std::fabs(f.entrySlope), std::fabs(f.exitSlope)) > 45.0f) return;
        f.entryBank = piece->entryBank;
        f.exitBank = piece->exitBank;
        f.chain = piece->chain != 0;
        f.closing = contains(name, "final1");
        f.drop = contains(name, "drop");
        for (size_t k = 0; k + 1 < piece->pathFrames.size(); ++k) f.length += glm::length(step(*piece, k));
        const glm::vec3 across = framePosition(piece->pathFrames.back()) - framePosition(piece->pathFrames.front());
        f.rise = across.y;
        f.run = std::sqrt(across.x * across.x + across.z * across.z);
        if (!f.chain && !f.closing)
            f.liftCounterpart = editor_.catalogue().findPieceByName(toggledChainName(name, false));
        const float turn = headingOf(step(*piece, last)) - headingOf(step(*piece, 0));
        f.turns = std::fabs(turn) > 1.0f;
        f.banked = f.entryBank != kBankNone || f.exitBank != kBankNone;
        // Banks lean into curves: none from one side to the other, and
        // none begun on a straight.
        if (f.entryBank != kBankNone && f.exitBank != kBankNone && f.entryBank != f.exitBank) return;
        if (f.entryBank == kBankNone && f.exitBank != kBankNone && !f.turns) return;
        f.weight = 1.0f + (f.turns ? kCurveCost : 0.0f) +
                   (f.entrySlope != 0.0f || f.exitSlope != 0.0f ? kSlopeCost : 0.0f) + (f.chain ? kChainCost : 0.0f) +
                   (f.banked ? kBankCost : 0.0f);
        // The tightest turn: a curve's sideways shift over its turn.
        if (f.turns && f.entryBank == kBankNone) {
            const float sideways = std::fabs(across.x) / (1.0f - std::cos(glm::radians(std::fabs(turn))));
            turnRadius_ = std::min(turnRadius_, sideways);
        }
        pieces_.push_back(f);
    });
    // A little tighter than the pieces turn, so the estimate stays short.
    turnRadius_ = std::clamp(turnRadius_ * 0.9f, 1.0f, 100.0f);
}

void CircuitPlanner::restartSearch() {
    nodes_.clear();
    points_.clear();
    closed_.clear();
    open_ = {};
    plan_.clear();
    built_ = 0;
    building_ = false;
    fit_ = std::make_unique<FitTest>(editor_.coaster(), editor_.world(), editor_.blockSet(), false);
    const TrackBlock& last = *editor_.coaster().lastBlock;
    Node root;
    root.at = Placement{last.blockPosition(), last.blockHeading};
    root.end = endOf(last);
    root.estimate = estimateFrom(root.end, slopeOf(root.end.direction));
    const Prediction* prediction = editor_.prediction();
    const float speed =
        prediction && prediction->outcome == RideOutcome::EndOfTrack ? prediction->endSpeed : kChainSpeed;
    root.speedSquared = speed * speed;
    rootEstimate_ = bestEstimate_ = std::max(root.estimate, 1.0f);
    nodes_.push_back(root);
    points_.emplace_back();
    open_.push({0.0f, 0});
}

bool CircuitPlanner::accept() {
    if (state_ != PlannerState::Ready) return false;
    editor_.coaster().blocks.forEach([](TrackBlock* block) { block->setSeeThrough(false); });
    editor_.endLongChange(true);
    state_ = PlannerState::Idle;
    message_.clear();
    return true;
}

void CircuitPlanner::cancel() {
    if (!busy()) {
        if (state_ == PlannerState::Failed) state_ = PlannerState::Idle;
        message_.clear();
        return;
    }
    backToTheTrack();
    editor_.endLongChange(false);
    state_ = PlannerState::Idle;
    message_.clear();
}

void CircuitPlanner::fail(const char* message) {
    backToTheTrack();
    editor_.endLongChange(false);
    state_ = PlannerState::Failed;
    message_ = message;
    open_ = {};
}

void CircuitPlanner::backToTheTrack() {
    commands_ = 0;
    if (!editor_.snapshot().sameTrack(before_)) editor_.restore(before_);
    editor_.catalogue().restoreCurrentVariants(variantsBefore_);
    building_ = false;
    built_ = 0;
    // The last block's collision parts are looked up again.
    fit_ = std::make_unique<FitTest>(editor_.coaster(), editor_.world(), editor_.blockSet(), false);
}

// --- the slices ---

bool CircuitPlanner::work(double budgetMilliseconds) {
    if (state_ != PlannerState::Searching) return false;
    const Clock::time_point begin = Clock::now();
    const Clock::time_point deadline = begin + std::chrono::duration_cast<Clock::duration>(
                                                   std::chrono::duration<double, std::milli>(budgetMilliseconds));
    // A command of the building takes a click's time: another one starts
    // only while the longest so far still fits in the budget.
    while (state_ == PlannerState::Searching) {
        const Clock::time_point now = Clock::now();
        if (now >= deadline || (building_ && now + longestCommand_ >= deadline)) break;
        if (building_) {
            buildSome();
            longestCommand_ = std::max(longestCommand_, Clock::now() - now);
        } else {
            searchSome();
        }
    }
    workMilliseconds_ += std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    return state_ == PlannerState::Searching;
}

void CircuitPlanner::finish() {
    while (work(1000.0)) {
    }
}

float CircuitPlanner::progress() const {
    switch (state_) {
        case PlannerState::Idle: return 0.0f;
        case PlannerState::Ready:
        case PlannerState::Failed: return 1.0f;
        case PlannerState::Searching: break;
    }
    if (building_ && !plan_.empty()) return 0.8f + 0.2f * static_cast<float>(built_) / static_cast<float>(plan_.size());
    const float closer = 1.0f - bestEstimate_ / rootEstimate_;
    const float spent = static_cast<float>(piecesTried_) / static_cast<float>(std::max(limits_.maxPieces, 1));
    return 0.8f * std::clamp(std::max(closer, spent), 0.0f, 1.0f);
}

int32_t CircuitPlanner::plannedBlocks() const {
    if (!building_ && state_ != PlannerState::Ready) return 0;
    return editor_.coaster().blocks.count - static_cast<int32_t>(before_.blocks.size());
}

// --- the search ---

const CataloguePiece& CircuitPlanner::referenceOf(int32_t index) const {
    const Node& node = nodes_[static_cast<size_t>(index)];
    return node.facts < 0 ? *rootReference_ : *pieces_[static_cast<size_t>(node.facts)].piece;
}

float CircuitPlanner::exitSlopeOf(int32_t index) const {
    const Node& node = nodes_[static_cast<size_t>(index)];
    return node.facts < 0 ? slopeOf(node.end.direction) : pieces_[static_cast<size_t>(node.facts)].exitSlope;
}

int32_t CircuitPlanner::exitBankOf(int32_t index) const {
    const Node& node = nodes_[static_cast<size_t>(index)];
    return node.facts < 0 ? editor_.coaster().lastBlock->exitBank : pieces_[static_cast<size_t>(node.facts)].exitBank;
}

bool CircuitPlanner::chainOf(int32_t index) const {
    const Node& node = nodes_[static_cast<size_t>(index)];
    return node.facts < 0 ? rootChain_ : pieces_[static_cast<size_t>(node.facts)].chain;
}

// The vertical run table: for every slope and height above the station,
// the shortest run of straight pieces (up and down) that ends level at the
// station's height, found backwards from there.
void CircuitPlanner::buildVerticalTable() {
    verticalRuns_.assign(kSlopeSteps * kHeightCells, kUnreachableRun);
    using Entry = std::pair<float, int32_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
    const int32_t level = slopeIndex(0.0f);
    for (int32_t cell = heightCell(-kClosingHeight + kHeightCell); cell <= heightCell(kClosingHeight - kHeightCell);
         ++cell) {
        verticalRuns_[static_cast<size_t>(level * kHeightCells + cell)] = 0.0f;
        queue.push({0.0f, level * kHeightCells + cell});
    }
    while (!queue.empty()) {
        const auto [run, state] = queue.top();
        queue.pop();
        if (run > verticalRuns_[static_cast<size_t>(state)]) continue;
        const int32_t exitSlope = state / kHeightCells;
        const int32_t cell = state % kHeightCells;
        for (const PieceFacts& f : pieces_) {
            if (f.closing || f.turns || slopeIndex(f.exitSlope) != exitSlope) continue;
            // Before the piece the track stood its rise lower.
            const int32_t from = cell - static_cast<int32_t>(std::lround(f.rise / kHeightCell));
            if (from < 0 || from >= kHeightCells) continue;
            const int32_t before = slopeIndex(f.entrySlope) * kHeightCells + from;
            const float total = run + f.run;
            if (total < verticalRuns_[static_cast<size_t>(before)]) {
                verticalRuns_[static_cast<size_t>(before)] = total;
                queue.push({total, before});
            }
        }
    }
}

int32_t CircuitPlanner::slopeIndex(float slope) {
    return std::clamp(static_cast<int32_t>(std::lround(slope / 22.5f)) + kSlopeSteps / 2, 0, kSlopeSteps - 1);
}

int32_t CircuitPlanner::heightCell(float above) {
    return static_cast<int32_t>(std::lround(above / kHeightCell)) + kHeightCells / 2;
}

float CircuitPlanner::verticalRun(float slope, float above) const {
    const int32_t cell = heightCell(above);
    if (cell < 0 || cell >= kHeightCells) return kUnreachableRun;
    return verticalRuns_[static_cast<size_t>(slopeIndex(slope) * kHeightCells + cell)];
}

float CircuitPlanner::estimateFrom(const TrackEnd& end, float slope) const {
    const float way = turnsAndStraightLength(
        glm::vec2(end.position.x, end.position.z), glm::radians(headingOf(end.direction)),
        glm::vec2(goalPoint_.x, goalPoint_.z), glm::radians(station_->blockHeading), turnRadius_);
    const float flat = std::max(0.0f, way - kGoalSlack);
    return std::max(flat, verticalRun(slope, end.position.y - stationStart_.y));
}

uint64_t CircuitPlanner::keyOf(int32_t index) const {
    auto cell = [](float v, float size, int bits) {
        return static_cast<uint64_t>(std::lround(v / size)) & ((uint64_t{1} << bits) - 1);
    };
    const Node& node = nodes_[static_cast<size_t>(index)];
    const bool closing = node.facts >= 0 && pieces_[static_cast<size_t>(node.facts)].closing;
    uint64_t key = cell(node.end.position.x, 1.0f, 19);
    key = (key << 19) | cell(node.end.position.z, 1.0f, 19);
    key = (key << 13) | cell(node.end.position.y, 0.5f, 13);
    key = (key << 4) | cell(headingOf(node.end.direction), 22.5f, 4);
    key = (key << 3) | cell(exitSlopeOf(index), 22.5f, 3);
    key = (key << 2) | static_cast<uint64_t>(exitBankOf(index) & 3);
    key = (key << 1) | (chainOf(index) ? 1u : 0u);
    return (key << 1) | (closing ? 1u : 0u);
}

bool CircuitPlanner::fitsSomeForm(const CataloguePiece& reference, const CataloguePiece& piece, const TrackEnd& after,
                                  bool afterTrack) const {
    // Each form stands where its own rail meets the track's end (taller
    // supports, lower origin).
    auto fits = [&](const CataloguePiece& form) {
        return fit_->fitsAt(reference, form, placementAt(after, station_->blockHeading, form), afterTrack);
    };
    if (fits(piece)) return true;
    for (const SceneObject* sub = piece.subPieces.newest; sub; sub = sub->older) {
        if (fits(*static_cast<const CataloguePiece*>(sub))) return true;
    }
    return false;
}

std::vector<glm::vec3> CircuitPlanner::placedPoints(const Node& node) const {
    const CataloguePiece& piece = *pieces_[static_cast<size_t>(node.facts)].piece;
    const glm::mat4 turn = glm::rotate(glm::mat4(1.0f), glm::radians(node.at.heading), glm::vec3(0.0f, 1.0f, 0.0f));
    std::vector<glm::vec3> points;
    points.reserve(piece.pathFrames.size());
    for (const PathFrame& frame : piece.pathFrames) {
        points.push_back(glm::vec3(turn * glm::vec4(framePosition(frame), 1.0f)) + node.at.offset);
    }
    return points;
}

bool CircuitPlanner::clearOfPlanned(int32_t index) {
    const bool wooden = editor_.blockSet() == 0 || editor_.blockSet() == 3;
    std::vector<glm::vec3> points = placedPoints(nodes_[static_cast<size_t>(index)]);
    const float limit = kPlannedClearance * kPlannedClearance;
    const int32_t parent = nodes_[static_cast<size_t>(index)].parent;
    for (int32_t a = parent >= 0 ? nodes_[static_cast<size_t>(parent)].parent : -1; a > 0;
         a = nodes_[static_cast<size_t>(a)].parent) {
        for (const glm::vec3& q : points_[static_cast<size_t>(a)]) {
            for (const glm::vec3& p : points) {
                glm::vec3 d = p - q;
                if (wooden) d.y = 0.0f;
                if (glm::dot(d, d) < limit) return false;
            }
        }
    }
    points_[static_cast<size_t>(index)] = std::move(points);
    return true;
}

bool CircuitPlanner::checkNode(int32_t index) {
    const Node& node = nodes_[static_cast<size_t>(index)];
    if (node.facts < 0) return true;
    const PieceFacts& f = pieces_[static_cast<size_t>(node.facts)];
    const CataloguePiece& placed = node.via == Via::ChainOff ? *f.liftCounterpart : *f.piece;
    const TrackEnd& after = nodes_[static_cast<size_t>(node.parent)].end;
    if (!fitsSomeForm(referenceOf(node.parent), placed, after, node.parent == 0)) return false;
    return f.closing || clearOfPlanned(index);
}

void CircuitPlanner::expand(int32_t index) {
    const Node node = nodes_[static_cast<size_t>(index)];
    if (node.depth >= kMaxDepth) return;
    const float slope = exitSlopeOf(index);
    const int32_t bank = exitBankOf(index);
    const bool chain = chainOf(index);
    const float above = node.end.position.y - stationStart_.y;
    for (size_t i = 0; i < pieces_.size(); ++i) {
        const PieceFacts& f = pieces_[i];
        if (f.entrySlope != slope || f.entryBank != bank) continue;
        Via via = Via::Append;
        if (!f.closing && f.chain != chain) {
            if (chain && f.drop) {
                // The drop follows the crest.
            } else if (chain && f.liftCounterpart) {
                via = Via::ChainOff;
            } else {
                continue;  // no chain is put on: the return coasts
            }
        }
        Node child;
        child.parent = index;
        child.facts = static_cast<int32_t>(i);
        child.via = via;
        child.at = placementAt(node.end, station_->blockHeading, *f.piece);
        child.end = endAt(*f.piece, child.at);
        const float rise = child.end.position.y - node.end.position.y;
        const bool away = (above > kClosingHeight && rise > 0.05f) || (above < -kClosingHeight && rise < -0.05f);
        const bool inDebt = std::fabs(child.end.position.y - stationStart_.y) > kClosingHeight;
        const float sideways = f.turns && !f.banked ? node.speedSquared / (turnRadius_ * kGravity) : 0.0f;
        child.cost = node.cost + f.length * (f.weight + (away ? kAwayCost : 0.0f) + (inDebt ? kHeightDebtCost : 0.0f) +
                                             kLateralCost * sideways);
        child.estimate = f.closing ? 0.0f : estimateFrom(child.end, f.exitSlope);
        child.depth = node.depth + 1;
        // How fast the train is at the child's end: a chain pulls it at the
        // chain's speed, off it the height and the metres decide.
        if (f.chain) {
            child.speedSquared = kChainSpeed * kChainSpeed;
        } else {
            const bool level = f.entrySlope == 0.0f && f.exitSlope == 0.0f;
            child.speedSquared = node.speedSquared - f.length * (level ? kLevelLossPerMetre : kSlopeLossPerMetre) -
                                 (f.rise > 0.0f ? kRiseCost * f.rise : kFallGain * f.rise);
        }
        if (!f.closing && !ignoreSpeed_ &&
            child.speedSquared < (kStartSpeed + kSpeedMargin) * (kStartSpeed + kSpeedMargin)) {
            tooSlowSomewhere_ = true;
            continue;
        }
        nodes_.push_back(child);
        const uint64_t key = keyOf(static_cast<int32_t>(nodes_.size() - 1));
        const auto seen = closed_.find(key);
        if (seen != closed_.end() && seen->second <= child.cost) {
            nodes_.pop_back();
            continue;
        }
        closed_[key] = child.cost;
        points_.emplace_back();
        const int32_t childIndex = static_cast<int32_t>(nodes_.size() - 1);
        open_.push({child.cost + kEstimateWeight * child.estimate, childIndex});
    }
}

void CircuitPlanner::searchSome() {
    const Clock::time_point deadline = Clock::now() + std::chrono::microseconds(500);
    while (!open_.empty()) {
        const int32_t index = open_.top().node;
        open_.pop();
        bool dead = false;
        for (int32_t a = index; a > 0 && !dead; a = nodes_[static_cast<size_t>(a)].parent) {
            dead = nodes_[static_cast<size_t>(a)].dead;
        }
        const Node& node = nodes_[static_cast<size_t>(index)];
        const auto best = closed_.find(keyOf(index));
        if (dead || (index > 0 && best != closed_.end() && best->second < node.cost)) continue;
        ++piecesTried_;
        if (!checkNode(index)) continue;
        bestEstimate_ = std::min(bestEstimate_, node.estimate);
        if (node.facts >= 0 && pieces_[static_cast<size_t>(node.facts)].closing) {
            // A way round that the train is too slow for.
            if (ignoreSpeed_) {
                fail(kTooSlowMessage);
            } else {
                beginBuilding(index);
            }
            return;
        }
        expand(index);
        if (piecesTried_ >= limits_.maxPieces) {
            fail(kNoWayBackMessage);
            return;
        }
        if (Clock::now() >= deadline) return;
    }
    // Every way was too slow somewhere: is there a way at all?
    if (tooSlowSomewhere_ && !ignoreSpeed_) {
        ignoreSpeed_ = true;
        restartSearch();
        return;
    }
    fail(kNoWayBackMessage);
}

// --- building a closing ---

void CircuitPlanner::beginBuilding(int32_t goal) {
    plan_.clear();
    commands_ = 0;
    for (int32_t a = goal; a > 0; a = nodes_[static_cast<size_t>(a)].parent) plan_.push_back(a);
    std::reverse(plan_.begin(), plan_.end());
    built_ = 0;
    building_ = true;
    ++closingsTried_;
}

void CircuitPlanner::buildSome() {
    const Clock::time_point deadline = Clock::now() + std::chrono::microseconds(500);
    while (built_ < plan_.size()) {
        // One command at a time: an append, an Increase or Decrease, a
        // Toggle chain (each a click's work, a few milliseconds at most).
        switch (buildStep(nodes_[static_cast<size_t>(plan_[built_])])) {
            case Step::Failed: buildingFailed(); return;
            case Step::More: break;
            case Step::Done:
                editor_.coaster().lastBlock->setSeeThrough(true);
                ++built_;
                commands_ = 0;
                break;
        }
        // The ghost train's run gets a slice of its own.
        if (Clock::now() >= deadline) return;
    }
    // Built and closed: the ghost train must make it round.
    const Prediction* prediction = editor_.prediction();
    if (!prediction || prediction->outcome == RideOutcome::Lap) {
        building_ = false;
        state_ = PlannerState::Ready;
        open_ = {};
        viewOffered();
        return;
    }
    nodes_[static_cast<size_t>(plan_.back())].dead = true;
    backToTheTrack();
    if (closingsTried_ >= limits_.maxClosings) fail(kTooSlowMessage);
}

// The view stands back from the middle of the offered blocks far enough
// to see them all.
void CircuitPlanner::viewOffered() {
    std::vector<const TrackBlock*> offered;
    size_t k = 0;
    editor_.coaster().blocks.forEach([&](const TrackBlock* block) {
        if (k++ >= before_.blocks.size()) offered.push_back(block);
    });
    if (offered.empty()) return;
    const TrackBlock& middle = *offered[offered.size() / 2];
    float reach = 0.0f;
    for (const TrackBlock* block : offered) {
        reach = std::max(reach, glm::length(block->blockPosition() - middle.blockPosition()));
    }
    editor_.viewBlock(middle, glm::vec3(0.7f * reach + 10.0f, 1.4f * reach + 15.0f, 0.7f * reach + 10.0f));
}

void CircuitPlanner::buildingFailed() {
    // What the model allowed, the commands did not: that piece's way is
    // closed, the search goes on.
    nodes_[static_cast<size_t>(plan_[built_])].dead = true;
    backToTheTrack();
    if (closingsTried_ >= limits_.maxClosings) fail(kNoWayBackMessage);
}

CircuitPlanner::Step CircuitPlanner::buildStep(const Node& node) {
    const PieceFacts& f = pieces_[static_cast<size_t>(node.facts)];
    Coaster& coaster = editor_.coaster();
    if (f.closing) {
        editor_.perFrameRule();
        if (!editor_.buttonUsable(kBuildStraight) || !editor_.catalogue().findCandidateContaining("final1")) {
            return Step::Failed;
        }
        editor_.straight();
        return coaster.trackState == kTrackComplete ? Step::Done : Step::Failed;
    }
    // Its chain counterpart first where Toggle chain takes the chain off.
    const CataloguePiece& first = node.via == Via::ChainOff ? *f.liftCounterpart : *f.piece;
    if (commands_++ == 0) return appendCandidateOf(first) ? Step::More : Step::Failed;
    if (commands_ > kMostCommandsPerBlock) return Step::Failed;
    const CataloguePiece* now = parentOf(editor_.pieceOf(*coaster.lastBlock));
    if (!now) return Step::Failed;
    if (now != &first && now != f.piece) {
        // Increase and Decrease step through the family, as far as their
        // buttons are enabled.
        bool ahead = false;
        for (const CataloguePiece* p = now->nextVariant; p && !ahead; p = p->nextVariant) ahead = p == &first;
        const bool falling = contains(now->name, "hillD");
        const BuildButton button = ahead == falling ? kBuildIncrease : kBuildDecrease;
        editor_.refreshBuildButtons();
        if (!editor_.buttonUsable(button)) return Step::Failed;
        if (button == kBuildIncrease) {
            editor_.increase();
        } else {
            editor_.decrease();
        }
        return Step::More;
    }
    if (now == &first && node.via == Via::ChainOff) {
        editor_.refreshBuildButtons();
        if (!editor_.buttonUsable(kBuildToggleChain)) return Step::Failed;
        editor_.toggleChain();
        return Step::More;
    }
    const TrackBlock& last = *coaster.lastBlock;
    const bool asPlanned = now == f.piece && glm::length(endOf(last).position - node.end.position) < 0.01f &&
                           last.blockHeading == node.at.heading;
    return asPlanned ? Step::Done : Step::Failed;
}

bool CircuitPlanner::appendCandidateOf(const CataloguePiece& target) {
    // The piece itself (or a taller form of it) if the candidates hold it,
    // else the member of its family they offer.
    const bool family = target.nextVariant || target.previousVariant;
    CataloguePiece* exact = nullptr;
    CataloguePiece* member = nullptr;
    for (CataloguePiece* candidate : editor_.catalogue().candidates) {
        if (!candidate) break;
        if (parentOf(candidate) == &target) {
            exact = candidate;
            break;
        }
        if (family && !member && familyHeadOf(candidate) == familyHeadOf(&target)) member = candidate;
    }
    CataloguePiece* chosen = exact ? exact : member;
    if (!chosen) return false;
    editor_.appendBlock(*chosen, true);
    return true;
}

}  // namespace zr
