// A run's telemetry: one sample per 0.01 s step with the lead car's place,
// speed and the forces a rider feels, measured as an accelerometer in the
// seat would: the specific force (the car's acceleration minus gravity)
// along the car's up and right axes, low-pass filtered as ride measurements
// are, since the path's 1 m chords turn the raw differences into spikes.
// The ride's committed statistics keep their own rules; both are recorded.
#pragma once

#include "ride/ride.h"

#include <string>
#include <vector>

namespace zr {

// Where the filter lets forces through: a few hertz, as rides are measured.
constexpr float kForceFilterHertz = 4.0f;

struct TelemetrySample {
    float time = 0.0f;  // s since the run started
    glm::vec3 position{0.0f};
    float speed = 0.0f;          // m/s, as the step started
    float verticalG = 1.0f;      // g, measured along the car's up axis (1 at rest)
    float lateralG = 0.0f;       // g, measured along the car's right axis (signed)
    float jerk = 0.0f;           // g/s, the change of the measured vertical g
    float ruleVerticalG = 1.0f;  // g by the ride's rules
    float ruleLateralG = 0.0f;
    int32_t blockIndex = -1;
    bool chain = false;
};

// Where a run's values peaked (sample indices, -1 without samples).
struct TelemetryPeaks {
    int32_t topSpeed = -1;
    int32_t mostVertical = -1;
    int32_t leastVertical = -1;
    int32_t mostLateral = -1;  // the largest either way
    int32_t mostJerk = -1;     // the largest either way
};

// A second-order low-pass section (bilinear Butterworth), started at rest
// on its first input.
class LowPass {
public:
    LowPass(float cutoffHertz, float sampleHertz, float q);
    float filter(float x);
    void reset() { started_ = false; }

private:
    float b0_ = 1.0f, b1_ = 0.0f, b2_ = 0.0f, a1_ = 0.0f, a2_ = 0.0f;
    float x1_ = 0.0f, x2_ = 0.0f, y1_ = 0.0f, y2_ = 0.0f;
    bool started_ = false;
};

class RideTelemetry final : public RideObserver {
public:
    RideTelemetry();

    void rideStarted() override;
    void rideStepped(const RideStep& step) override;

    const std::vector<TelemetrySample>& samples() const { return samples_; }
    TelemetryPeaks peaks() const;
    // Comma-separated, a header line then one row per step; numbers in the
    // shortest form that reads back to the same float.
    std::string csv() const;

private:
    // A fourth-order filter: two sections in a row, per axis.
    struct AxisFilter {
        LowPass first;
        LowPass second;
        float filter(float x) { return second.filter(first.filter(x)); }
    };

    std::vector<TelemetrySample> samples_;
    std::vector<glm::vec3> recent_;  // the last three positions
    AxisFilter vertical_;
    AxisFilter lateral_;
};

}  // namespace zr
