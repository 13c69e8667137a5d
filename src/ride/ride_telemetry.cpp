// Measured forces from the steps' positions, the filters and the CSV text.
#include "ride/ride_telemetry.h"

#include <charconv>
#include <cmath>

namespace zr {
namespace {

// kPi is a single-precision π, used only for the filter's cutoff warp.
constexpr float kPi = 3.14159265f;
// Each step is 0.01 s, so 100 samples per second: this is both the filters' sample rate and the
// factor that turns a per-step difference into a per-second rate.
constexpr float kStepsPerSecond = 1.0f / kSimulationStep;
// The two sections of a fourth-order Butterworth filter.
constexpr float kFirstQ = 0.5411961f;
constexpr float kSecondQ = 1.3065630f;

// std::to_chars without a format writes the shortest text that reads back to the same float, and
// 32 characters hold any float written that way.
void appendNumber(std::string& out, float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

}  // namespace

LowPass::LowPass(float cutoffHertz, float sampleHertz, float q) {
    // The bilinear transform's prewarped cutoff: with 4 Hz at 100 Hz, k = tan(0.04π) ≈ 0.126.
    const float k = std::tan(kPi * cutoffHertz / sampleHertz);
    const float norm = 1.0f / (1.0f + k / q + k * k);
    b0_ = k * k * norm;
    // With b1 = 2·b0 and b2 = b0, the numerator and the denominator both sum to 4k²·norm, so the
    // DC gain is exactly 1 and a steady 1 g passes unchanged.
    b1_ = 2.0f * b0_;
    b2_ = b0_;
    a1_ = 2.0f * (k * k - 1.0f) * norm;
    a2_ = (1.0f - k / q + k * k) * norm;
}

float LowPass::filter(float x) {
    // Seeding every input and output history with the first input starts the filter at steady
    // state, so the first vertical sample reads 1 g instead of ramping up from 0.
    if (!started_) {
        x1_ = x2_ = y1_ = y2_ = x;
        started_ = true;
    }
    // Direct form I: the two past inputs and the two past outputs are shifted along after each
    // sample.
    const float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

RideTelemetry::RideTelemetry()
    : vertical_{LowPass(kForceFilterHertz, kStepsPerSecond, kFirstQ),
                LowPass(kForceFilterHertz, kStepsPerSecond, kSecondQ)},
      lateral_{LowPass(kForceFilterHertz, kStepsPerSecond, kFirstQ),
               LowPass(kForceFilterHertz, kStepsPerSecond, kSecondQ)} {}

void RideTelemetry::rideStarted() {
    samples_.clear();
    recent_.clear();
    // Reset only clears the started flag; the next filter call reseeds each history from its first
    // input.
    for (LowPass* f : {&vertical_.first, &vertical_.second, &lateral_.first, &lateral_.second}) f->reset();
}

void RideTelemetry::rideStepped(const RideStep& step) {
    if (recent_.size() == 3) recent_.erase(recent_.begin());
    recent_.push_back(step.position);
    // The acceleration over the last two steps; the car stands still on
    // level track before there are three positions.
    glm::vec3 acceleration(0.0f);
    if (recent_.size() == 3) {
        // A second central difference divided by the step squared: y positions 0, 0.0001 and
        // 0.0003 m give 0.0001 × 10000 = 1 m/s² upward.
        acceleration = (recent_[2] - 2.0f * recent_[1] + recent_[0]) * (kStepsPerSecond * kStepsPerSecond);
    }
    // Adding 9.81 upward gives the specific force, so a car at rest on level track reads +1 g
    // along its up axis.
    const glm::vec3 specific = acceleration + glm::vec3(0.0f, kGravity, 0.0f);
    TelemetrySample sample;
    sample.time = step.time;
    sample.position = step.position;
    sample.speed = step.speed;
    // The projections onto the car's up and right axes, in g, each pass through both filter
    // sections in turn.
    sample.verticalG = vertical_.filter(glm::dot(specific, step.up) / kGravity);
    sample.lateralG = lateral_.filter(glm::dot(specific, step.right) / kGravity);
    // The jerk is taken from the filtered vertical g, times 100 steps per second; the first sample
    // has nothing before it and gets 0.
    sample.jerk = samples_.empty() ? 0.0f : (sample.verticalG - samples_.back().verticalG) * kStepsPerSecond;
    sample.ruleVerticalG = step.ruleVerticalG;
    sample.ruleLateralG = step.ruleLateralG;
    sample.blockIndex = step.blockIndex;
    sample.chain = step.chain;
    samples_.push_back(sample);
}

TelemetryPeaks RideTelemetry::peaks() const {
    TelemetryPeaks p;
    for (int32_t i = 0; i < static_cast<int32_t>(samples_.size()); ++i) {
        const TelemetrySample& s = samples_[static_cast<size_t>(i)];
        // The comparison is strict, so ties keep the earliest sample; negating the vertical g
        // turns the search for the largest into one for the least.
        auto beats = [&](int32_t best, auto value) {
            return best < 0 || value(s) > value(samples_[static_cast<size_t>(best)]);
        };
        if (beats(p.topSpeed, [](const TelemetrySample& t) { return t.speed; })) p.topSpeed = i;
        if (beats(p.mostVertical, [](const TelemetrySample& t) { return t.verticalG; })) p.mostVertical = i;
        if (beats(p.leastVertical, [](const TelemetrySample& t) { return -t.verticalG; })) p.leastVertical = i;
        if (beats(p.mostLateral, [](const TelemetrySample& t) { return std::abs(t.lateralG); })) p.mostLateral = i;
        if (beats(p.mostJerk, [](const TelemetrySample& t) { return std::abs(t.jerk); })) p.mostJerk = i;
    }
    return p;
}

std::string RideTelemetry::csv() const {
    std::string out = "time,x,y,z,speed,vertical_g,lateral_g,block,chain,jerk,rule_vertical_g,rule_lateral_g\n";
    // About 120 characters are reserved per row, to avoid repeated growth while appending.
    out.reserve(out.size() + samples_.size() * 120);
    for (const TelemetrySample& s : samples_) {
        for (float value : {s.time, s.position.x, s.position.y, s.position.z, s.speed, s.verticalG, s.lateralG}) {
            appendNumber(out, value);
            out += ',';
        }
        out += std::to_string(s.blockIndex);
        // The chain flag is written as 0 or 1 between the block and jerk columns, matching the
        // header's order.
        out += s.chain ? ",1," : ",0,";
        appendNumber(out, s.jerk);
        out += ',';
        appendNumber(out, s.ruleVerticalG);
        out += ',';
        appendNumber(out, s.ruleLateralG);
        out += '\n';
    }
    return out;
}

}  // namespace zr
