// The ride's steps, statistics, sounds and state machine.
#include "ride/ride.h"

#include "track/track_geometry.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace zr {
namespace {

constexpr float kDegrees = 57.295776f;    // degrees per radian
constexpr float kRadians = 0.017453292f;  // radians per degree

// Each frame's rotation comes from its upper 3x3 and is slerped, while its position is mixed
// linearly, so t = 0.5 puts the car halfway along the straight line between the two frame
// positions.
glm::mat4 interpolate(const PathFrame& a, const PathFrame& b, float t) {
    const glm::quat qa = glm::quat_cast(glm::mat3(a));
    const glm::quat qb = glm::quat_cast(glm::mat3(b));
    glm::mat4 m = glm::mat4_cast(glm::slerp(qa, qb, t));
    m[3] = glm::vec4(glm::mix(framePosition(a), framePosition(b), t), 1.0f);
    return m;
}

// Two coincident frames give a zero vector here, which would divide by zero, so anything not
// longer than 1e-9 yields the fallback instead.
glm::vec3 unitOr(const glm::vec3& v, const glm::vec3& fallback) {
    const float length = glm::length(v);
    return length > 1e-9f ? v / length : fallback;
}

}  // namespace

// Only the four states that end a test run have a name; idle, countdown, experience and every
// other state give nullptr.
const char* testRunOutcomeName(int32_t rideState) {
    switch (rideState) {
        case kRidePassed: return "passed";
        case kRideTooSlow: return "too slow";
        case kRideCollision: return "collided";
        case kRideEndOfTrack: return "ran off";
        default: return nullptr;
    }
}

// The train's stopSounds hook captures this ride, so Car::removeFromWorld can stop the running and
// lift samples through it.
Ride::Ride(RideHost& host, Coaster& coaster, Car& train, const BlockSetFacts& facts)
    : host_(host), coaster_(coaster), train_(train), facts_(facts) {
    train_.stopSounds = [this] { stopSounds(); };
}

// The train may outlive the ride: it must not call back into it then.
Ride::~Ride() { train_.stopSounds = nullptr; }

// The countdown counts as experience too, so the experience rules (no block walk, chain from path
// indices) already hold while it runs.
bool Ride::experience() const {
    return record_.state == kRideExperience || record_.state == kRideCountdown;
}

// nullptr when the host has no sound bank; otherwise the wooden or steel running sample, chosen by
// the block set.
sound::SoundSample* Ride::runningSound() {
    sound::SoundBank* sounds = host_.rideSounds();
    if (!sounds) return nullptr;
    return facts_.wooden ? sounds->wooden.get() : sounds->steel.get();
}

// Null-tolerant, and a sample that is already playing is not restarted.
void Ride::startSound(sound::SoundSample* sample) {
    if (sample && !sample->isPlaying()) sample->play();
}

void Ride::stopSound(sound::SoundSample* sample) {
    if (sample && sample->isPlaying()) sample->stop();
}

void Ride::stopSounds() {
    if (sound::SoundBank* sounds = host_.rideSounds()) {
        stopSound(sounds->wooden.get());
        stopSound(sounds->steel.get());
        stopSound(sounds->lift.get());
    }
}

// The path is rebuilt from the blocks first. Experience mode marks the track complete so
// simulationStep wraps at the path's end instead of ending there, and it waits for a countdown
// before moving.
void Ride::startRide(int32_t mode) {
    buildRidePath(coaster_);
    if (mode == kRideExperience) {
        record_.state = kRideCountdown;
        coaster_.trackState = kTrackComplete;
        start(facts_.experience);
    } else {
        startOnBuiltPath();
    }
}

// Runs on whatever ride path is already built, without buildRidePath; the predicted ride strings
// the path itself before calling this.
void Ride::startOnBuiltPath() {
    record_.state = kRideTest;
    start(std::nullopt);
}

void Ride::stopRide() {
    stop();
    record_.state = kRideIdle;
}

// An experience triple supplies the start and chain indices; a test run takes the block set's
// start and a 0..0 chain range.
void Ride::start(const std::optional<ExperienceTriple>& triple) {
    Car& car = train_;
    car.path = &coaster_.ridePath;
    const int32_t n = static_cast<int32_t>(coaster_.ridePath.size());
    car.ridePosition = glm::vec3(0.0f);
    if (triple) {
        car.startIndex = triple->startIndex;
        car.chainBegin = triple->chainBegin;
        car.chainEnd = triple->chainEnd;
    } else {
        car.startIndex = facts_.startIndex;
        car.chainBegin = car.chainEnd = 0;
    }
    // A start beyond the path is clamped: start 40 on a 25-frame path becomes 24.
    if (n > 0) car.startIndex = std::clamp(car.startIndex, 0, n - 1);
    for (auto& follower : car.following) {
        follower->path = car.path;
        follower->addToWorld();
    }
    car.addToWorld();
    RideStats& live = record_.live;
    live.maxSpeed = live.time = live.length = 0.0f;
    live.lateralG = live.positiveVerticalG = 0.0f;
    live.negativeVerticalG = 1.0f;
    record_.outcome = RideOutcome::None;
    // The lap completes when a step that began at or before this index ends past it. Start 10
    // gives lap index 9: the car must wrap round to segment 0 and then cross from 9 to 10.
    car.lapIndex = car.startIndex == 0 ? n : car.startIndex - 1;
    record_.speed = kStartSpeed;
    car.currentBlock = nullptr;
    walkBlock_ = nullptr;
    car.segment = car.startIndex;
    car.ridePosition = n > 0 ? framePosition(coaster_.ridePath[static_cast<size_t>(car.startIndex)]) : glm::vec3(0);
    // The train stands at its start from the first frame on, countdown
    // included: the seat view rides with it (the Step below places the
    // following cars behind it).
    if (n > 0) placeCar(car, car.startIndex, car.startIndex + 1 < n ? car.startIndex + 1 : car.startIndex, 0.0f);
    // The experience's running sound starts only when its countdown ends, in update.
    if (!triple) startSound(runningSound());
    car.accumulator = 0.0f;
    // kNoAngle marks that there is no previous pitch or heading yet, so the first step records no
    // vertical or lateral G.
    car.previousPitch = car.previousHeading = kNoAngle;
    hilltop_ = false;
    car.pitch = car.travelHeading = 0.0f;
    stepVerticalG_ = 1.0f;
    stepLateralG_ = 0.0f;
    if (observer_) observer_->rideStarted();
    // This one step places the following cars behind the lead car straight away.
    step();
}

// The end frame wraps to frame 0 from segment n - 2 on. With n = 10, segment 7 runs from frame 7
// to 8, segment 8 from frame 8 to frame 0, and frame 9 is never an end.
void Ride::segmentEnds(int32_t i, glm::vec3* a, glm::vec3* b, int32_t* ia, int32_t* ib) const {
    const int32_t n = static_cast<int32_t>(coaster_.ridePath.size());
    *ia = i;
    *ib = i < n - 2 ? i + 1 : 0;
    *a = framePosition(coaster_.ridePath[static_cast<size_t>(*ia)]);
    *b = framePosition(coaster_.ridePath[static_cast<size_t>(*ib)]);
}

// t is clamped to 0..1; the model's root is moved only when the car has a model with a root.
void Ride::placeCar(Car& car, int32_t from, int32_t to, float t) const {
    car.transform = interpolate(coaster_.ridePath[static_cast<size_t>(from)],
                                coaster_.ridePath[static_cast<size_t>(to)], std::clamp(t, 0.0f, 1.0f));
    if (car.model && car.model->root()) car.model->root()->local = car.transform;
}

int32_t Ride::step() {
    Car& car = train_;
    // A path of fewer than three frames has no segment to run on: the
    // train is at the end of the track at once.
    if (coaster_.ridePath.size() < 3) {
        endRun(RideOutcome::EndOfTrack);
        return 1;
    }
    // Fixed-step accumulator: a frame lasting 2.5 simulation steps runs two steps and carries half
    // a step into the next frame. Returns 1 once the run has ended.
    car.accumulator += host_.rideFrameSeconds();
    bool ended = false;
    while (!ended && car.accumulator >= kSimulationStep) ended = simulationStep();
    placeFollowingCars();
    if (sound::SoundSample* running = runningSound()) {
        running->setFrequency(static_cast<int32_t>(kRunningSoundBase + record_.speed * kRunningSoundPerSpeed));
    }
    return ended ? 1 : 0;
}

// Always returns true, so simulationStep can return its result directly to end the run.
bool Ride::endRun(RideOutcome outcome) {
    record_.outcome = outcome;
    if (outcome == RideOutcome::EndOfTrack || outcome == RideOutcome::Collision) {
        record_.live.maxSpeed = record_.speed;  // the display keeps the speed at the failure
    }
    return true;
}

bool Ride::simulationStep() {
    Car& car = train_;
    const int32_t n = static_cast<int32_t>(coaster_.ridePath.size());
    float& speed = record_.speed;
    RideStats& stats = record_.live;
    car.accumulator -= kSimulationStep;
    stats.time += kSimulationStep;
    // Segment ends.
    int32_t i = car.segment;
    // Only an open track ends at its last segment; a complete one wraps back to segment 0.
    if (i >= n - 2 && coaster_.trackState == kTrackBuilding) return endRun(RideOutcome::EndOfTrack);
    glm::vec3 a, b;
    int32_t ia = 0, ib = 0;
    segmentEnds(i, &a, &b, &ia, &ib);
    const bool fromBeforeTheLap = i <= car.lapIndex;
    const float startSpeed = speed;
    // The top speed is taken before this step changes the speed.
    stats.maxSpeed = std::max(stats.maxSpeed, speed);
    // Slope, by the previous step's pitch (positive: going down).
    const float p = car.pitch;
    const float s = std::sin(p * kRadians);
    if (experience() && facts_.wooden) {
        if (p > 0.0f)
            speed += s * (hilltop_ ? kWoodenHilltopDownhillGain : kWoodenDownhillGain);
        else if (p < 0.0f)
            speed += s * kWoodenUphillGain;
    } else {
        if (p > 0.0f)
            speed += s * (hilltop_ ? kHilltopDownhillGain : kDownhillGain);
        else if (p < 0.0f)
            speed += s * kUphillGain;
        else
            speed -= kLevelLoss;
    }
    speed -= hilltop_ ? kHilltopFriction : kRollingFriction;
    if (speed < 0.0f) speed = 0.0f;
    const TrackBlock* block = nullptr;
    // The block walk is skipped in the experience, whose chain comes from path indices instead.
    if (!experience()) block = car.currentBlock = blockAt(i);
    // Chain.
    sound::SoundSample* lift = host_.rideSounds() ? host_.rideSounds()->lift.get() : nullptr;
    // Downhill the chain does nothing; otherwise it takes off kChainBrake but never leaves the
    // train below kChainSpeed, so a slower train is lifted to that speed.
    const auto pullOnChain = [&] {
        if (p > 0.0f) return;  // going down, the chain has no effect
        speed -= kChainBrake;
        if (speed < kChainSpeed) speed = kChainSpeed;
    };
    if (experience()) {
        // Outside chainBegin..chainEnd the chain pulls; inside, the lift sound stops once past
        // chainBegin. Exactly at chainBegin nothing changes.
        if (i < car.chainBegin || i > car.chainEnd) {
            pullOnChain();
            startSound(lift);
        } else if (i > car.chainBegin) {
            stopSound(lift);
        }
    } else if (block) {
        if (!block->chain) {
            stopSound(lift);
        } else {
            startSound(lift);
            pullOnChain();
            // The hilltop flag is set by the block's name and stays set until slopeHeadingAndG
            // sees a level or uphill pitch.
            if (block->name.find("hilltop") != std::string::npos) hilltop_ = true;
        }
    }
    // Move; at most one segment boundary a step.
    const glm::vec3 stepStart = car.ridePosition;
    const glm::vec3 u = unitOr(b - a, glm::vec3(0, 0, 1));
    const float d = speed * kSimulationStep;
    stats.length += d;
    car.ridePosition += u * d;
    float segmentLength = glm::length(b - a);
    float t = segmentLength > 0.0f ? glm::length(car.ridePosition - a) / segmentLength : 1.0f;
    // At most one boundary is crossed: on a 2 m segment, a car at 1.8 m moving 0.5 m lands 0.3 m
    // into the next segment, even when that segment is shorter than 0.3 m.
    if (t >= 1.0f) {
        const float overshoot = glm::length(car.ridePosition - a) - segmentLength;
        i = i + 1;
        // Past segment n - 2 the car wraps to segment 0, matching segmentEnds' wrap to frame 0.
        if (i >= n - 1) i = 0;
        segmentEnds(i, &a, &b, &ia, &ib);
        car.ridePosition = a;
        if (overshoot != 0.0f) car.ridePosition += unitOr(b - a, glm::vec3(0, 0, 1)) * overshoot;
        segmentLength = glm::length(b - a);
        t = segmentLength > 0.0f ? glm::length(car.ridePosition - a) / segmentLength : 0.0f;
    }
    car.segment = i;
    car.fraction = t;
    placeCar(car, ia, ib, t);
    slopeHeadingAndG(stepStart);
    if (observer_) reportStep(startSpeed, i, block);
    // Collisions are tested only in test runs, never in the experience.
    if (record_.state == kRideTest && collides()) return endRun(RideOutcome::Collision);
    // A step that began before the lap index and ended past it completes
    // the lap.
    if (fromBeforeTheLap && car.segment > car.lapIndex) {
        stats.blockCount = static_cast<float>(coaster_.blocks.count);
        record_.committed = stats;
        return endRun(RideOutcome::Lap);
    }
    // The experience never drops below the start speed; a test run that falls below it ends as too
    // slow.
    if (experience()) {
        speed = std::max(speed, kStartSpeed);
    } else if (record_.state == kRideTest && speed < kStartSpeed) {
        return endRun(RideOutcome::TooSlow);
    }
    return false;
}

// The step as the observer sees it: where the car went, the rules' forces,
// and the block and chain it ran on (the experience coaster is one block
// whose chain is given by its path indices).
void Ride::reportStep(float startSpeed, int32_t pathIndex, const TrackBlock* block) {
    const Car& car = train_;
    RideStep step;
    step.time = record_.live.time;
    step.position = car.ridePosition;
    step.right = unitOr(glm::vec3(car.transform[0]), glm::vec3(1, 0, 0));
    step.up = unitOr(glm::vec3(car.transform[1]), glm::vec3(0, 1, 0));
    step.speed = startSpeed;
    step.ruleVerticalG = stepVerticalG_;
    step.ruleLateralG = stepLateralG_;
    if (experience()) {
        step.blockIndex = coaster_.blocks.count > 0 ? 0 : -1;
        step.chain = pathIndex < car.chainBegin || pathIndex > car.chainEnd;
    } else {
        step.blockIndex = block ? walkIndex_ : -1;
        step.chain = block && block->chain;
    }
    observer_->rideStepped(step);
}

// The car is copied into the snapshot's TrainMotion part only; the per-step G values and the block
// walk are not kept.
RideSnapshot Ride::snapshot() const {
    const Car& car = train_;
    RideSnapshot s;
    s.record = record_;
    s.hilltop = hilltop_;
    s.previousForward = previousForward_;
    s.train = car;
    return s;
}

void Ride::restore(const RideSnapshot& s) {
    Car& car = train_;
    record_ = s.record;
    hilltop_ = s.hilltop;
    previousForward_ = s.previousForward;
    static_cast<TrainMotion&>(car) = s.train;
    // The walk starts again from the oldest block: the blocks it knew may
    // have gone.
    walkBlock_ = nullptr;
    walkStart_ = walkIndex_ = 0;
}

// The block holding path index i: the walk from the oldest block, each
// block taking its frames but the last (which the next block shares). The
// walk resumes from the block found last while the train moves on, with
// the result the whole walk would give.
const TrackBlock* Ride::blockAt(int32_t i) {
    const TrackBlock* oldest = coaster_.blocks.oldest;
    const bool resume = walkBlock_ && (i > walkStart_ || walkBlock_ == oldest);
    const TrackBlock* block = resume ? walkBlock_ : oldest;
    int32_t j = resume ? i - walkStart_ : i;
    int32_t index = resume ? walkIndex_ : 0;
    while (block && j >= block->pathFrameCount()) {
        j -= block->pathFrameCount() - 1;
        block = static_cast<const TrackBlock*>(block->newer);
        ++index;
    }
    walkBlock_ = block;
    walkStart_ = i - j;
    walkIndex_ = index;
    return block;
}

// A step that did not move keeps the previous pitch, heading and G. For moved = (0, -1, 1) the
// direction is 45 degrees off horizontal, and since y is negative the pitch stays +45, downhill.
void Ride::slopeHeadingAndG(const glm::vec3& stepStart) {
    Car& car = train_;
    RideStats& stats = record_.live;
    // The direction of travel over this step.
    const glm::vec3 moved = car.ridePosition - stepStart;
    if (glm::dot(moved, moved) < 1e-12f) return;
    const glm::vec3 v = glm::normalize(moved);
    const glm::vec3 h = unitOr(glm::vec3(v.x, 0.0f, v.z), glm::vec3(0, 0, 1));
    float pitch = std::acos(std::clamp(glm::dot(v, h), -1.0f, 1.0f)) * kDegrees;
    // Pitches inside plus or minus kLevelPitch count as level.
    if (pitch > -kLevelPitch && pitch < kLevelPitch) pitch = 0.0f;
    if (v.y > 0.0f) pitch = -pitch;
    car.pitch = pitch;
    if (pitch <= 0.0f) hilltop_ = false;
    if (car.previousPitch != kNoAngle) {
        // Vertical G rises above 1 when the pitch falls: going from 10 degrees downhill to level
        // gives a positive difference, as at the bottom of a dip.
        const float g = (car.previousPitch - pitch) * record_.speed * kVerticalGPerDegreeSpeed + 1.0f;
        stepVerticalG_ = g;
        if (g < 1.0f) stats.negativeVerticalG = std::min(stats.negativeVerticalG, g);
        else stats.positiveVerticalG = std::max(stats.positiveVerticalG, g);
    }
    car.previousPitch = pitch;
    car.travelHeading = std::acos(std::clamp(h.z, -1.0f, 1.0f)) * kDegrees;
    lateralG();
    // previousHeading is updated after lateralG, which uses it to tell whether previousForward_
    // holds a real direction yet.
    car.previousHeading = car.travelHeading;
}

// The force along the car's own right axis, as the riders feel it: the
// sideways part of the car's acceleration (speed times the turn rate of
// its forward axis) with gravity's share, in g. About v^2 / (r g) in a level
// unbanked curve, none in a vertical loop, less in a well-banked curve.
void Ride::lateralG() {
    const Car& car = train_;
    const glm::vec3 forward = unitOr(glm::vec3(car.transform[2]), glm::vec3(0, 0, 1));
    const glm::vec3 right = unitOr(glm::vec3(car.transform[0]), glm::vec3(1, 0, 0));
    if (car.previousHeading != kNoAngle) {
        const float turnRate = glm::dot(forward - previousForward_, right) / kSimulationStep;  // rad/s
        const float sideways = record_.speed * turnRate + kGravity * right.y;                  // m/s^2
        stepLateralG_ = std::abs(sideways) / kGravity;
        record_.live.lateralG = std::max(record_.live.lateralG, stepLateralG_);
    }
    previousForward_ = forward;
}

// The spheres sit at facts_.spheres offsets in the car's own axes, and at least three are read.
// Objects are tested at spheres 0 to 2 and static geometry at 0 and 1, stopping at the first hit.
bool Ride::collides() {
    engine::World* world = host_.rideWorld();
    if (!world) return false;
    Car& car = train_;
    // The lead car must not hit itself: its own parts are left out.
    if (car.model)
        world->objectIdsOf(*car.model, &ownParts_);
    else
        ownParts_.clear();
    engine::CollisionScene& scene = world->collision();
    auto centre = [&](size_t k) {
        const glm::vec3& offset = facts_.spheres[k];
        return car.ridePosition + offset.x * glm::vec3(car.transform[0]) + offset.y * glm::vec3(car.transform[1]) +
               offset.z * glm::vec3(car.transform[2]);
    };
    auto objects = [&](size_t k) { return scene.sphereObjects(centre(k), kCollisionRadius, nullptr, &ownParts_); };
    auto statics = [&](size_t k) { return scene.sphereStatic(centre(k), kCollisionRadius); };
    return objects(0) || statics(0) || objects(1) || statics(1) || objects(2);
}

// Each follower stands spacing metres behind the car in front, measured backwards from the
// segment's end b. While that lies beyond the segment, the remainder carries to the segment
// before, at most n times.
void Ride::placeFollowingCars() {
    const int32_t n = static_cast<int32_t>(coaster_.ridePath.size());
    if (n < 3) return;
    const Car* front = &train_;
    for (auto& follower : train_.following) {
        Car& car = *follower;
        int32_t i = front->segment;
        glm::vec3 a, b;
        int32_t ia = 0, ib = 0;
        segmentEnds(i, &a, &b, &ia, &ib);
        float length = glm::length(a - b);
        glm::vec3 position = front->ridePosition + unitOr(a - b, glm::vec3(0, 0, -1)) * train_.spacing;
        for (int guard = 0; guard < n && glm::length(position - b) > length; ++guard) {
            const float remainder = glm::length(position - b) - length;
            position = a;
            i = i - 1;
            // Stepping back from segment 0 gives n - 1, which is then clamped to n - 2: the
            // segment that ends at frame 0.
            if (i < 0) i = n - 1;
            if (i >= n - 1) i = n - 2;
            segmentEnds(i, &a, &b, &ia, &ib);
            length = glm::length(a - b);
            position += unitOr(a - b, glm::vec3(0, 0, -1)) * remainder;
        }
        car.segment = i;
        car.ridePosition = position;
        car.fraction = length > 0.0f ? glm::length(position - b) / length : 0.0f;
        // Placed from ib to ia, because the fraction is measured back from b.
        placeCar(car, ib, ia, car.fraction);
        front = &car;
    }
}

void Ride::stop() { train_.removeFromWorld(); }

void Ride::update() {
    // Finished and idle states do nothing here; only countdown, experience-done, and running
    // states go on.
    switch (record_.state) {
        case kRideIdle:
        case kRidePassed:
        case kRideTooSlow:
        case kRideCollision:
        case kRideEndOfTrack: return;
        case kRideCountdown:
            if (record_.countdown >= 0.0f) {
                // The countdown ends on the first frame it is below zero, and that frame starts
                // the experience and its running sound.
                record_.countdown -= host_.rideFrameSeconds();
            } else {
                record_.state = kRideExperience;
                record_.countdown = 0.0f;
                startSound(runningSound());
            }
            return;
        case kRideExperienceDone:
            host_.allowLookAround(true);
            // After a lap of the experience, the host goes back to the title once kLapDoneWait has
            // run out.
            record_.countdown -= host_.rideFrameSeconds();
            if (record_.countdown < 0.0f) {
                host_.requestTitle();
                record_.countdown = 0.0f;
                record_.state = kRideIdle;
            }
            return;
        default: break;
    }
    // Only a frame whose step ended the run goes further.
    if (!step()) return;
    host_.allowLookAround(false);
    if (sound::SoundBank* sounds = host_.rideSounds()) {
        stopSound(runningSound());
        stopSound(sounds->lift.get());
    }
    if (host_.ridingState()) {
        record_.state = kRideExperienceDone;
        record_.countdown = kLapDoneWait;
        return;
    }
    // Any other outcome, which is a completed lap, passes the test and marks the track tested.
    switch (record_.outcome) {
        case RideOutcome::Collision: record_.state = kRideCollision; break;
        case RideOutcome::TooSlow: record_.state = kRideTooSlow; break;
        case RideOutcome::EndOfTrack: record_.state = kRideEndOfTrack; break;
        default:
            record_.state = kRidePassed;
            coaster_.trackState = kTrackTested;
            break;
    }
    // Every failed run shows its recorded top speed as its speed, and endRun has already set that
    // to the speed at a collision or at running off.
    if (record_.state != kRidePassed) record_.speed = record_.live.maxSpeed;
    host_.testRunEnded(record_.state);
}

}  // namespace zr
