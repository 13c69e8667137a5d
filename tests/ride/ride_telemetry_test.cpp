// The telemetry's measured forces on motions whose forces are known: 1 g
// standing or gliding on the level, v^2 / r sideways in a level curve
// after the filter has settled, the chain and block columns as given; and
// the CSV's rows and header.
#include "ride/ride_telemetry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace zr {
namespace {

// A level circle of radius r (m) ridden at v (m/s), turning left: the car's
// right axis points out of the circle.
std::vector<RideStep> levelCircle(float radius, float speed, int steps) {
    std::vector<RideStep> out;
    for (int k = 1; k <= steps; ++k) {
        const float angle = speed * kSimulationStep * static_cast<float>(k) / radius;
        RideStep s;
        s.time = kSimulationStep * static_cast<float>(k);
        s.position = glm::vec3(radius * std::cos(angle), 0.0f, radius * std::sin(angle));
        s.right = glm::vec3(std::cos(angle), 0.0f, std::sin(angle));
        s.up = glm::vec3(0.0f, 1.0f, 0.0f);
        s.speed = speed;
        s.blockIndex = k / 100;
        s.chain = k % 2 == 0;
        out.push_back(s);
    }
    return out;
}

TEST(Telemetry, MeasuredForcesAreOneGOnTheLevelAndVSquaredOverRSideways) {
    struct Case {
        float radius, speed;
    };
    for (const Case c : {Case{1e6f, 10.0f}, Case{20.0f, 10.0f}, Case{40.0f, 25.0f}}) {
        RideTelemetry telemetry;
        telemetry.rideStarted();
        for (const RideStep& s : levelCircle(c.radius, c.speed, 400)) telemetry.rideStepped(s);
        const TelemetrySample& settled = telemetry.samples().back();
        const float expected = c.speed * c.speed / (c.radius * kGravity);
        EXPECT_NEAR(settled.verticalG, 1.0f, 0.01f) << c.radius;
        // The seat pushes the rider towards the centre: against the right
        // axis, which points out of the circle.
        EXPECT_NEAR(settled.lateralG, -expected, 0.02f * expected + 0.01f) << c.radius;
        EXPECT_NEAR(settled.jerk, 0.0f, 0.05f);
    }
}

TEST(Telemetry, StartsAgainWithEachRunAndWritesARowPerStep) {
    RideTelemetry telemetry;
    for (int run = 0; run < 2; ++run) {
        telemetry.rideStarted();
        for (const RideStep& s : levelCircle(30.0f, 12.0f, 250)) telemetry.rideStepped(s);
    }
    ASSERT_EQ(telemetry.samples().size(), 250u) << "a new run forgets the last";
    EXPECT_NEAR(telemetry.samples().front().verticalG, 1.0f, 1e-4f) << "the filter starts at rest";
    std::istringstream csv(telemetry.csv());
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line, "time,x,y,z,speed,vertical_g,lateral_g,block,chain,jerk,rule_vertical_g,rule_lateral_g");
    int rows = 0;
    std::string last;
    while (std::getline(csv, line)) {
        ++rows;
        last = line;
    }
    EXPECT_EQ(rows, 250);
    EXPECT_EQ(last.rfind("2.5,", 0), 0u) << last;
    EXPECT_NE(last.find(",2,1,"), std::string::npos) << "block 2, on the chain: " << last;
    const TelemetryPeaks peaks = telemetry.peaks();
    EXPECT_GE(peaks.mostLateral, 0);
    EXPECT_EQ(RideTelemetry().peaks().topSpeed, -1) << "no samples, no peaks";
}

}  // namespace
}  // namespace zr
