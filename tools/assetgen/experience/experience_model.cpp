// Assembling the coaster's model from the block set's own builders: the
// rail sweep and track style, the station and its display board, and the
// supports, each support built on its own patch of ground.
#include "experience/experience_model.h"

#include "blocksets/piece_model.h"
#include "blocksets/rail_sweep.h"
#include "blocksets/station_builder.h"
#include "blocksets/support_builder.h"
#include "blocksets/track_style.h"
#include "experience/course_frames.h"
#include "experience/support_clearance.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace assetgen::experience {
namespace {

namespace bs = blocksets;

constexpr double kBentSpacing = 3.3;    // wooden bents, as under the pieces
constexpr double kColumnSpacing = 9.0;  // steel columns
constexpr double kStationGap = 1.5;     // metres either side of the platform kept for its own supports
constexpr double kSupportStub = 0.01;   // a support is built on a path this long
constexpr size_t kLowFrameStep = 2;     // the low-detail rail keeps every second frame

// Maps any arc length into [0, total) by applying fmod twice, so negative arcs wrap too. With
// total 100, arc -5 gives -5 + 100 = 95, then 95; arc 205 gives 5 + 100 = 105, then 5.
double wrap(const Circuit& circuit, double arc) {
    const double total = circuit.course.length();
    return std::fmod(std::fmod(arc, total) + total, total);
}

// The first frame index at or after an arc length.
size_t frameAtOrAfter(const Circuit& circuit, double arc) {
    // The 1e-6 slack lets a frame whose arc is a rounding error below the asked arc still count as
    // "at" it.
    const auto it = std::lower_bound(circuit.arcs.begin(), circuit.arcs.end(), arc - 1e-6);
    // An arc past every frame clamps to the last index instead of returning one past the end.
    return static_cast<size_t>(
        std::min<std::ptrdiff_t>(it - circuit.arcs.begin(), static_cast<std::ptrdiff_t>(circuit.arcs.size()) - 1));
}

bs::PathFrames slice(const bs::PathFrames& frames, size_t first, size_t last) {
    // The slice includes `last`, so consecutive runs that meet at an index both contain that frame
    // and their swept rails join without a gap.
    return bs::PathFrames(frames.begin() + static_cast<std::ptrdiff_t>(first),
                          frames.begin() + static_cast<std::ptrdiff_t>(last) + 1);
}

// The rail in runs that share their end frames: platform, lift, ride,
// return, platform again.
void sweepCircuit(bs::MeshBuffer& rail, const bs::BlockSetStyle& style, const Circuit& circuit) {
    const size_t last = circuit.frames.size() - 1;
    const size_t platformFront = frameAtOrAfter(circuit, circuit.stationEnd);
    const size_t crest = static_cast<size_t>(circuit.plan.chainBegin);
    const size_t brakes = static_cast<size_t>(circuit.plan.chainEnd);
    const double total = circuit.course.length();
    // The platform is met again after one full lap, at total + stationBegin. The result is kept at
    // least one frame past plan.chainEnd and no further than the last frame.
    const size_t platformBack =
        std::min(last, std::max(brakes + 1, frameAtOrAfter(circuit, total + circuit.stationBegin)));
    struct Run {
        size_t first, last;
        bs::Detail detail;
        bool chain;
    };
    // Only the run from plan.chainBegin to plan.chainEnd is swept without chain. The two runs at
    // the ends use the station detail.
    const Run runs[] = {{0, platformFront, bs::Detail::Station, true},
                        {platformFront, crest, bs::Detail::Full, true},
                        {crest, brakes, bs::Detail::Full, false},
                        {brakes, platformBack, bs::Detail::Full, true},
                        {platformBack, last, bs::Detail::Station, true}};
    for (const Run& run : runs) {
        // Runs with no length, for instance when two boundaries land on the same frame, are
        // skipped rather than swept from a single frame.
        if (run.last > run.first) {
            bs::sweepRail(rail, bs::railDesign(style, run.detail, run.chain),
                          slice(circuit.frames, run.first, run.last));
        }
    }
}

// The station's straight as the station builder wants it: from z = 0.
bs::PathFrames platformPath(const Circuit& circuit) {
    // Shifts the station's frames back by stationBegin along z. The sign and station meshes built
    // from them are later moved forward by platformPlacement.
    return bs::transformed(framesBetween(circuit, circuit.stationBegin, circuit.stationEnd), 0.0f,
                           glm::vec3(0.0f, 0.0f, static_cast<float>(-circuit.stationBegin)));
}

glm::mat4 platformPlacement(const Circuit& circuit) {
    return glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, static_cast<float>(circuit.stationBegin)));
}

bool nearPlatform(const Circuit& circuit, double arc) {
    const double total = circuit.course.length();
    const double begin = circuit.stationBegin - kStationGap;
    const double end = circuit.stationEnd + kStationGap;
    // The second test catches arcs just below the lap's end when the widened window starts below
    // 0. With stationBegin 1 and total 300, the window begins at -0.5, and arc 299.8 gives -0.2,
    // which is inside it.
    return (arc >= begin && arc <= end) || (arc - total >= begin && arc - total <= end);
}

// One support at an arc length, built on flat ground at the lowest point
// under its feet and moved up onto it.
void addSupport(bs::MeshBuffer& supports, const bs::BlockSetStyle& style, const Circuit& circuit,
                const SupportClearance& clearance, double arc, const GroundHeight& ground) {
    const bs::PathFrame frame = frameOf(circuit.course.stateAt(arc));
    const std::optional<float> base = clearance.footHeight(frame, arc, ground);
    // No foot height means no support at this arc.
    if (!base) return;
    const glm::vec3 down(0.0f, -*base, 0.0f);
    const bs::PathFrame ahead = frameOf(circuit.course.stateAt(arc + kSupportStub));
    const bs::PathFrames stub = bs::transformed({frame, ahead}, 0.0f, down);
    supports.append(bs::buildSupports(style, stub).legs, glm::translate(glm::mat4(1.0f), -down));
}

bs::MeshBuffer buildSupportMesh(const bs::BlockSetStyle& style, const Circuit& circuit, const GroundHeight& ground) {
    bs::MeshBuffer supports;
    const SupportClearance clearance(style, circuit);
    const double spacing = style.wooden() ? kBentSpacing : kColumnSpacing;
    const double total = circuit.course.length();
    // Supports are spread evenly over the whole lap, so the real spacing is never below the
    // nominal one. A 100 m wooden lap gives floor(100 / 3.3) = 30 supports, 3.33 m apart. A lap
    // shorter than the spacing gets none.
    const int count = static_cast<int>(std::floor(total / spacing));
    for (int k = 0; k < count; ++k) {
        const double arc = total * k / count;
        if (!nearPlatform(circuit, arc)) addSupport(supports, style, circuit, clearance, arc, ground);
    }
    return supports;
}

}  // namespace

std::unique_ptr<engine::Clump> buildExperienceLowModel(const bs::BlockSetStyle& style, const Circuit& circuit) {
    bs::PathFrames frames;
    for (size_t i = 0; i < circuit.frames.size(); i += kLowFrameStep) {
        frames.push_back(circuit.frames[i]);
    }
    // The loop only reaches the last frame when (size - 1) is a multiple of the step, so otherwise
    // it is added here. With 10 frames the loop takes 0, 2, 4, 6, 8, and frame 9 is appended. With
    // 11 frames, frame 10 is already taken.
    if ((circuit.frames.size() - 1) % kLowFrameStep != 0) {
        frames.push_back(circuit.frames.back());
    }
    bs::MeshBuffer rail;
    bs::sweepRail(rail, bs::railDesign(style, bs::Detail::Low, false), frames);
    auto model = std::make_unique<engine::Clump>();
    model->addFrame(nullptr);
    bs::addPart(*model, "track", glm::mat4(1.0f), rail.geometry());
    return model;
}

bs::PathFrames framesBetween(const Circuit& circuit, double from, double to) {
    bs::PathFrames frames;
    // Rounding the distance gives near-metre steps that land exactly on `to`. From 10 to 13.4 this
    // is 3 steps of 1.133. A reversed or zero range still yields the two end frames.
    const int steps = std::max(1, static_cast<int>(std::lround(to - from)));
    for (int i = 0; i <= steps; ++i) {
        const double arc = from + (to - from) * i / steps;
        frames.push_back(frameOf(circuit.course.stateAt(wrap(circuit, arc))));
    }
    return frames;
}

std::unique_ptr<engine::Clump> buildExperienceModel(const bs::BlockSetStyle& style, const Circuit& circuit,
                                                    const GroundHeight& ground) {
    bs::MeshBuffer rail;
    sweepCircuit(rail, style, circuit);
    const bs::PathFrames platform = platformPath(circuit);
    bs::MeshBuffer sign;
    bs::addStationSign(sign, style, platform);
    // The display board is merged into the rail mesh, so it ships inside the "track" part.
    rail.append(sign, platformPlacement(circuit));
    bs::StationParts station = bs::buildStationParts(style, platform);
    bs::MeshBuffer deck, roof, glazing;
    deck.append(station.platform, platformPlacement(circuit));
    roof.append(station.roof, platformPlacement(circuit));
    glazing.append(station.glazing, platformPlacement(circuit));
    auto model = std::make_unique<engine::Clump>();
    model->addFrame(nullptr);
    // Every part is added with the identity transform because the station's placement is already
    // baked into the deck, roof, glazing and sign meshes.
    bs::addPart(*model, "track", glm::mat4(1.0f), rail.geometry());
    bs::addPart(*model, "supports", glm::mat4(1.0f), buildSupportMesh(style, circuit, ground).geometry());
    bs::addPart(*model, "platform", glm::mat4(1.0f), deck.geometry());
    bs::addPart(*model, "roof", glm::mat4(1.0f), roof.geometry());
    bs::addPart(*model, "glazing", glm::mat4(1.0f), glazing.geometry());
    return model;
}

}  // namespace assetgen::experience
