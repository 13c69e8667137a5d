// An engine that draws nothing and a scene of it with nothing of the game
// around it (no camera, sorter or detail distances): what the command-line
// tools (--ride-stats, validate) set their levels up in.
#pragma once

#include "platform/headless/headless_platform.h"
#include "world/scene_context.h"

#include <memory>

namespace zr {

class HeadlessScene {
public:
    HeadlessScene();
    ~HeadlessScene();
    HeadlessScene(const HeadlessScene&) = delete;
    HeadlessScene& operator=(const HeadlessScene&) = delete;

    // False when the engine did not start; nothing else may be used then.
    bool started() const { return scene_ != nullptr; }
    Platform& platform() { return platform_; }
    SceneContext& scene() { return *scene_; }

private:
    HeadlessPlatform platform_{false};
    engine::Engine engine_;
    std::unique_ptr<SceneContext> scene_;
};

}  // namespace zr
