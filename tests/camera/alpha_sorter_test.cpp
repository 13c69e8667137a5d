// The see-through sorter: registration rules, distance order and hidden parts.
#include "../support/recording_renderer.h"
#include "camera/alpha_sorter.h"
#include "engine/camera.h"
#include "platform/headless/headless_platform.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

class AlphaSorterTest : public ::testing::Test {
protected:
    // The recording renderer captures mesh draws so the tests can inspect what was drawn and in
    // what order.
    void SetUp() override {
        renderer_ = test::startOnRecordingRenderer(engine_, platform_);
        camera_ = std::make_unique<engine::Camera>(engine_, 64, 64, true);
    }
    // A part at z with one material; the colour's alpha and prelit alpha.
    engine::Atomic* addPart(engine::Clump& clump, float z, uint8_t materialAlpha, uint8_t prelitAlpha,
                            bool textureAlpha = false) {
        auto geometry = std::make_unique<engine::Geometry>();
        geometry->positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        // Only the first vertex's prelit alpha varies; the other vertices stay opaque.
        geometry->prelit = {{255, 255, 255, prelitAlpha}, {255, 255, 255, 255}, {255, 255, 255, 255}};
        engine::Material material;
        material.colour.a = materialAlpha;
        // Any non-zero texture id works here; textureHasAlpha is the flag the sorter is expected
        // to read.
        material.texture = textureAlpha ? 7 : 0;
        material.textureHasAlpha = textureAlpha;
        geometry->materials.push_back(material);
        geometry->meshes.push_back(engine::Mesh{0, {0, 1, 2}});
        geometry->computeBounds();
        // Each part gets its own child frame under the root, and the root is created on the first
        // call, so parts can sit at different z.
        engine::Frame* frame = clump.addFrame(clump.root() ? clump.root() : clump.addFrame(nullptr));
        frame->translate({0, 0, z}, engine::Combine::Replace);
        return clump.addAtomic(frame, std::move(geometry));
    }
    // The z of each drawn part, from its model matrix.
    std::vector<float> drawnDepths() const {
        std::vector<float> depths;
        // Index 14 of a column-major 4×4 matrix holds the z translation.
        for (const engine::MeshDraw& draw : renderer_->meshDraws) depths.push_back(draw.model[14]);
        return depths;
    }

    HeadlessPlatform platform_{false};
    engine::Engine engine_;
    test::RecordingRenderer* renderer_ = nullptr;
    std::unique_ptr<engine::Camera> camera_;
};

TEST_F(AlphaSorterTest, RegistersSeeThroughPartsOnly) {
    AlphaSorter sorter(engine_, camera_.get());
    engine::Clump opaque;
    addPart(opaque, 1, 255, 255);
    sorter.registerModel(opaque);
    EXPECT_EQ(sorter.registrySize(), 0u) << "fully opaque colours and materials";
    engine::Clump glass;
    // Prelit alpha one short of opaque is enough to register the part.
    const engine::Atomic* prelit = addPart(glass, 1, 255, 254);
    const engine::Atomic* tinted = addPart(glass, 2, 128, 255);
    const engine::Atomic* textured = addPart(glass, 3, 255, 255, true);  // e.g. a 1-bit alpha texture
    sorter.registerModel(glass);
    EXPECT_TRUE(sorter.registered(prelit));
    EXPECT_TRUE(sorter.registered(tinted));
    EXPECT_TRUE(sorter.registered(textured));
}

TEST_F(AlphaSorterTest, DeferredPartsDrawFarthestFirstAndEqualDistancesNewestFirst) {
    AlphaSorter sorter(engine_, camera_.get());
    engine::Clump clump;
    addPart(clump, 5, 100, 255);
    addPart(clump, 20, 100, 255);
    addPart(clump, -10, 100, 255);
    addPart(clump, 10, 100, 255);  // as far as the one before it
    sorter.registerModel(clump);
    // After marking with true, the render callbacks of registered parts queue rather than draw.
    sorter.mark(clump, true);
    for (const auto& atomic : clump.atomics()) atomic->renderCallback(*atomic);
    EXPECT_TRUE(renderer_->meshDraws.empty()) << "registered parts wait for the flush";
    EXPECT_EQ(sorter.pendingSize(), 4u);
    sorter.flush();
    // Distances are 20, 10, 10 and 5. The tied parts at 10 and −10 draw with the later-added −10
    // first, then the nearest part, 5.
    ASSERT_EQ(drawnDepths(), (std::vector<float>{20, 10, -10, 5}));
    EXPECT_EQ(sorter.pendingSize(), 0u);
}

TEST_F(AlphaSorterTest, HiddenPartsAreNeverDrawnByTheSorter) {
    AlphaSorter sorter(engine_, camera_.get());
    engine::Clump clump;
    engine::Atomic* hidden = addPart(clump, 1, 255, 255);
    // The test expects the part carrying this integer to be left undrawn.
    hidden->frame->integers["T"] = 1;
    addPart(clump, 2, 255, 255);
    // The clump is marked with false and nothing is registered, so the visible part draws during
    // its own callback.
    sorter.mark(clump, false);
    for (const auto& atomic : clump.atomics()) atomic->renderCallback(*atomic);
    EXPECT_EQ(drawnDepths(), (std::vector<float>{2})) << "drawn at once, the hidden part not at all";
}

}  // namespace
}  // namespace zr
