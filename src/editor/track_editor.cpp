// Editing operations, build commands and the build buttons' rules.
#include "editor/track_editor.h"

#include "track/candidates.h"
#include "track/fit_test.h"
#include "track/track_geometry.h"

#include <chrono>
#include <cstring>

namespace zr {
namespace {

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// Only the first two characters are checked; bankedName reads characters 2 and 3 as the exit code.
// For example, "BNBLstraight-d1.dff" passes.
bool hasBankCode(const std::string& file) {
    return file.size() >= 4 && file[0] == 'B' && (file[1] == 'N' || file[1] == 'L' || file[1] == 'R');
}

// The steady hill of a slope code letter ('d', level, has none).
const char* steadyHillOfSlope(char letter) {
    // Letters before 'd' give a falling hill and letters after it a rising one, mirrored around
    // 'd': 'c' and 'e' both give the b-b hill.
    switch (letter) {
        case 'a': return "hillDd-d";
        case 'b': return "hillDc-c";
        case 'c': return "hillDb-b";
        case 'e': return "hillUb-b";
        case 'f': return "hillUc-c";
        case 'g': return "hillUd-d";
        default: return "";
    }
}

// "hill" + U or D + entry letter + '-' + exit letter, at position i.
bool isHillShapeAt(const std::string& file, size_t i) {
    // Matches eight characters such as "hillUb-c", with entry and exit letters limited to a to d;
    // in "lifthillUb-c2.dff" it matches at i = 4.
    return i + 8 <= file.size() && file.compare(i, 4, "hill") == 0 && (file[i + 4] == 'U' || file[i + 4] == 'D') &&
           file[i + 5] >= 'a' && file[i + 5] <= 'd' && file[i + 6] == '-' && file[i + 7] >= 'a' && file[i + 7] <= 'd';
}

// The variant reset of appending: the family that new block's shape
// continues into starts from its usual member again.
const char* variantResetFor(const std::string& name) {
    if (contains(name, "hill")) return contains(name, "lift") ? "liftstraight-d1.dff" : "straight-d1.dff";
    // The banked tests must come before the plain "straight" test, because "BLBNstraight" also
    // holds "straight"; a name matching none of the tests resets nothing.
    if (contains(name, "BLBNstraight")) return "BLBLstraight-d1.dff";
    if (contains(name, "BRBNstraight")) return "BRBRstraight-d1.dff";
    if (contains(name, "straight")) return contains(name, "lift") ? "lifthill-d1.dff" : "straight-d1.dff";
    return nullptr;
}

}  // namespace

void prepareForBuilding(Catalogue& catalogue) {
    catalogue.exchangeBankedStraights("BLBLstraight-d1.dff", "BLBNstraight-d1.dff");
    catalogue.exchangeBankedStraights("BRBRstraight-d1.dff", "BRBNstraight-d1.dff");
    // The walk goes oldest to newest and stops at the first name holding "straight-d1.dff"; lift
    // and banked names hold that text too, so catalogue order decides which one becomes current.
    for (CataloguePiece* piece = catalogue.pieces.oldest; piece; piece = static_cast<CataloguePiece*>(piece->newer)) {
        if (piece->name.find("straight-d1.dff") != std::string::npos) {
            piece->makeCurrentVariant();
            return;
        }
    }
}

std::string folderPartOf(const std::string& name) {
    // "right/curve.dff" gives "right/" here and "curve.dff" from filePartOf; with no '/', the
    // folder is "" and the file is the whole name.
    const size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

std::string filePartOf(const std::string& name) {
    const size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string bankedName(const std::string& file, Side side) {
    const char* toward = side == Side::Left ? "BL" : "BR";
    const char* away = side == Side::Left ? "BR" : "BL";
    // An unbanked name gets entry code BN and an exit toward the side: Left on "straight-d1.dff"
    // gives "BNBLstraight-d1.dff".
    if (!hasBankCode(file)) return std::string("BN") + toward + file;
    const std::string entry = file.substr(0, 2);
    const std::string exit = file.substr(2, 2);
    const std::string rest = file.substr(4);
    // A level exit turns toward the side: Left on "BLBNstraight-d1.dff" gives
    // "BLBLstraight-d1.dff".
    if (exit == "BN") return entry + toward + rest;
    // An exit banked the other way levels out, and the code is dropped entirely when the entry is
    // level too: Right on "BNBLstraight-d1.dff" gives "straight-d1.dff".
    if (exit == away) return entry == "BN" ? rest : entry + "BN" + rest;
    return "";
}

std::string toggledChainName(const std::string& name, bool chain) {
    const std::string folder = folderPartOf(name);
    const std::string file = filePartOf(name);
    // With chain set, a leading "lift" in the file part is dropped ("right/liftx.dff" gives
    // "right/x.dff"), and a file without it comes back unchanged; without chain, "lift" is put
    // before the file part.
    if (chain) return folder + (file.compare(0, 4, "lift") == 0 ? file.substr(4) : file);
    return folder + "lift" + file;
}

std::string steadyHillAfter(const std::string& name) {
    if (contains(name, "straight-d")) return "";
    const size_t dash = name.find_last_of('-');
    if (dash == std::string::npos || dash + 1 >= name.size()) return "";
    // The exit slope letter follows the last '-': "hillUb-c2.dff" gives 'c'.
    const char letter = name[dash + 1];
    const std::string folder = folderPartOf(name);
    const std::string file = filePartOf(name);
    if (contains(file, "straight")) {
        const char* hill = steadyHillOfSlope(letter);
        if (!*hill) return "";
        return folder + (contains(file, "lift") ? "lift" : "") + hill;
    }
    // Only a hill shape has a steady hill at its exit slope (a hilltop or a
    // drop does not, though its name holds "hill").
    const size_t hill = file.rfind("hill");
    // Besides names that are not hill shapes, any name that contains "-a" gets no steady hill.
    if (hill == std::string::npos || !isHillShapeAt(file, hill) || contains(name, "-a")) return "";
    // The prefix up to U or D is kept, then the exit letter twice: "lifthillUb-c2.dff" gives
    // "lifthillUc-c", and the caller appends "1.dff".
    return folder + file.substr(0, hill + 5) + letter + "-" + letter;
}

glm::vec3 testRunViewOffset(int32_t blockSet) {
    static constexpr glm::vec3 kOffsets[] = {{7, 7, 48}, {-5, 6, 75}, {-7, 7, 40}, {7, 7, 55}, {7, 7, 40}};
    // A block set outside 0 to 4 takes the nearer end of the table.
    return kOffsets[std::clamp(blockSet, 0, 4)];
}

TrackEditor::TrackEditor(EditorHost& host, Coaster& coaster, Catalogue& catalogue, Ride& ride, engine::World* world,
                         int32_t blockSet, GameCamera* camera, CameraController* controller)
    : host_(host),
      coaster_(coaster),
      catalogue_(catalogue),
      ride_(ride),
      world_(world),
      blockSet_(blockSet),
      camera_(camera),
      controller_(controller) {}

CataloguePiece* TrackEditor::pieceOfLastBlock() const {
    return coaster_.lastBlock ? catalogue_.findPieceByName(coaster_.lastBlock->name) : nullptr;
}

// --- editing operations ---

void TrackEditor::appendBlock(const CataloguePiece& piece, bool refresh) {
    // Taken before the append because the new block replaces it as last; it joins the world only
    // once a block follows it, and startRide adds the last block itself.
    TrackBlock* previous = coaster_.lastBlock;
    TrackBlock* block = coaster_.appendBlock(piece);
    if (const char* reset = variantResetFor(block->name)) {
        // The oldest piece whose name holds the reset text becomes current, so "straight-d1.dff"
        // can also match a lift or banked name earlier in the list.
        for (CataloguePiece* p = catalogue_.pieces.oldest; p; p = static_cast<CataloguePiece*>(p->newer)) {
            if (contains(p->name, reset)) {
                p->makeCurrentVariant();
                break;
            }
        }
    }
    if (previous) previous->addToWorld();
    host_.consumeClick();
    // loadFile passes false, so the candidates are rebuilt once after all blocks rather than after
    // each one.
    if (refresh) refreshCandidates();
}

void TrackEditor::removeLastBlock(bool refresh) {
    TrackBlock* last = coaster_.lastBlock;
    // Only a block with an older one is removed, so the first block always stays; the click is
    // consumed either way.
    if (last && last->older) {
        coaster_.removeLastBlock();  // a bent closing piece is straightened and the track reopened
        if (refresh) refreshCandidates();
    }
    host_.consumeClick();
}

void TrackEditor::clear() {
    coaster_.clear();
    stationPlaced_ = false;
    coaster_.trackState = kTrackBuilding;
    RideRecord& record = ride_.record();
    record.state = kRideIdle;
    record.outcome = RideOutcome::None;
    // The live speed stays as it is; the statistics start again (negative g
    // at 1).
    record.live = RideStats{};
    record.committed = RideStats{};
}

void TrackEditor::stepVariant(bool next) {
    auto step = [next](const CataloguePiece* p) { return next ? p->nextVariant : p->previousVariant; };
    const CataloguePiece* current = pieceOfLastBlock();
    if (!current || !step(current)) return;
    const std::string name = coaster_.lastBlock->name;
    const size_t dash = name.find_last_of('-');
    // A name that ends at its last '-' has no letter to keep.
    if (dash == std::string::npos || dash + 2 > name.size()) return;
    // The family's first member is named by keeping everything up to one character past the last
    // '-' and adding "1.dff": "hillUb-c3.dff" gives "hillUb-c1.dff".
    const CataloguePiece* first = catalogue_.findPieceByName(name.substr(0, dash + 2) + "1.dff");
    if (!first || !step(first)) return;
    removeLastBlock(true);
    // The first member's neighbour becomes current, while the block appended is the removed
    // piece's neighbour, or the last block's piece itself when that lookup fails.
    CataloguePiece* member = step(first);
    member->makeCurrentVariant();
    const CataloguePiece* removed = catalogue_.findPieceByName(name);
    const CataloguePiece* replacement = removed ? step(removed) : nullptr;
    appendBlock(replacement ? *replacement : *current, true);
}

void TrackEditor::startRide(int32_t mode) {
    if (!coaster_.lastBlock) return;
    // The last block joins the world before the run, since appendBlock adds a block only once
    // another follows it.
    coaster_.lastBlock->addToWorld();
    ride_.startRide(mode);
    if (mode != kRideTest || !controller_ || !camera_) return;
    // For test runs only: a track still being built is watched from beside the station while the
    // camera follows the train, a closed one from trackside, and any other state from the seat.
    switch (coaster_.trackState) {
        case kTrackBuilding:
            if (const TrackBlock* station = coaster_.firstBlock()) {
                camera_->yaw = 0.0f;
                controller_->stopFollowing();
                controller_->placeAtObject(*station, testRunViewOffset(blockSet_));
                controller_->follow(&ride_.train());
                controller_->setMode(kCameraFollow);
            }
            break;
        case kTrackComplete: controller_->setMode(kCameraTrackside); break;
        default: controller_->setMode(kCameraSeat); break;
    }
}

void TrackEditor::stopRide() {
    const int32_t state = ride_.state();
    if (state != kRideTest && state != kRidePassed && state != kRideTooSlow && state != kRideCollision &&
        state != kRideEndOfTrack) {
        return;
    }
    ride_.stopRide();
    if (controller_) controller_->setMode(kCameraTrackEnd);
}

void TrackEditor::refreshCandidates() {
    const auto begin = std::chrono::steady_clock::now();
    // The fit test is told whether the last block is being replaced; refreshBuildButtons and the
    // replace commands raise replacing while that block is out.
    const FitTest fit(coaster_, world_, blockSet_, replacing != 0);
    zr::refreshCandidates(catalogue_, pieceOfLastBlock(), fit);
    // Times only the fit test and the candidate rebuild, not the host notifications that follow.
    lastRefreshMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    host_.consumeClick();
    host_.candidatesChanged();
}

// --- build commands ---

void TrackEditor::viewTrackEnd() {
    // The camera moves only when it already shows the track end, so a follow or trackside view is
    // left where it is.
    if (camera_ && controller_ && camera_->mode == kCameraTrackEnd && coaster_.lastBlock) {
        controller_->placeAtBlock(*coaster_.lastBlock, kTrackEndView);
    }
}

void TrackEditor::viewBlock(const TrackBlock& block, const glm::vec3& offset) {
    if (!camera_ || !controller_) return;
    controller_->stopFollowing();
    controller_->setMode(kCameraTrackEnd);
    controller_->placeAtBlock(block, offset);
}

bool TrackEditor::appendCandidate(const std::string& text) {
    const CataloguePiece* piece = catalogue_.findCandidateContaining(text);
    // Returns before appending when no candidate holds the text, so the track and buttons stay as
    // they were.
    if (!piece) return false;
    appendBlock(*piece, true);
    refreshBuildButtons();
    viewTrackEnd();
    return true;
}

void TrackEditor::curve(Side side) {
    const Change change(*this);
    if (!coaster_.lastBlock) return;
    const bool chain = coaster_.lastBlock->chain != 0;
    // The folder in the text picks chain curves: "left/lift" matches only names that hold that
    // whole text.
    appendCandidate(side == Side::Left ? (chain ? "left/lift" : "left") : (chain ? "right/lift" : "right"));
}

void TrackEditor::straight() {
    const Change change(*this);
    if (!coaster_.lastBlock) return;
    const CataloguePiece* closing = catalogue_.findCandidateContaining("final1");
    // With no fitting closing piece among the candidates, Straight appends an ordinary straight,
    // with chain when the last block has one.
    if (!closing) {
        appendCandidate(coaster_.lastBlock->chain ? "straight/lift" : "straight");
        return;
    }
    // The circuit closes: the closing piece bends to meet the station. The
    // buttons are locked by the next frame's rule.
    const CataloguePiece* piece = catalogue_.findPieceByName(closing->name);
    if (!piece) return;
    appendBlock(*piece, true);
    bendClosingPiece(coaster_);
    coaster_.trackState = kTrackComplete;
    viewTrackEnd();
}

void TrackEditor::stepSlope(bool steeper) {
    if (!coaster_.lastBlock) return;
    // A falling hill's family runs from steep to level, the others the
    // other way round.
    const bool falling = contains(coaster_.lastBlock->name, "hillD");
    // Steeper on a "hillD" name steps to the next variant (true == true); steeper on any other
    // name steps to the previous one.
    stepVariant(steeper == falling);
    // The steady hill at the new exit slope is what Straight offers next.
    const std::string hill = steadyHillAfter(coaster_.lastBlock->name);
    if (!hill.empty()) {
        if (CataloguePiece* steady = catalogue_.findPieceByName(hill + "1.dff")) steady->makeCurrentVariant();
    }
    refreshBuildButtons();
}

void TrackEditor::increase() {
    const Change change(*this);
    stepSlope(true);
}

void TrackEditor::decrease() {
    const Change change(*this);
    stepSlope(false);
}

void TrackEditor::replaceLastBlock(const std::string& candidateText) {
    const CataloguePiece* original = pieceOfLastBlock();
    if (!original || !coaster_.lastBlock->older) return;
    // Raised only around the removal, so the candidates rebuilt there are those that fit in the
    // last block's place; the lookup below searches that set, and the append refreshes without the
    // flag.
    replacing = 1;
    removeLastBlock(true);
    replacing = 0;
    const CataloguePiece* candidate = catalogue_.findCandidateContaining(candidateText);
    const CataloguePiece* piece = candidate ? catalogue_.findPieceByName(candidate->name) : nullptr;
    // A lookup that finds nothing must not lose the block.
    appendBlock(piece ? *piece : *original, true);
}

void TrackEditor::bank(Side side) {
    const Change change(*this);
    if (!coaster_.lastBlock) return;
    // Only the file part is banked, so the target has no folder and can match a candidate in any
    // folder.
    const std::string target = bankedName(filePartOf(coaster_.lastBlock->name), side);
    if (target.empty()) return;
    replaceLastBlock(target);
    refreshBuildButtons();
}

void TrackEditor::toggleChain() {
    const Change change(*this);
    const CataloguePiece* original = pieceOfLastBlock();
    if (!original || !coaster_.lastBlock->older) return;
    const std::string counterpart = toggledChainName(coaster_.lastBlock->name, coaster_.lastBlock->chain != 0);
    replacing = 1;
    removeLastBlock(true);
    // The counterpart is looked up among all pieces, not among the candidates, and appended when
    // found; otherwise the original goes back.
    CataloguePiece* piece = catalogue_.findPieceByName(counterpart);
    if (piece) (piece->parent ? static_cast<CataloguePiece*>(piece->parent) : piece)->makeCurrentVariant();
    replacing = 0;
    appendBlock(piece ? *piece : *original, true);
    refreshBuildButtons();
    replacing = 0;
}

void TrackEditor::deleteBlock() {
    const Change change(*this);
    removeLastBlock(true);
    // After the removal, a last block that has an older one gets its buttons recomputed; otherwise
    // the slope, bank and chain buttons are switched off.
    if (coaster_.lastBlock && coaster_.lastBlock->older) {
        refreshBuildButtons();
    } else {
        clearModifierButtons();
    }
    viewTrackEnd();
}

void TrackEditor::demolish() {
    const Change change(*this);
    if (ride_.state() != kRideIdle) return;
    clear();
    clearModifierButtons();
    CataloguePiece* station = nullptr;
    // The search runs newest to oldest, so the newest piece holding "station1" is used; without
    // one the coaster stays empty.
    for (CataloguePiece* p = catalogue_.pieces.newest; p && !station; p = static_cast<CataloguePiece*>(p->older)) {
        if (contains(p->name, "station1")) station = p;
    }
    if (station) appendBlock(*station, true);
    // The building view again, looking at the new station.
    if (controller_) {
        controller_->stopFollowing();
        controller_->setMode(kCameraTrackEnd);
        if (coaster_.lastBlock) controller_->placeAtBlock(*coaster_.lastBlock, kTrackEndView);
    }
}

CoasterFile TrackEditor::fileContents() const {
    CoasterFile file;
    file.trackState = coaster_.trackState;
    const RideStats& s = ride_.record().committed;
    // The block count is stored as a float beside the committed ride statistics.
    file.stats = {static_cast<float>(coaster_.blocks.count),
                  s.length,
                  s.maxSpeed,
                  s.negativeVerticalG,
                  s.positiveVerticalG,
                  s.lateralG,
                  s.time};
    coaster_.blocks.forEach([&file](const TrackBlock* block) {
        const glm::vec3 p = block->blockPosition();
        file.blocks.push_back({block->name, p.x, p.y, p.z, block->blockHeading});
    });
    return file;
}

std::string TrackEditor::unknownPiece(const CoasterFile& file) const {
    for (const CoasterFileBlock& block : file.blocks) {
        // Returns at the first missing name; "" means every name is known, which includes a file
        // with no blocks.
        if (!catalogue_.findPieceByName(block.name)) return block.name;
    }
    return {};
}

void TrackEditor::loadFile(const CoasterFile& file, bool keepTested) {
    const Change change(*this);
    if (controller_) controller_->stopFollowing();
    if (ride_.state() != kRideIdle) stopRide();
    clear();
    for (const CoasterFileBlock& entry : file.blocks) {
        const CataloguePiece* piece = catalogue_.findPieceByName(entry.name);
        if (!piece) continue;  // the caller checked: never a block without its piece
        // Blocks go in with refresh off; the candidates are rebuilt once below when the track is
        // not empty.
        appendBlock(*piece, false);
        TrackBlock& block = *coaster_.lastBlock;
        if (contains(block.name, "station1")) {
            // Only the station takes the file's position and heading; other entries' coordinates
            // are not read here.
            coaster_.placeStation(block, glm::vec3(entry.x, entry.y, entry.z), entry.heading);
            stationPlaced_ = true;
        } else if (contains(block.name, "final1")) {
            bendClosingPiece(coaster_);
            // Set only by a closing piece, so a file whose blocks lack one stays in the building
            // state clear() set; a stored tested state survives only with keepTested.
            coaster_.trackState = keepTested && file.trackState == kTrackTested ? kTrackTested : kTrackComplete;
        }
    }
    if (!coaster_.lastBlock) {
        // When no block was appended, demolish() clears again and places a new station.
        demolish();
    } else {
        const CoasterFileStats& s = file.stats;
        ride_.record().committed =
            RideStats{s.maxSpeed, s.time, s.length, s.blockCount, s.lateralG, s.positiveVerticalG, s.negativeVerticalG};
        refreshCandidates();
    }
    // The view looks at the end of an open track, at the station of a
    // closed one.
    if (camera_ && controller_ && coaster_.lastBlock) {
        controller_->setMode(kCameraTrackEnd);
        const TrackBlock& subject =
            coaster_.trackState >= kTrackComplete ? *coaster_.firstBlock() : *coaster_.lastBlock;
        controller_->placeAtBlock(subject, kLoadedTrackView);
    }
    // Every button but Delete starts off; on an open track perFrameRule turns curve and straight
    // back on from the candidates.
    lockBuildButtons();
}

void TrackEditor::appendFeature(const CataloguePiece& feature) {
    const Change change(*this);
    // Closed or tested, the circuit takes nothing after its closing piece.
    if (coaster_.trackState != kTrackBuilding || testRunInProgress()) return;
    const size_t dash = feature.name.find_last_of('-');
    // The text is cut at the last '-' so any member of the family can match: "hillUb-c3.dff"
    // searches for "hillUb".
    appendCandidate(dash == std::string::npos ? feature.name : feature.name.substr(0, dash));
}

void TrackEditor::rideCommand() {
    // Any ended run is stopped too, so the next press starts a new one.
    if (ride_.state() == kRideIdle) {
        startRide(kRideTest);
    } else {
        stopRide();
    }
}

// --- enabling rules ---

void TrackEditor::lockBuildButtons() {
    enabled.fill(0);
    enabled[kBuildDelete] = 1;
}

void TrackEditor::clearModifierButtons() {
    for (BuildButton b : {kBuildIncrease, kBuildDecrease, kBuildBankLeft, kBuildBankRight, kBuildToggleChain})
        enabled[b] = 0;
}

void TrackEditor::perFrameRule() {
    if (coaster_.trackState >= kTrackComplete) {
        lockBuildButtons();
        return;
    }
    // Only these three are set on an open track; the modifier and Delete buttons keep what was
    // last set. Straight also lights when the closing piece fits.
    enabled[kBuildCurveLeft] = catalogue_.findCandidateContaining("left") ? 1 : 0;
    enabled[kBuildStraight] =
        catalogue_.findCandidateContaining("straight") || catalogue_.findCandidateContaining("final1") ? 1 : 0;
    enabled[kBuildCurveRight] = catalogue_.findCandidateContaining("right") ? 1 : 0;
}

bool TrackEditor::buttonUsable(BuildButton button) const {
    return enabled[button] != 0 && !testRunInProgress();
}

void TrackEditor::refreshBuildButtons() {
    if (!coaster_.lastBlock) return;
    const std::string name = coaster_.lastBlock->name;
    if (contains(name, "station1")) {
        // After a station only the slope and bank buttons go off; the chain button keeps its
        // value.
        for (BuildButton b : {kBuildIncrease, kBuildDecrease, kBuildBankLeft, kBuildBankRight}) enabled[b] = 0;
        return;
    }
    CataloguePiece* piece = catalogue_.findPieceByName(name);
    if (!piece) return;
    const bool bankedOut = contains(name, "BLBNstraight-d") || contains(name, "BRBNstraight-d");
    // A straight that leaves a bank offers no slope steps.
    const CataloguePiece* next = bankedOut ? nullptr : piece->nextVariant;
    const CataloguePiece* previous = bankedOut ? nullptr : piece->previousVariant;
    // For a moment the candidates say what could stand in the last block's
    // place.
    replacing = 1;
    // The last block is taken out so the fit tests below judge pieces in its place against the
    // block before it; it is put back at the end, with the candidates rebuilt normally.
    removeLastBlock(true);
    refreshSlopeButtons(name, next, previous);
    refreshBankButtons(name);
    // The block before the removed one decides this: directly after the station, the chain cannot
    // be toggled.
    if (contains(coaster_.lastBlock->name, "station1")) {
        enabled[kBuildToggleChain] = 0;
    } else {
        const bool chain = contains(name, "lift");
        // Enabled when the counterpart exists among all pieces, the same lookup toggleChain uses.
        enabled[kBuildToggleChain] = catalogue_.findPieceByName(toggledChainName(name, chain)) ? 1 : 0;
    }
    replacing = 0;
    appendBlock(*piece, true);
}

void TrackEditor::refreshSlopeButtons(const std::string& name, const CataloguePiece* next,
                                      const CataloguePiece* previous) {
    enabled[kBuildIncrease] = enabled[kBuildDecrease] = 0;
    // A variant fits where it would stand: after the block now last.
    const CataloguePiece* reference = pieceOfLastBlock();
    if (!reference) return;
    const FitTest fit(coaster_, world_, blockSet_, replacing != 0);
    auto fits = [&](const CataloguePiece* variant) { return variant && fit.fits(*reference, *variant); };
    const bool down = contains(name, "hillD");
    // This mirrors stepSlope: on a "hillD" name Increase tries next and Decrease tries previous;
    // on other names the roles swap.
    enabled[kBuildIncrease] = fits(down ? next : previous) ? 1 : 0;
    enabled[kBuildDecrease] = fits(down ? previous : next) ? 1 : 0;
}

void TrackEditor::refreshBankButtons(const std::string& name) {
    const std::string file = filePartOf(name);
    for (Side side : {Side::Left, Side::Right}) {
        const std::string target = bankedName(file, side);
        const BuildButton button = side == Side::Left ? kBuildBankLeft : kBuildBankRight;
        // Unlike bank(), which puts the original back after a failed lookup, the button needs the
        // banked name among the current candidates, which were rebuilt with the last block out.
        enabled[button] = !target.empty() && catalogue_.findCandidateContaining(target) ? 1 : 0;
    }
}

}  // namespace zr
