// The headless engine's start and its stop after everything in it has gone.
#include "app/headless_scene.h"

namespace zr {

HeadlessScene::HeadlessScene() {
    if (!engine_.initialise(1 << 22) || !engine_.open(platform_) || !engine_.startWith(engine::createNullRenderer())) {
        return;
    }
    scene_ = std::make_unique<SceneContext>(&engine_, ui::UiContext(&engine_, 1.0f, 1.0f, nullptr, nullptr), nullptr,
                                            nullptr, DetailDistances{}, nullptr, TestRunCarPosition{});
}

HeadlessScene::~HeadlessScene() {
    if (!scene_) return;
    scene_.reset();
    engine_.stop();
    engine_.close();
    engine_.terminate();
}

}  // namespace zr
