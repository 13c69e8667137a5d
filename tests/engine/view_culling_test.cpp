// What a world's frame hands the renderer: parts wholly outside the view are
// left out, large parts only where their clusters are in view, and the
// opaque draws come nearest first, before the alpha-tested ones.
#include "../support/recording_renderer.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/world.h"
#include "platform/headless/headless_platform.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace zr::engine {
namespace {

// A square of two triangles, size metres a side, facing the camera.
std::unique_ptr<Geometry> square(float size, Colour colour = Colour{}) {
    auto geometry = std::make_unique<Geometry>();
    const float h = size * 0.5f;
    geometry->positions = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
    geometry->materials.push_back(Material{colour, "", 0, false});
    geometry->meshes.push_back(Mesh{0, {0, 1, 2, 0, 2, 3}});
    geometry->computeBounds();
    return geometry;
}

// A strip of n pieces of 1 m along z from z0, eight squares across each:
// 16n triangles.
std::unique_ptr<Geometry> strip(int n, float z0) {
    auto geometry = std::make_unique<Geometry>();
    geometry->materials.emplace_back();
    geometry->meshes.push_back(Mesh{0, {}});
    for (int i = 0; i < n; ++i) {
        for (int x = 0; x < 8; ++x) {
            const auto base = static_cast<uint32_t>(geometry->positions.size());
            const float z = z0 + static_cast<float>(i);
            const float left = -0.5f + 0.125f * static_cast<float>(x);
            for (const glm::vec3& p : {glm::vec3(left, 0, z), glm::vec3(left + 0.125f, 0, z),
                                       glm::vec3(left + 0.125f, 0, z + 1), glm::vec3(left, 0, z + 1)}) {
                geometry->positions.push_back(p);
            }
            for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) geometry->meshes[0].indices.push_back(base + k);
        }
    }
    geometry->computeBounds();
    return geometry;
}

class ViewCulling : public ::testing::Test {
protected:
    void SetUp() override {
        engine_.initialise(1 << 20);
        engine_.open(platform_);
        auto renderer = std::make_unique<test::RecordingRenderer>();
        recorder_ = renderer.get();
        engine_.startWith(std::move(renderer));
        camera_ = std::make_unique<Camera>(engine_, 320, 240, true);
        camera_->setFarClip(500.0f);
        world_ = std::make_unique<World>(engine_, glm::vec3(-1000.0f), glm::vec3(1000.0f));
    }

    // A part at a place; the camera stands at the origin looking along +z.
    Atomic* place(std::unique_ptr<Geometry> geometry, const glm::vec3& at) {
        auto& clump = clumps_.emplace_back(std::make_unique<Clump>());
        Frame* root = clump->addFrame(nullptr);
        Frame* frame = clump->addFrame(root);
        frame->local = glm::translate(glm::mat4(1.0f), at);
        Atomic* atomic = clump->addAtomic(frame, std::move(geometry));
        world_->addClump(*clump);
        return atomic;
    }

    void render() {
        recorder_->meshDraws.clear();
        world_->render(*camera_);
    }

    // The z of each draw's model matrix, in the order drawn.
    std::vector<float> drawnDepths() const {
        std::vector<float> depths;
        for (const MeshDraw& draw : recorder_->meshDraws) depths.push_back(draw.model[14]);
        return depths;
    }

    size_t trianglesDrawn() const {
        size_t triangles = 0;
        for (const MeshDraw& draw : recorder_->meshDraws) triangles += draw.indexCount / 3;
        return triangles;
    }

    HeadlessPlatform platform_{false};
    Engine engine_;
    test::RecordingRenderer* recorder_ = nullptr;
    std::unique_ptr<Camera> camera_;
    std::vector<std::unique_ptr<Clump>> clumps_;  // outlive the world that shows them
    std::unique_ptr<World> world_;
};

TEST_F(ViewCulling, PartsWhollyOutsideTheViewAreLeftOutAndOpaquePartsComeNearestFirst) {
    struct Case {
        const char* where;
        glm::vec3 at;
        float size;
        bool drawn;
    };
    const Case cases[] = {
        {"far ahead", {0, 0, 40}, 1, true},
        {"ahead", {0, 0, 10}, 1, true},
        {"behind", {0, 0, -10}, 1, false},
        {"far to the side", {60, 0, 10}, 1, false},
        {"above the view", {0, 60, 10}, 1, false},
        {"past the far clip", {0, 0, 520}, 1, false},
        {"beside the view but reaching into it", {6, 0, 10}, 8, true},
    };
    for (const Case& c : cases) place(square(c.size), c.at);
    render();
    std::vector<float> expected;
    for (const Case& c : cases) {
        if (c.drawn) expected.push_back(c.at.z);
    }
    // Nearest first by the far side of each part: the wide one beside the
    // view counts as farther than the small one at the same depth.
    EXPECT_EQ(drawnDepths(), (std::vector<float>{10.0f, 10.0f, 40.0f}));
    EXPECT_EQ(recorder_->meshDraws.size(), expected.size());
    EXPECT_EQ(engine_.culledLastScene(), 4u);
}

TEST_F(ViewCulling, AlphaTestedDrawsComeAfterTheOpaqueOnesWhateverTheirDistance) {
    place(square(1, Colour{255, 255, 255, 128}), {0, 0, 5});  // see-through, near
    place(square(1), {0, 0, 30});                             // opaque, far
    render();
    ASSERT_EQ(recorder_->meshDraws.size(), 2u);
    EXPECT_FALSE(recorder_->meshDraws[0].cutout);
    EXPECT_FLOAT_EQ(recorder_->meshDraws[0].model[14], 30.0f);
    EXPECT_TRUE(recorder_->meshDraws[1].cutout);
}

TEST_F(ViewCulling, ALargePartIsDrawnOnlyWhereItsClustersAreInView) {
    // 400 m of strip through the camera's place, 0.8 m below it: 6400
    // triangles, enough to be clustered (cells of 50 m, one round the
    // camera).
    constexpr int kSquares = 400;
    place(strip(kSquares, -201.0f), {0, -0.8f, 0});
    render();
    const size_t ahead = trianglesDrawn();
    EXPECT_GT(ahead, 0u);
    EXPECT_LT(ahead, static_cast<size_t>(kSquares) * 16 * 3 / 4) << "the half behind must be left out";
    // Turned round, the camera sees the other half; together they make the
    // whole strip, each triangle once apart from the cluster at the camera.
    camera_->frame().rotate(glm::vec3(0, 1, 0), 180.0f, Combine::Replace);
    render();
    const size_t behind = trianglesDrawn();
    EXPECT_GT(behind, 0u);
    EXPECT_GE(ahead + behind, static_cast<size_t>(kSquares) * 16);
    EXPECT_LT(ahead + behind, static_cast<size_t>(kSquares) * 16 * 5 / 4);
}

TEST_F(ViewCulling, DetailLevelsOfALargePartAreChosenCellByCellOnOneGrid) {
    // The full strip and a coarse copy (one square across instead of eight);
    // cells whose middle lies past 100 m ahead take the copy.
    constexpr int kSquares = 400;
    auto full = strip(kSquares, 0.0f);
    auto coarse = std::make_unique<Geometry>();
    coarse->materials.emplace_back();
    coarse->meshes.push_back(Mesh{0, {}});
    for (int i = 0; i < kSquares; ++i) {
        const auto base = static_cast<uint32_t>(coarse->positions.size());
        const float z = static_cast<float>(i);
        for (const glm::vec3& p :
             {glm::vec3(-0.5f, 0, z), glm::vec3(0.5f, 0, z), glm::vec3(0.5f, 0, z + 1), glm::vec3(-0.5f, 0, z + 1)}) {
            coarse->positions.push_back(p);
        }
        for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) coarse->meshes[0].indices.push_back(base + k);
    }
    coarse->computeBounds();
    Geometry* levels[] = {full.get(), coarse.get()};
    const glm::mat4 place = glm::translate(glm::mat4(1.0f), glm::vec3(0, -0.8f, 0));
    bool clustered = true;
    auto draw = [&](float farFrom) {
        recorder_->meshDraws.clear();
        engine_.beginScene(*camera_, *world_);
        engine_.drawGeometryLevels({levels[0], levels[1]}, place, [&](const glm::vec3& point, bool cell) {
            clustered = clustered && cell;
            return point.z > farFrom ? 1 : 0;
        });
        engine_.endScene();
        return trianglesDrawn();
    };
    draw(1000.0f);  // the first draw (whole, by the origin) makes the grid
    clustered = true;
    EXPECT_EQ(draw(1000.0f), static_cast<size_t>(kSquares) * 16) << "every cell at full detail";
    EXPECT_EQ(draw(-1000.0f), static_cast<size_t>(kSquares) * 2) << "every cell from the copy";
    // Cells of 50 m: the first two at full detail, the six beyond coarse.
    EXPECT_EQ(draw(100.0f), 100u * 16 + 300u * 2);
    EXPECT_TRUE(clustered) << "the full strip is large enough to be chosen cell by cell";
}

}  // namespace
}  // namespace zr::engine
