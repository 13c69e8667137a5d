// A renderer for tests: keeps every texture's pixels and records the quads
// drawn, so tests can check what the interface would have put on screen.
#pragma once

#include "engine/engine.h"
#include "engine/renderer.h"
#include "platform/platform.h"

#include <map>
#include <memory>
#include <vector>

namespace zr::test {

// Keeps each texture's pixels by id and records each quad and mesh draw in call order. Every other
// call is accepted and ignored.
class RecordingRenderer final : public engine::Renderer {
public:
    struct Texture {
        int32_t width = 0;
        int32_t height = 0;
        std::vector<uint8_t> rgba;
        engine::TextureFormat format = engine::TextureFormat::Rgba8888;
    };

    bool isNull() const override { return true; }
    engine::TextureId createTexture(int32_t width, int32_t height, const uint8_t* rgba,
                                    engine::TextureFormat format) override {
        // Copies width × height × 4 bytes whatever the format, so rgba must hold that many.
        Texture texture{width, height, std::vector<uint8_t>(rgba, rgba + static_cast<size_t>(width) * height * 4),
                        format};
        // Textures, rasters and meshes all take ids from the one counter, starting at 1. No two
        // objects share an id, and 0 is never handed out.
        textures[++next_] = texture;
        return next_;
    }
    void updateTexture(engine::TextureId id, const uint8_t* rgba) override {
        // at throws for an unknown id. The copy has the size the texture was created with.
        Texture& texture = textures.at(id);
        texture.rgba.assign(rgba, rgba + texture.rgba.size());
    }
    void destroyTexture(engine::TextureId id) override { textures.erase(id); }
    void makeRepeating(engine::TextureId) override {}
    engine::RasterId createRaster(engine::RasterKind, int32_t, int32_t) override { return ++next_; }
    void destroyRaster(engine::RasterId) override {}
    void beginUpdate(const engine::Target&) override {}
    void endUpdate() override {}
    // Counts only clears that include colour.
    void clear(const engine::Target&, engine::Colour, bool colour, bool) override { clears += colour ? 1 : 0; }
    void setStates(const engine::RenderStates&) override {}
    void drawQuad(const engine::Quad& quad) override { quads.push_back(quad); }
    engine::MeshId createMesh(const engine::MeshData&) override { return ++next_; }
    void updateMesh(engine::MeshId, const engine::MeshData&) override {}
    void destroyMesh(engine::MeshId) override {}
    void setView(const engine::View3d&) override {}
    void drawMesh(const engine::MeshDraw& draw) override { meshDraws.push_back(draw); }
    bool readPixels(const engine::Target& target, engine::Image* image) override {
        // Gives an image of the target's size, but nothing drawn is written into it.
        image->resize(target.width, target.height);
        return true;
    }
    void showInWindow(const engine::Target&, int32_t, int32_t) override {}
    void finish() override {}

    std::map<engine::TextureId, Texture> textures;
    std::vector<engine::Quad> quads;
    std::vector<engine::MeshDraw> meshDraws;
    int clears = 0;  // colour clears

private:
    uint32_t next_ = 0;
};

// Starts the engine on the platform with a recording renderer, which it
// returns (the engine owns it).
inline RecordingRenderer* startOnRecordingRenderer(engine::Engine& engine, Platform& platform) {
    // Sets up and opens the engine before it is started with the renderer.
    engine.initialise(1 << 20);
    engine.open(platform);
    auto renderer = std::make_unique<RecordingRenderer>();
    RecordingRenderer* recording = renderer.get();
    // The engine now owns the renderer. The returned pointer stays usable only while the engine
    // keeps it.
    engine.startWith(std::move(renderer));
    return recording;
}

}  // namespace zr::test
