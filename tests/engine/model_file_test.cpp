// Model, world and animation files: round trips through GLB, the scene
// graph operations on what was read, and refusal of broken files.
#include "engine/model_file.h"
#include "../support/glb_bytes.h"
#include "../support/temp_folder.h"

#include <glm/gtc/matrix_transform.hpp>

#include <gtest/gtest.h>
#include <cstring>
#include <fstream>

namespace zr::engine {
namespace {

std::unique_ptr<Geometry> triangle(const std::string& texture, Colour colour) {
    auto geometry = std::make_unique<Geometry>();
    geometry->positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    geometry->normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    geometry->uvs = {{0, 0}, {1, 0}, {0, 1}};
    geometry->prelit = {{255, 0, 0, 255}, {0, 255, 0, 200}, {0, 0, 255, 255}};
    Material material;
    material.colour = colour;
    material.textureName = texture;
    geometry->materials.push_back(material);
    geometry->meshes.push_back(Mesh{0, {0, 1, 2}});
    geometry->computeBounds();
    return geometry;
}

// A piece-like model: "track" (T = 16) with a child "seat1", and a light.
std::unique_ptr<Clump> sampleModel() {
    auto clump = std::make_unique<Clump>();
    Frame* root = clump->addFrame(nullptr);
    Frame* track = clump->addFrame(root);
    track->name = "track";
    track->integers["T"] = 16;
    track->translate({1, 2, 3}, Combine::Replace);
    clump->addAtomic(track, triangle("ANIMsign1", Colour{255, 255, 255, 255}));
    Frame* seat = clump->addFrame(track);
    seat->name = "seat1";
    seat->rotate({0, 1, 0}, 90.0f, Combine::Replace);
    clump->addAtomic(seat, triangle("", Colour{10, 20, 30, 128}));
    Frame* sun = clump->addFrame(root);
    sun->name = "sun";
    Light light;
    light.kind = LightKind::Directional;
    light.colour = {0.5f, 0.25f, 1.0f};
    light.frame = sun;
    clump->addLight(light);
    return clump;
}

TEST(ModelFile, RoundTripKeepsFramesPartsMaterialsAndLights) {
    test::TempFolder folder;
    ASSERT_TRUE(writeModelFile(folder.file("piece.dff"), *sampleModel()));
    FileError error;
    const auto clump = readModelFile(folder.file("piece.dff"), &error);
    ASSERT_NE(clump, nullptr) << error.text;
    ASSERT_EQ(clump->atomics().size(), 2u);
    Atomic* track = clump->findPart("track");
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->frame->integer("T"), 16);
    EXPECT_EQ(track->frame->position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(track->geometry->materials[0].textureName, "ANIMsign1");
    EXPECT_EQ(track->geometry->prelit[1].a, 200);
    Atomic* seat = clump->findPartContaining("seat");
    ASSERT_NE(seat, nullptr);
    EXPECT_NEAR(glm::length(seat->frame->worldPosition() - glm::vec3(1, 2, 3)), 0.0f, 1e-5f) << "child of track";
    EXPECT_EQ(seat->geometry->materials[0].colour.a, 128);
    glm::vec3 axis;
    float angle = 0;
    seat->frame->rotationAxisAngle(&axis, &angle);
    EXPECT_NEAR(angle, 90.0f, 1e-3f);
    EXPECT_NEAR(axis.y, 1.0f, 1e-5f);
    ASSERT_EQ(clump->lights().size(), 1u);
    EXPECT_NEAR(clump->lights()[0]->colour.z, 1.0f, 1e-5f);
    EXPECT_EQ(clump->findPart(""), track) << "the first part with any name";
    EXPECT_EQ(clump->findPart("nothing"), nullptr);
}

TEST(ModelFile, CloneIsDeepAndPartsCanBeEditedAndRemoved) {
    const auto original = sampleModel();
    const auto copy = original->clone();
    Atomic* track = copy->findPart("track");
    track->geometry->positions[0] = {5, 5, 5};
    track->frame->translate({0, 10, 0}, Combine::Postcombine);
    EXPECT_EQ(original->findPart("track")->geometry->positions[0], glm::vec3(0, 0, 0));
    EXPECT_EQ(original->findPart("track")->frame->position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(copy->findPart("seat1")->frame->parent, track->frame);
    EXPECT_TRUE(copy->removePart(copy->findPart("seat1")));
    EXPECT_EQ(copy->findPart("seat1"), nullptr);
    EXPECT_TRUE(track->frame->children.empty());
    EXPECT_FALSE(copy->removePart(original->findPart("track")));
}

TEST(ModelFile, FrameCombineModes) {
    Frame frame;
    frame.rotate({0, 1, 0}, 90.0f, Combine::Replace);
    frame.translate({0, 0, 1}, Combine::Precombine);  // along the turned z: +x
    EXPECT_NEAR(frame.position().x, 1.0f, 1e-5f);
    frame.translate({0, 0, 1}, Combine::Postcombine);  // in the parent's space
    EXPECT_NEAR(frame.position().z, 1.0f, 1e-5f);
    frame.translate({7, 0, 0}, Combine::Replace);
    EXPECT_EQ(frame.local, glm::translate(glm::mat4(1.0f), glm::vec3(7, 0, 0))) << "replace drops the rotation";
}

TEST(ModelFile, WorldAndAnimationRoundTrip) {
    test::TempFolder folder;
    WorldData world;
    world.origin = {10, 0, -5};
    world.sectors.push_back(triangle("grass", Colour{255, 255, 255, 255}));
    ASSERT_TRUE(writeWorldFile(folder.file("level.bsp"), world));
    WorldData read;
    ASSERT_TRUE(readWorldFile(folder.file("level.bsp"), &read));
    EXPECT_EQ(read.origin, glm::vec3(10, 0, -5));
    ASSERT_EQ(read.sectors.size(), 1u);
    EXPECT_EQ(read.sectors[0]->materials[0].textureName, "grass");

    PathAnimation path;
    for (int i = 0; i < 5; ++i) {
        path.keys.push_back(KeyFrame{0.25f * i, glm::angleAxis(0.1f * i, glm::vec3(0, 1, 0)), {0, 0, 2.0f * i}});
    }
    ASSERT_TRUE(writeAnimationFile(folder.file("path.anm"), path));
    PathAnimation back;
    ASSERT_TRUE(readAnimationFile(folder.file("path.anm"), &back));
    ASSERT_EQ(back.count(), 5u);
    EXPECT_FLOAT_EQ(back.duration(), 1.0f);
    EXPECT_EQ(back.keys[3].translation, glm::vec3(0, 0, 6));
    EXPECT_NEAR(back.keys[2].rotation.y, path.keys[2].rotation.y, 1e-6f);
}

TEST(ModelFile, BrokenFilesAreRefused) {
    test::TempFolder folder;
    ASSERT_TRUE(writeModelFile(folder.file("good.dff"), *sampleModel()));
    std::ifstream good(folder.file("good.dff"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(good)), {});
    std::ofstream(folder.file("cut.dff"), std::ios::binary) << bytes.substr(0, bytes.size() * 2 / 3);
    std::ofstream(folder.file("text.dff")) << "solid cube\nfacet normal 0 0 1\n";
    FileError error;
    EXPECT_EQ(readModelFile(folder.file("cut.dff"), &error), nullptr);
    EXPECT_FALSE(error.text.empty());
    EXPECT_EQ(readModelFile(folder.file("text.dff"), &error), nullptr);
    EXPECT_EQ(readModelFile(folder.file("missing.dff"), &error), nullptr);
    WorldData world;
    EXPECT_FALSE(readWorldFile(folder.file("good.dff"), &world)) << "a model is not a world";
    PathAnimation path;
    EXPECT_FALSE(readAnimationFile(folder.file("good.dff"), &path)) << "a model has no animation";
    EXPECT_FALSE(readAnimationFile(folder.file("text.dff"), &path));
}

// One triangle on the node "part" (with T = 16) and a point light on
// "sun"; the cases below change one piece of it.
const char* const kTriangleModel =
    R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":48}],)"
    R"("bufferViews":[{"buffer":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":12}],)"
    R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"},)"
    R"({"bufferView":1,"componentType":5125,"count":3,"type":"SCALAR"}],)"
    R"("meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]}],)"
    R"("extensions":{"KHR_lights_punctual":{"lights":[{"type":"point","color":[1,1,1],"intensity":1,"range":5}]}},)"
    R"("nodes":[{"name":"part","mesh":0,"extras":{"T":16}},)"
    R"({"name":"sun","extensions":{"KHR_lights_punctual":{"light":0}}}],)"
    R"("scene":0,"scenes":[{"nodes":[0,1]}]})";

std::vector<uint8_t> triangleData() {
    const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const uint32_t indices[3] = {0, 1, 2};
    std::vector<uint8_t> bin(48);
    std::memcpy(bin.data(), positions, 36);
    std::memcpy(bin.data() + 36, indices, 12);
    return bin;
}

std::vector<uint8_t> triangleModel(const std::string& from = "", const std::string& to = "") {
    std::string json = kTriangleModel;
    if (!from.empty()) {
        const size_t at = json.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) json.replace(at, from.size(), to);
    }
    return test::glb(json, triangleData());
}

TEST(ModelFile, TheTriangleModelReads) {
    const auto model = readModelMemory(triangleModel());
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->atomics().size(), 1u);
    EXPECT_EQ(model->atomics()[0]->frame->integer("T"), 16);
    ASSERT_EQ(model->lights().size(), 1u);
    EXPECT_EQ(model->lights()[0]->radius, 5.0f);
}

// Each from a fuzz run: offsets and counts near 2^64 wrapped the bounds
// check round (reading before the buffer, or a vector of 2^62 elements); a
// buffer of no bytes beside a BIN chunk made tinygltf throw; a translation
// past a float's range could not be written back.
TEST(ModelFile, NumbersThatWrapOrOverflowAreRefused) {
    struct Case {
        const char* from;
        const char* to;
    };
    const Case cases[] = {
        {R"({"bufferView":0,)", R"({"bufferView":0,"byteOffset":18446744073709551600,)"},
        {R"({"buffer":0,"byteLength":36})", R"({"buffer":0,"byteOffset":18446744073709551600,"byteLength":36})"},
        {R"("componentType":5125,"count":3)", R"("componentType":5125,"count":4611686018427387904)"},
        {R"("buffers":[{"byteLength":48}])", R"("buffers":[{"byteLength":0}])"},
        {R"("name":"part",)", R"("name":"part","translation":[1e300,0,0],)"},
    };
    for (const Case& c : cases) {
        FileError error;
        EXPECT_EQ(readModelMemory(triangleModel(c.from, c.to), &error), nullptr) << c.to;
        EXPECT_FALSE(error.text.empty()) << c.to;
    }
}

// Also from fuzz runs: numbers past int's range in an integer or a light's
// index were cast regardless, and a light's colour past a float's range or
// a range below zero could not be written back. The broken part counts as
// none; the rest of the model reads.
TEST(ModelFile, BrokenIntegersAndLightsCountAsNone) {
    struct Case {
        const char* from;
        const char* to;
        bool integer;
        size_t lights;
    };
    const Case cases[] = {
        {R"({"T":16})", R"({"T":1e300})", false, 1},
        {R"({"light":0})", R"({"light":1e300})", true, 0},
        {R"("intensity":1,)", R"("intensity":1e300,)", true, 0},
    };
    for (const Case& c : cases) {
        const auto model = readModelMemory(triangleModel(c.from, c.to));
        ASSERT_NE(model, nullptr) << c.to;
        EXPECT_EQ(model->atomics()[0]->frame->integers.count("T"), c.integer ? 1u : 0u) << c.to;
        EXPECT_EQ(model->lights().size(), c.lights) << c.to;
    }
    const auto model = readModelMemory(triangleModel(R"("range":5)", R"("range":-5)"));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->lights()[0]->radius, 0.0f) << "no range";
}

// A fuzz run's first find, on a generated piece: the parts of a geometry
// share one set of vertex arrays as written, and each part read them
// again, so every reading and writing doubled them.
TEST(ModelFile, PartsSharingVerticesReadThemOnce) {
    Clump clump;
    auto geometry = triangle("grass", Colour{255, 255, 255, 255});
    geometry->materials.push_back(Material{});
    geometry->meshes.push_back(Mesh{1, {2, 1, 0}});
    clump.addAtomic(clump.addFrame(clump.addFrame(nullptr)), std::move(geometry));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(writeModelMemory(clump, &bytes));
    const auto once = readModelMemory(bytes);
    ASSERT_NE(once, nullptr);
    const Geometry& read = *once->atomics()[0]->geometry;
    EXPECT_EQ(read.positions.size(), 3u);
    ASSERT_EQ(read.meshes.size(), 2u);
    EXPECT_EQ(read.meshes[1].indices, (std::vector<uint32_t>{2, 1, 0}));
    std::vector<uint8_t> again;
    ASSERT_TRUE(writeModelMemory(*once, &again));
    EXPECT_EQ(again, bytes);
}

// From fuzz runs: a model without nodes was written with an empty buffer
// and a node without anything as null, and neither file read again.
TEST(ModelFile, ModelsWithNothingInThemReadBack) {
    for (int frames : {0, 1, 2}) {
        Clump clump;
        Frame* root = clump.addFrame(nullptr);
        for (int i = 0; i < frames; ++i) clump.addFrame(root);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(writeModelMemory(clump, &bytes));
        const auto read = readModelMemory(bytes);
        ASSERT_NE(read, nullptr) << frames << " bare frames";
        EXPECT_EQ(read->frames().size(), clump.frames().size());
    }
}

// One mesh on many nodes makes a copy for each: 5,000 nodes of a
// 20,000-vertex mesh in a 312 KB file took a reader past 2 GB. A file may
// give 2 Mi vertices in all.
TEST(ModelFile, AMeshOnManyNodesIsRefusedPastTheVertexLimit) {
    struct Case {
        int nodes;
        int vertices;
        bool read;
    };
    for (const Case& c : {Case{100, 2000, true}, Case{1100, 2000, false}, Case{5000, 20000, false}}) {
        std::vector<uint8_t> bin(static_cast<size_t>(c.vertices) * 12);
        for (int i = 0; i < c.vertices; ++i) {
            const float x = static_cast<float>(i);
            std::memcpy(&bin[static_cast<size_t>(i) * 12], &x, 4);
        }
        std::string nodes;
        std::string roots;
        for (int i = 0; i < c.nodes; ++i) {
            if (i > 0) {
                nodes += ',';
                roots += ',';
            }
            nodes += R"({"mesh":0})";
            roots += std::to_string(i);
        }
        const std::string json =
            R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":)" + std::to_string(bin.size()) +
            R"(}],"bufferViews":[{"buffer":0,"byteLength":)" + std::to_string(bin.size()) +
            R"(}],"accessors":[{"bufferView":0,"componentType":5126,"count":)" + std::to_string(c.vertices) +
            R"(,"type":"VEC3"}],"meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],"nodes":[)" + nodes +
            R"(],"scene":0,"scenes":[{"nodes":[)" + roots + "]}]}";
        EXPECT_EQ(readModelMemory(test::glb(json, bin)) != nullptr, c.read) << c.nodes << " x " << c.vertices;
    }
}

// A model is read from its own bytes: a buffer naming a file by uri (here
// one that exists and holds the triangle) is not looked for.
TEST(ModelFile, FilesNamedInsideAModelAreNotOpened) {
    test::TempFolder folder;
    const std::vector<uint8_t> data = triangleData();
    std::ofstream(folder.file("triangle.bin"), std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    std::string json = kTriangleModel;
    json.replace(json.find(R"({"byteLength":48})"), 17,
                 R"({"byteLength":48,"uri":")" + folder.file("triangle.bin") + "\"}");
    EXPECT_EQ(readModelMemory(test::glb(json)), nullptr);
}

// A GLB file with one text of its JSON replaced.
std::vector<uint8_t> withJsonChanged(const std::vector<uint8_t>& file, const std::string& from, const std::string& to) {
    uint32_t length = 0;
    std::memcpy(&length, &file[12], 4);
    std::string json(file.begin() + 20, file.begin() + 20 + length);
    const size_t at = json.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) json.replace(at, from.size(), to);
    const size_t bin = 20 + length + 8;
    return test::glb(json,
                     bin < file.size() ? std::vector<uint8_t>(file.begin() + bin, file.end()) : std::vector<uint8_t>{});
}

// From fuzz runs: an origin past a float's range could not be written back,
// and a count of a path's keys near 2^62 wrapped the bounds check.
TEST(ModelFile, WorldsAndPathsWithNumbersPastTheirRangeAreRefused) {
    WorldData world;
    world.sectors.push_back(triangle("grass", Colour{255, 255, 255, 255}));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(writeWorldMemory(world, &bytes));
    WorldData read;
    EXPECT_TRUE(readWorldMemory(withJsonChanged(bytes, R"("origin":[0.0,)", R"("origin":[1e30,)"), &read));
    EXPECT_FALSE(readWorldMemory(withJsonChanged(bytes, R"("origin":[0.0,)", R"("origin":[1e300,)"), &read));

    PathAnimation path;
    path.keys.resize(2);
    ASSERT_TRUE(writeAnimationMemory(path, &bytes));
    PathAnimation keys;
    EXPECT_TRUE(readAnimationMemory(withJsonChanged(bytes, R"("count":2)", R"("count":2)"), &keys));
    EXPECT_FALSE(readAnimationMemory(withJsonChanged(bytes, R"("count":2)", R"("count":4611686018427387904)"), &keys));
}

}  // namespace
}  // namespace zr::engine
