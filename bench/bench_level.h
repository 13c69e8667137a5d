// A level loaded for a benchmark: a headless engine drawing nothing, a
// scene with nothing of the game around it, and the level's world with its
// objects; and a ride host that gives the ride that world and a fixed frame
// time.
#pragma once

#include "platform/headless/headless_platform.h"
#include "ride/ride.h"
#include "world/scene_context.h"
#include "world/world.h"

#include <memory>
#include <string>

namespace zr::bench {

struct BenchLevel {
    HeadlessPlatform platform{false};
    engine::Engine engine;
    std::unique_ptr<SceneContext> scene;
    std::unique_ptr<World> world;

    explicit BenchLevel(const std::string& worldFile) {
        engine.initialise(1 << 22);
        engine.open(platform);
        engine.startWith(engine::createNullRenderer());
        scene = std::make_unique<SceneContext>(&engine, ui::UiContext(&engine, 1, 1, nullptr, nullptr), nullptr,
                                               nullptr, DetailDistances{}, nullptr, TestRunCarPosition{});
        world = std::make_unique<World>(*scene, platform, nullptr, worldFile);
        world->loadObjects();
    }
};

class BenchRideHost : public HeadlessRideHost {
public:
    BenchRideHost(engine::World* world, float frameSeconds) : HeadlessRideHost(frameSeconds, world) {}
};

}  // namespace zr::bench
