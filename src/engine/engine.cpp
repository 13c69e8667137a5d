// Engine lifecycle and image-reader registry.
#include "engine/engine.h"

#include "engine/camera.h"
#include "engine/scene.h"
#include "engine/texture_dictionary.h"
#include "engine/world.h"

#include <glm/gtc/type_ptr.hpp>
#include "platform/platform.h"

#include <algorithm>
#include <cctype>

namespace zr::engine {
namespace {

// Returns the lower-cased text after the last '.', or empty when there is no dot or the last dot
// lies before the last '/'. For example "tex/Road.PNG" gives "png", while "a.b/road" gives ""
// because the dot (1) comes before the slash (3).
std::string extensionOf(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return {};
    }
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

}  // namespace

Engine::Engine() = default;
Engine::~Engine() { terminate(); }

// Only records the arena size. A size of zero leaves the engine uninitialised, and then open,
// startWith and registerImageReader all refuse.
bool Engine::initialise(size_t arenaBytes) {
    arenaBytes_ = arenaBytes;
    initialised_ = arenaBytes > 0;
    return initialised_;
}

// Needs a successful initialise first. The platform is only remembered, not owned; close clears it
// again.
bool Engine::open(Platform& platform) {
    if (!initialised_) {
        return false;
    }
    platform_ = &platform;
    return true;
}

// Needs open to have set the platform. Whether the renderer is GL or null is decided here, each
// time start runs.
bool Engine::start() {
    if (!platform_) {
        return false;
    }
    renderer_ = platform_->hasGraphics() ? createGlRenderer() : createNullRenderer();
    return renderer_ != nullptr;
}

bool Engine::startWith(std::unique_ptr<Renderer> renderer) {
    if (!initialised_ || !renderer) {
        return false;
    }
    renderer_ = std::move(renderer);
    return true;
}

// The cached file textures are destroyed through the renderer before it is reset, because their
// ids belong to it. The cache is cleared even without a renderer, so no stale id outlives a stop.
void Engine::stop() {
    if (renderer_) {
        for (const auto& [path, texture] : fileTextures_) renderer_->destroyTexture(texture.texture);
    }
    fileTextures_.clear();
    renderer_.reset();
}

void Engine::close() { platform_ = nullptr; }

// Also run by the destructor; each step tolerates running again on an engine already shut down.
void Engine::terminate() {
    stop();
    close();
    readers_.clear();
    initialised_ = false;
}

// Registering the same extension again replaces the earlier reader. Lookups use the lower-cased
// extension from extensionOf.
bool Engine::registerImageReader(const std::string& extension, ImageReader reader) {
    if (!initialised_ || extension.empty() || !reader) {
        return false;
    }
    readers_[extension] = std::move(reader);
    return true;
}

// With no reader for the extension, the output image is reset to empty and false returned;
// otherwise the reader's own result is returned.
bool Engine::readImage(const std::string& path, Image* image) const {
    const auto reader = readers_.find(extensionOf(path));
    if (reader == readers_.end()) {
        *image = Image();
        return false;
    }
    return reader->second(path, image);
}

// Does nothing when the renderer, the platform or a valid camera is missing. It also does nothing
// when the window reports a zero or negative size; the window is swapped only after something was
// shown.
void Engine::present(const Camera& camera) {
    if (!renderer_ || !platform_ || !camera.valid()) {
        return;
    }
    int32_t width = 0;
    int32_t height = 0;
    platform_->windowSize(&width, &height);
    if (width > 0 && height > 0) {
        renderer_->showInWindow(camera.target(), width, height);
        platform_->swapWindow();
    }
}

}  // namespace zr::engine

namespace zr::engine {

// Materials without a texture name, or already holding a texture, are skipped, so a repeated call
// does no work for them. A name missing from both the dictionary and the search path leaves the
// texture at 0.
void Engine::resolveTextures(Geometry& geometry) {
    for (Material& material : geometry.materials) {
        if (material.textureName.empty() || material.texture != 0) continue;
        if (dictionary_) {
            material.texture = dictionary_->find(material.textureName);
            if (material.texture) {
                material.textureHasAlpha = dictionary_->hasAlpha(material.textureName);
                continue;
            }
        }
        // The first extension whose file is cached or readable wins, so a .png shadows a .bmp of
        // the same name. The cache is keyed by full path, so materials naming the same file share
        // one texture.
        for (const char* extension : {".png", ".bmp"}) {
            const std::string path = searchPath_ + material.textureName + extension;
            auto cached = fileTextures_.find(path);
            if (cached == fileTextures_.end()) {
                Image image;
                // Without a renderer, or when the file cannot be read, it tries the next
                // extension; nothing is cached for a failed attempt.
                if (!renderer_ || !readImage(path, &image)) continue;
                FileTexture texture;
                texture.texture =
                    renderer_->createTexture(image.width, image.height, image.rgba.data(), TextureFormat::Rgba8888);
                renderer_->makeRepeating(texture.texture);
                // Every fourth byte is an RGBA alpha; one pixel below 255 marks the whole texture
                // as having alpha.
                for (size_t i = 3; i < image.rgba.size(); i += 4) texture.hasAlpha |= image.rgba[i] != 255;
                cached = fileTextures_.emplace(path, texture).first;
            }
            material.texture = cached->second.texture;
            material.textureHasAlpha = cached->second.hasAlpha;
            break;
        }
    }
}

void Engine::resolveTextures(Clump& clump) {
    for (const auto& atomic : clump.atomics()) resolveTextures(*atomic->geometry);
}

// The mesh id is zeroed and marked dirty, so the next upload creates a new mesh rather than
// updating a destroyed one.
void Engine::releaseGeometry(Geometry& geometry) {
    if (geometry.gpuMesh && renderer_) renderer_->destroyMesh(geometry.gpuMesh);
    geometry.gpuMesh = 0;
    geometry.gpuDirty = true;
}

// Skipped while the mesh exists and is unchanged. The cluster grid is chosen once and then reused.
void Engine::uploadGeometry(Geometry& geometry) {
    if (!geometry.gpuDirty && geometry.gpuMesh) return;
    if (!geometry.clusterGrid) geometry.clusterGrid = geometry.clusterGridFor(kClusteredTriangles, kClusterCells);
    if (geometry.clusterGrid) geometry.makeClusters(*geometry.clusterGrid);
    std::vector<uint32_t> indices;
    // All meshes' indices are joined in mesh order into one buffer; drawGeometryCells relies on
    // this order when it gives each mesh its firstIndex.
    for (const Mesh& mesh : geometry.meshes) indices.insert(indices.end(), mesh.indices.begin(), mesh.indices.end());
    MeshData data;
    // front() requires at least one position; drawGeometryCells returns early for empty geometry
    // before calling here.
    data.positions = glm::value_ptr(geometry.positions.front());
    data.normals = geometry.normals.empty() ? nullptr : glm::value_ptr(geometry.normals.front());
    data.uvs = geometry.uvs.empty() ? nullptr : glm::value_ptr(geometry.uvs.front());
    data.colours = geometry.prelit.empty() ? nullptr : &geometry.prelit.front().r;
    data.vertexCount = geometry.positions.size();
    data.indices = indices.data();
    data.indexCount = indices.size();
    // Any prelit colour that is not fully opaque makes every draw of this geometry a cutout draw.
    geometry.prelitAlpha = std::any_of(geometry.prelit.begin(), geometry.prelit.end(),
                                       [](const Colour& colour) { return colour.a != 255; });
    if (geometry.gpuMesh) renderer_->updateMesh(geometry.gpuMesh, data);
    else geometry.gpuMesh = renderer_->createMesh(data);
    geometry.gpuDirty = false;
}

// Requires a started renderer. It clears the queue and the counters so that drawsLastScene and
// culledLastScene describe only this scene.
void Engine::beginScene(Camera& camera, World& world) {
    inScene_ = true;
    queue_.clear();
    drawsLastScene_ = 0;
    culledLastScene_ = 0;
    View3d view;
    const glm::mat4 viewProjection = camera.viewProjection();
    // The planes from the rows of the matrix: w + x, w - x, w + y ... >= 0
    // inside the clip volume.
    const glm::mat4 rows = glm::transpose(viewProjection);
    // Pairs per axis: x gives left and right, y gives bottom and top, z gives near and far.
    for (int axis = 0; axis < 3; ++axis) {
        viewPlanes_[axis * 2] = rows[3] + rows[axis];
        viewPlanes_[axis * 2 + 1] = rows[3] - rows[axis];
    }
    // Normalising makes dot(normal, p) + w a true distance, which inView compares with a sphere's
    // radius.
    for (glm::vec4& plane : viewPlanes_) {
        const float length = glm::length(glm::vec3(plane));
        if (length > 0.0f) plane /= length;
    }
    std::copy_n(glm::value_ptr(viewProjection), 16, view.viewProjection);
    const glm::vec3 eye = camera.position();
    eye_ = eye;
    view.cameraPosition[0] = eye.x;
    view.cameraPosition[1] = eye.y;
    view.cameraPosition[2] = eye.z;
    view.fog = fogEnabled_ && camera.fogDistance() > 0.0f;
    view.fogColour[0] = fogColour_.r / 255.0f;
    view.fogColour[1] = fogColour_.g / 255.0f;
    view.fogColour[2] = fogColour_.b / 255.0f;
    // Fog thickens from a third of the fog distance to full at it.
    view.fogEnd = camera.fogDistance();
    // For example, a fog distance of 300 starts the fog at 90 and makes it full at 300.
    view.fogStart = camera.fogDistance() * 0.3f;
    // Ambient colours are summed. Directional lights past kMaxDirectionalLights are dropped, in
    // the order world.lights() gives them.
    for (const auto& light : world.lights()) {
        if (light->kind == LightKind::Ambient) {
            for (int c = 0; c < 3; ++c) view.ambient[c] += light->colour[c];
        } else if (light->kind == LightKind::Directional && view.lightCount < kMaxDirectionalLights) {
            // A directional light shines along its frame's -z (as in glTF).
            const glm::vec3 direction =
                light->frame ? -glm::normalize(glm::vec3(light->frame->world()[2])) : glm::vec3(0, -1, 0);
            for (int c = 0; c < 3; ++c) {
                view.lightDirections[view.lightCount][c] = direction[c];
                view.lightColours[view.lightCount][c] = light->colour[c];
            }
            ++view.lightCount;
        }
    }
    renderer_->setView(view);
}

// Every submitted draw is counted, whether it is queued or, outside a scene, drawn at once.
void Engine::submit(const MeshDraw& draw, float reach) {
    ++drawsLastScene_;
    if (inScene_)
        queue_.push_back(QueuedDraw{draw, reach});
    else renderer_->drawMesh(draw);
}

void Engine::endScene() {
    // Opaque draws first, nearest first, so that the depth test spares
    // the shading of what lies behind them (sky and terrain last); the
    // alpha-tested draws after them, whose shading cannot be spared. Within
    // that, draws of the same texture stay together where they are equally
    // far.
    std::sort(queue_.begin(), queue_.end(), [](const QueuedDraw& a, const QueuedDraw& b) {
        // Opaque draws sort before cutout draws.
        if (a.draw.cutout != b.draw.cutout) return !a.draw.cutout;
        // Then the draw whose bounding sphere ends nearer comes first.
        if (a.reach != b.reach) return a.reach < b.reach;
        return a.draw.texture < b.draw.texture;
    });
    for (const QueuedDraw& queued : queue_) renderer_->drawMesh(queued.draw);
    queue_.clear();
    inScene_ = false;
}

// Uses the largest axis scale, so a non-uniform scale never shrinks the sphere. For example,
// scales (2, 1, 3) on a radius of 5 give 15.
Engine::Sphere Engine::worldSphere(const Geometry& geometry, const glm::mat4& transform) {
    const glm::vec3 centre(transform * glm::vec4(geometry.sphereCentre, 1.0f));
    const float scale = std::max({glm::length(glm::vec3(transform[0])), glm::length(glm::vec3(transform[1])),
                                  glm::length(glm::vec3(transform[2]))});
    return Sphere{centre, geometry.sphereRadius * scale};
}

// A sphere is out only when it lies wholly behind one plane. For example, a centre 12 behind a
// plane with radius 10 is culled, while radius 13 is kept. A sphere near a corner of the volume
// may be kept though outside it.
bool Engine::inView(const Sphere& sphere) const {
    for (const glm::vec4& plane : viewPlanes_) {
        if (glm::dot(glm::vec3(plane), sphere.centre) + plane.w < -sphere.radius) return false;
    }
    return true;
}

void Engine::drawGeometry(Geometry& geometry, const glm::mat4& transform, bool immediate) {
    drawGeometryCells(geometry, transform, immediate, nullptr);
}

void Engine::drawGeometryLevels(const std::vector<Geometry*>& levels, const glm::mat4& transform,
                                const std::function<int32_t(const glm::vec3& point, bool cell)>& levelAt) {
    const Geometry* first = levels.empty() ? nullptr : levels.front();
    // Without a renderer, outside a scene, or when the first level is not clustered, one level is
    // drawn whole. Out-of-range levels are clamped: 5 with three levels draws level 2, and -1
    // draws level 0.
    if (!renderer_ || !first || !first->clusterGrid || !inScene_) {
        if (!first) return;
        const int32_t level =
            std::clamp<int32_t>(levelAt(glm::vec3(transform[3]), false), 0, static_cast<int32_t>(levels.size()) - 1);
        drawGeometry(*levels[static_cast<size_t>(level)], transform);
        return;
    }
    // One choice per cell of the shared grid, from the cell's middle.
    const Geometry::ClusterGrid grid = *first->clusterGrid;
    std::vector<int32_t> chosen(static_cast<size_t>(grid.cellCount()));
    for (int cell = 0; cell < grid.cellCount(); ++cell) {
        const int32_t level = levelAt(glm::vec3(transform * glm::vec4(grid.centreOf(cell), 1.0f)), true);
        chosen[static_cast<size_t>(cell)] = std::clamp<int32_t>(level, 0, static_cast<int32_t>(levels.size()) - 1);
    }
    for (size_t level = 0; level < levels.size(); ++level) {
        Geometry& geometry = *levels[level];
        // A level whose grid differs in cell size or origin takes the shared grid and is marked
        // dirty, so uploadGeometry rebuilds its clusters on the same cells. Each cell then has
        // clusters in every level.
        if (!geometry.clusterGrid || geometry.clusterGrid->cell != grid.cell || geometry.clusterGrid->low != grid.low) {
            geometry.clusterGrid = grid;
            geometry.gpuDirty = true;
        }
        // Each level draws only the cells that chose it, so every cell is drawn by exactly one
        // level.
        drawGeometryCells(geometry, transform, false,
                          [&](int cell) { return chosen[static_cast<size_t>(cell)] == static_cast<int32_t>(level); });
    }
}

void Engine::drawGeometryCells(Geometry& geometry, const glm::mat4& transform, bool immediate,
                               const std::function<bool(int cell)>& cellShown) {
    if (!renderer_ || geometry.positions.empty()) return;
    const Sphere sphere = worldSphere(geometry, transform);
    // Whole-geometry culling happens only in a scene and only when a bounding radius is set.
    if (inScene_ && geometry.sphereRadius > 0.0f && !inView(sphere)) {
        ++culledLastScene_;
        return;
    }
    const float reach = glm::length(sphere.centre - eye_) + sphere.radius;
    uploadGeometry(geometry);
    // The ratio of world radius to local radius scales the cluster radii; the floor of 1e-6 avoids
    // a division by zero.
    const float scale = sphere.radius / std::max(geometry.sphereRadius, 1e-6f);
    uint32_t first = 0;
    for (size_t m = 0; m < geometry.meshes.size(); ++m) {
        const Mesh& mesh = geometry.meshes[m];
        MeshDraw draw;
        draw.mesh = geometry.gpuMesh;
        draw.firstIndex = first;
        draw.indexCount = static_cast<uint32_t>(mesh.indices.size());
        // Offsets accumulate mesh by mesh, matching the joined index buffer from uploadGeometry.
        first += draw.indexCount;
        // A material index out of range leaves the draw's texture, colour and cutout at their
        // MeshDraw defaults.
        if (mesh.material < geometry.materials.size()) {
            const Material& material = geometry.materials[mesh.material];
            draw.texture = material.texture;
            draw.materialColour = material.colour;
            draw.cutout = material.textureHasAlpha || material.colour.a != 255 || geometry.prelitAlpha;
        }
        std::copy_n(glm::value_ptr(transform), 16, draw.model);
        draw.lit = !geometry.normals.empty();
        draw.prelit = !geometry.prelit.empty();
        auto emit = [&](const MeshDraw& part, float partReach) {
            if (immediate) {
                ++drawsLastScene_;
                renderer_->drawMesh(part);
            } else {
                submit(part, partReach);
            }
        };
        // Outside a scene, or with no clusters for this mesh, the mesh is drawn whole with the
        // geometry's reach.
        if (!inScene_ || m >= geometry.clusters.size() || geometry.clusters[m].empty()) {
            emit(draw, reach);
            continue;
        }
        // Clusters in view; neighbours in the index buffer drawn as one.
        MeshDraw run = draw;
        run.indexCount = 0;
        float runReach = 0.0f;
        for (const Geometry::Cluster& cluster : geometry.clusters[m]) {
            if (cellShown && !cellShown(cluster.cell)) continue;
            const Sphere part{glm::vec3(transform * glm::vec4(cluster.centre, 1.0f)), cluster.radius * scale};
            if (!inView(part)) {
                ++culledLastScene_;
                continue;
            }
            const float partReach = glm::length(part.centre - eye_) + part.radius;
            // Clusters adjacent in the index buffer merge. For example, 0+300 then 300+300 become
            // one draw of 600 from 0, with the larger reach; a skipped cluster between them breaks
            // the run.
            if (run.indexCount > 0 && run.firstIndex + run.indexCount == cluster.firstIndex) {
                run.indexCount += cluster.indexCount;
                runReach = std::max(runReach, partReach);
                continue;
            }
            if (run.indexCount > 0) emit(run, runReach);
            run.firstIndex = cluster.firstIndex;
            run.indexCount = cluster.indexCount;
            runReach = partReach;
        }
        // Flushes the last run, which the loop leaves pending.
        if (run.indexCount > 0) emit(run, runReach);
    }
}

// A geometry passed in overrides the atomic's own. An atomic without a frame is drawn at the
// identity transform.
void Engine::drawAtomic(Atomic& atomic, Geometry* geometry) {
    Geometry* shown = geometry ? geometry : atomic.geometry.get();
    if (shown) drawGeometry(*shown, atomic.frame ? atomic.frame->world() : glm::mat4(1.0f));
}

// Bypasses the scene queue and draws at once, still counted in drawsLastScene.
void Engine::drawAtomicNow(Atomic& atomic, Geometry* geometry) {
    Geometry* shown = geometry ? geometry : atomic.geometry.get();
    if (shown) drawGeometry(*shown, atomic.frame ? atomic.frame->world() : glm::mat4(1.0f), true);
}

}  // namespace zr::engine
