// GLB reading and writing on tinygltf. Reading checks every accessor
// against its buffer without a sum that could wrap, and counts what a file
// gives against limits, so a malformed file is refused, never trusted; what
// it accepts, the writer writes so that it reads back the same.
#include "engine/model_file.h"

#include "engine/glb_file.h"
#include "engine/image.h"

#include <tiny_gltf.h>

#include <glm/gtc/type_ptr.hpp>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>

namespace zr::engine {
namespace {

// Textures are only names here; their pixels come from dictionaries.
bool keepImageName(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
                   void*) {
    // Reports success without decoding any pixels. This lets tinygltf keep each image's name and
    // uri for textureNameOf to use later.
    return true;
}

// Always returns false, so a caller can return it directly. error may be null, and then the text
// is dropped.
bool fail(FileError* error, const std::string& text) {
    if (error) error->text = text;
    return false;
}

// The magic word is checked here, so a file that is not GLB at all gets a plain reason instead of
// tinygltf's. 12 bytes is the size of the GLB header. An empty message from tinygltf is replaced
// by a generic one.
bool loadGlb(const std::vector<uint8_t>& bytes, tinygltf::Model* model, FileError* error) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "glTF", 4) != 0) return fail(error, "not a glTF binary file");
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(&keepImageName, nullptr);
    std::string message;
    if (loadGlbBytes(&loader, bytes, model, &message)) return true;
    return fail(error, message.empty() ? "unreadable glTF" : message);
}

bool readWhole(const std::string& path, std::vector<uint8_t>* bytes, FileError* error) {
    // When reading fails, fail records the path, and its false becomes the result.
    return readFileBytes(path, bytes) || fail(error, "cannot open " + path);
}

// --- reading accessors safely ---

// The most vertices and triangle corners one file may give in all, some
// fifty times a generated level's world: a small file naming its data many
// times over (a mesh on thousands of nodes) must not make the reader ask
// for gigabytes.
constexpr size_t kMaxFileVertices = size_t{1} << 21;
constexpr size_t kMaxFileCorners = size_t{1} << 23;

// What is left of the limits while a file is read.
struct Allowance {
    // One Allowance is shared by every mesh read from one file, so a mesh placed on many nodes is
    // charged once per node. For example, 1000 vertices on 3000 nodes make 3,000,000, which is
    // past the 2,097,152 allowed.
    size_t vertices = kMaxFileVertices;
    size_t corners = kMaxFileCorners;

    // Takes count from *left only if all of it fits. A refusal leaves *left unchanged.
    bool take(size_t* left, size_t count) {
        if (count > *left) return false;
        *left -= count;
        return true;
    }
};

// Whether count elements of element bytes, stride bytes apart from offset,
// lie within length bytes; glTF has no empty accessor. Written so that no
// sum can wrap.
bool fitsIn(size_t length, size_t offset, size_t stride, size_t count, size_t element) {
    if (count == 0 || offset > length || element > length - offset) return false;
    // Example: length 100, offset 4, element 12, stride 16. (100 - 4 - 12) / 16 = 5, so six
    // elements fit, the last ending at byte 96, and seven do not.
    return count - 1 <= (length - offset - element) / stride;
}

// Copies an accessor into a flat, tightly packed vector of T with components values per element.
// The accessor's type must have exactly components components, and its component size must equal
// sizeof(T); otherwise the result is false.
template <typename T>
bool readAccessor(const tinygltf::Model& model, int index, int components, std::vector<T>* out) {
    if (index < 0 || static_cast<size_t>(index) >= model.accessors.size()) return false;
    const tinygltf::Accessor& accessor = model.accessors[index];
    if (accessor.bufferView < 0 || static_cast<size_t>(accessor.bufferView) >= model.bufferViews.size()) return false;
    const tinygltf::BufferView& view = model.bufferViews[accessor.bufferView];
    if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= model.buffers.size()) return false;
    const std::vector<unsigned char>& data = model.buffers[view.buffer].data;
    const int count = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(accessor.type));
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(accessor.componentType));
    if (count != components || size != static_cast<int>(sizeof(T))) return false;
    const size_t element = static_cast<size_t>(count) * static_cast<size_t>(size);
    // A byteStride of zero means the elements are packed back to back.
    const size_t stride = view.byteStride ? view.byteStride : element;
    // The view within its buffer, then the elements within the view.
    if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset ||
        !fitsIn(view.byteLength, accessor.byteOffset, stride, accessor.count, element)) {
        return false;
    }
    // Both offsets are already known to lie within the buffer, so start and each start + i *
    // stride index inside data.
    const size_t start = view.byteOffset + accessor.byteOffset;
    out->resize(accessor.count * static_cast<size_t>(components));
    for (size_t i = 0; i < accessor.count; ++i) {
        std::memcpy(&(*out)[i * components], &data[start + i * stride], element);
    }
    return true;
}

// Reads only 32-bit and 16-bit unsigned indices; any other component type gives false. Each index
// must be below vertexCount, the size of the primitive's own vertex run, because the run's base is
// added only afterwards.
bool readIndices(const tinygltf::Model& model, int index, size_t vertexCount, Allowance* allowance,
                 std::vector<uint32_t>* out) {
    if (index < 0 || static_cast<size_t>(index) >= model.accessors.size()) return false;
    const int type = model.accessors[index].componentType;
    bool ok = false;
    if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
        ok = readAccessor<uint32_t>(model, index, 1, out);
    } else if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
        std::vector<uint16_t> shorts;
        ok = readAccessor<uint16_t>(model, index, 1, &shorts);
        out->assign(shorts.begin(), shorts.end());
    }
    // Indices must form whole triangles, and each index is charged as one corner against the
    // file's allowance.
    if (!ok || out->size() % 3 != 0 || !allowance->take(&allowance->corners, out->size())) return false;
    for (uint32_t i : *out) {
        if (i >= vertexCount) return false;
    }
    return true;
}

// Uses the image's name first, then its uri without the last extension: "brick.png" gives "brick",
// "a.b.png" gives "a.b", and "brick" stays as it is. Any broken link gives an empty name, which is
// the name the writer treats as having no texture.
std::string textureNameOf(const tinygltf::Model& model, const tinygltf::Material& material) {
    const int textureIndex = material.pbrMetallicRoughness.baseColorTexture.index;
    if (textureIndex < 0 || static_cast<size_t>(textureIndex) >= model.textures.size()) return {};
    const int source = model.textures[textureIndex].source;
    if (source < 0 || static_cast<size_t>(source) >= model.images.size()) return {};
    const tinygltf::Image& image = model.images[source];
    if (!image.name.empty()) return image.name;
    std::string uri = image.uri;
    const size_t dot = uri.find_last_of('.');
    return dot == std::string::npos ? uri : uri.substr(0, dot);
}

// Missing channels count as 1.0, values out of range are clamped, and each channel is rounded to
// the nearest of 0 to 255. So 0.5 gives 128 (127.5 rounded away from zero), and an empty factor
// gives opaque white.
Colour colourFromFactor(const std::vector<double>& factor) {
    auto channel = [&](size_t i) {
        const double v = i < factor.size() ? factor[i] : 1.0;
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
    };
    return Colour{channel(0), channel(1), channel(2), channel(3)};
}

// The accessors of a primitive's vertex arrays: POSITION, NORMAL,
// TEXCOORD_0 and COLOR_0 (-1 for none).
using VertexArrays = std::array<int, 4>;

// Appends the vertices of the arrays to the geometry; false when their
// positions are broken or the arrays differ in length. A broken optional
// array counts as none.
bool appendVertices(const tinygltf::Model& model, const VertexArrays& arrays, Allowance* allowance,
                    Geometry* geometry) {
    // The vertex count comes from the positions alone. It is charged to the allowance before any
    // optional array is read.
    std::vector<float> positions;
    if (!readAccessor<float>(model, arrays[0], 3, &positions)) return false;
    const size_t count = positions.size() / 3;
    if (!allowance->take(&allowance->vertices, count)) return false;
    std::vector<float> normals;
    std::vector<float> uvs;
    std::vector<uint8_t> colours;
    // A missing or unreadable optional array counts as none. Colours are read only as unsigned
    // bytes, so a colour array in any other component type ends up as none this way.
    const bool hasNormals = arrays[1] >= 0 && readAccessor<float>(model, arrays[1], 3, &normals);
    const bool hasUvs = arrays[2] >= 0 && readAccessor<float>(model, arrays[2], 2, &uvs);
    const bool hasColours = arrays[3] >= 0 && readAccessor<uint8_t>(model, arrays[3], 4, &colours);
    // A readable array of the wrong length is not dropped. Instead it refuses the whole primitive.
    if ((hasNormals && normals.size() != count * 3) || (hasUvs && uvs.size() != count * 2) ||
        (hasColours && colours.size() != count * 4)) {
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        geometry->positions.emplace_back(positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2]);
        if (hasNormals) geometry->normals.emplace_back(normals[i * 3], normals[i * 3 + 1], normals[i * 3 + 2]);
        if (hasUvs) geometry->uvs.emplace_back(uvs[i * 2], uvs[i * 2 + 1]);
        if (hasColours) {
            geometry->prelit.push_back(
                Colour{colours[i * 4], colours[i * 4 + 1], colours[i * 4 + 2], colours[i * 4 + 3]});
        }
    }
    return true;
}

// One glTF mesh becomes one geometry: all primitives share its materials,
// and primitives naming the same vertex arrays (as our writer writes every
// part of a geometry) share their vertices rather than each adding a copy.
// Every part has a triangle; a mesh without triangles gives no geometry.
bool readGeometry(const tinygltf::Model& model, int meshIndex, Allowance* allowance, Geometry* geometry) {
    if (meshIndex < 0 || static_cast<size_t>(meshIndex) >= model.meshes.size()) return false;
    std::map<int, uint32_t> materialSlots;
    // The key is all four accessor indices, so two primitives share vertices only when every one
    // of their arrays is the same. A primitive that differs only in NORMAL appends its positions
    // again.
    std::map<VertexArrays, std::pair<size_t, size_t>> vertexRuns;  // first vertex and count of each
    for (const tinygltf::Primitive& primitive : model.meshes[meshIndex].primitives) {
        // Other modes, such as lines, strips and points, are skipped. A mode of -1 is accepted
        // alongside triangles.
        if (primitive.mode != TINYGLTF_MODE_TRIANGLES && primitive.mode != -1) continue;
        const auto attribute = [&](const char* name) {
            const auto found = primitive.attributes.find(name);
            return found == primitive.attributes.end() ? -1 : found->second;
        };
        const VertexArrays arrays{attribute("POSITION"), attribute("NORMAL"), attribute("TEXCOORD_0"),
                                  attribute("COLOR_0")};
        auto run = vertexRuns.find(arrays);
        if (run == vertexRuns.end()) {
            const size_t first = geometry->positions.size();
            if (!appendVertices(model, arrays, allowance, geometry)) return false;
            run = vertexRuns.emplace(arrays, std::pair{first, geometry->positions.size() - first}).first;
        }
        // base is where the run starts in the geometry's arrays. Indices are read relative to the
        // run and moved by base below; for a second run starting at vertex 24, index 0 becomes 24.
        const auto [base, count] = run->second;
        Mesh mesh;
        if (primitive.indices >= 0) {
            if (!readIndices(model, primitive.indices, count, allowance, &mesh.indices)) return false;
        } else {
            // Without indices, the run's vertices are taken three at a time. A run of 7 gives two
            // triangles and leaves its seventh vertex unused, though all 7 are charged as corners.
            if (count < 3 || !allowance->take(&allowance->corners, count)) return false;
            for (uint32_t i = 0; i + 2 < count; i += 3) mesh.indices.insert(mesh.indices.end(), {i, i + 1, i + 2});
        }
        for (uint32_t& index : mesh.indices) index += static_cast<uint32_t>(base);
        const int materialIndex = primitive.material;
        // Slots are keyed by glTF material index, -1 included. Primitives naming the same material
        // share one Material, and a primitive naming none, or an index out of range, gets a
        // default Material.
        if (!materialSlots.count(materialIndex)) {
            Material material;
            if (materialIndex >= 0 && static_cast<size_t>(materialIndex) < model.materials.size()) {
                const tinygltf::Material& source = model.materials[materialIndex];
                material.colour = colourFromFactor(source.pbrMetallicRoughness.baseColorFactor);
                material.textureName = textureNameOf(model, source);
            }
            materialSlots[materialIndex] = static_cast<uint32_t>(geometry->materials.size());
            geometry->materials.push_back(material);
        }
        mesh.material = materialSlots[materialIndex];
        geometry->meshes.push_back(std::move(mesh));
    }
    // Every vertex array is all or nothing across primitives.
    const size_t count = geometry->positions.size();
    // Example: one run with normals (8 vertices) and one without (4) leave 12 positions and 8
    // normals, so normals are dropped for the whole geometry.
    if (geometry->normals.size() != count) geometry->normals.clear();
    if (geometry->uvs.size() != count) geometry->uvs.clear();
    if (geometry->prelit.size() != count) geometry->prelit.clear();
    geometry->computeBounds();
    return true;
}

// Checks all 16 entries, so one NaN or infinity anywhere refuses the matrix.
bool finite(const glm::mat4& m) {
    for (int i = 0; i < 16; ++i) {
        if (!std::isfinite(glm::value_ptr(m)[i])) return false;
    }
    return true;
}

// The node's transform; a caller refuses one that is not finite (numbers
// past a float's range), which no file of ours holds or could write.
glm::mat4 nodeMatrix(const tinygltf::Node& node) {
    // A full 16-entry matrix, when present, is used instead of rotation, scale and translation.
    if (node.matrix.size() == 16) {
        glm::mat4 m;
        for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(node.matrix[i]);
        return m;
    }
    glm::mat4 m(1.0f);
    if (node.rotation.size() == 4) {
        // glTF stores a quaternion as x, y, z, w, while glm's constructor takes w first.
        const glm::quat q(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                          static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2]));
        m = glm::mat4_cast(glm::normalize(q));
    }
    if (node.scale.size() == 3) {
        // Multiplying by scale after rotation gives rotation times scale. Writing the translation
        // into the last column then yields T·R·S, the order in which glTF composes them.
        m = m * glm::scale(glm::mat4(1.0f), glm::vec3(node.scale[0], node.scale[1], node.scale[2]));
    }
    if (node.translation.size() == 3) {
        m[3] = glm::vec4(static_cast<float>(node.translation[0]), static_cast<float>(node.translation[1]),
                         static_cast<float>(node.translation[2]), 1.0f);
    }
    return m;
}

// A whole number of a glTF value: an integer, or a real in int32's range
// (its whole part); nothing otherwise.
std::optional<int32_t> wholeNumber(const tinygltf::Value& value) {
    // Examples: 3.7 gives 3, -3.7 gives -3 and 3e10 gives nothing. NaN fails both comparisons, so
    // it gives nothing too.
    if (value.IsInt()) return value.Get<int>();
    if (!value.IsNumber()) return std::nullopt;
    const double number = std::trunc(value.GetNumberAsDouble());
    if (!(number >= INT32_MIN && number <= INT32_MAX)) return std::nullopt;
    return static_cast<int32_t>(number);
}

void readExtras(const tinygltf::Value& extras, Frame* frame) {
    if (!extras.IsObject()) return;
    for (const std::string& key : extras.Keys()) {
        // Each value that is a whole number becomes a frame integer under its key. Other values,
        // such as strings, arrays and objects, are skipped.
        if (const std::optional<int32_t> number = wholeNumber(extras.Get(key))) frame->integers[key] = *number;
    }
}

// The node's light; a broken one (no such light, numbers past a float's
// range) counts as none. A range below zero is no range.
bool readLight(const tinygltf::Model& model, const tinygltf::Node& node, Light* light) {
    const auto found = node.extensions.find("KHR_lights_punctual");
    // The light is found through the node's KHR_lights_punctual extension, as an index into the
    // model's lights.
    if (found == node.extensions.end() || !found->second.Has("light")) return false;
    const std::optional<int32_t> index = wholeNumber(found->second.Get("light"));
    if (!index || *index < 0 || static_cast<size_t>(*index) >= model.lights.size()) return false;
    const tinygltf::Light& source = model.lights[static_cast<size_t>(*index)];
    light->kind = source.type == "directional" ? LightKind::Directional : LightKind::Point;
    if (source.color.size() == 3) {
        // Multiplying colour by intensity undoes the writer's split of one colour into the two. An
        // intensity of zero or below counts as 1. A colour without exactly three entries leaves
        // light->colour as the Light started.
        light->colour = glm::vec3(source.color[0], source.color[1], source.color[2]) *
                        static_cast<float>(source.intensity > 0 ? source.intensity : 1.0);
    }
    light->radius = static_cast<float>(std::max(source.range, 0.0));
    return std::isfinite(light->colour.x) && std::isfinite(light->colour.y) && std::isfinite(light->colour.z) &&
           std::isfinite(light->radius);
}

// Works depth-first: each node becomes a frame under parent, and then its children follow. Any
// failure sets *ok to false and stops further descent. Frames already added stay in the clump,
// which clumpFromModel then throws away whole.
void buildFrames(const tinygltf::Model& model, int nodeIndex, Frame* parent, Clump* clump, std::vector<bool>* visited,
                 Allowance* allowance, bool* ok) {
    // visited is shared across the whole scene, so a node reached a second time is refused,
    // whether through a cycle or through a second parent.
    if (nodeIndex < 0 || static_cast<size_t>(nodeIndex) >= model.nodes.size() || (*visited)[nodeIndex]) {
        *ok = false;  // out of range, or a cycle
        return;
    }
    (*visited)[nodeIndex] = true;
    const tinygltf::Node& node = model.nodes[nodeIndex];
    Frame* frame = clump->addFrame(parent);
    frame->name = node.name;
    frame->local = nodeMatrix(node);
    readExtras(node.extras, frame);
    if (!finite(frame->local)) {
        *ok = false;
        return;
    }
    if (node.mesh >= 0) {
        auto geometry = std::make_unique<Geometry>();
        if (!readGeometry(model, node.mesh, allowance, geometry.get())) {
            *ok = false;
            return;
        }
        // A mesh that yields no triangles gives the frame no atomic, but it is not an error.
        if (!geometry->meshes.empty()) clump->addAtomic(frame, std::move(geometry));
    }
    Light light;
    if (readLight(model, node, &light)) {
        light.frame = frame;
        clump->addLight(light);
    }
    for (int child : node.children) {
        if (*ok) buildFrames(model, child, frame, clump, visited, allowance, ok);
    }
}

// The file's scene nodes become children of a fresh root frame, mirroring writeModelMemory, which
// writes the root's children as scene nodes. A defaultScene below zero means scene 0. A file
// without that scene gives a clump that holds only the root.
std::unique_ptr<Clump> clumpFromModel(const tinygltf::Model& model, FileError* error) {
    auto clump = std::make_unique<Clump>();
    Frame* root = clump->addFrame(nullptr);
    std::vector<bool> visited(model.nodes.size(), false);
    Allowance allowance;
    bool ok = true;
    const int scene = model.defaultScene >= 0 ? model.defaultScene : 0;
    if (static_cast<size_t>(scene) < model.scenes.size()) {
        for (int node : model.scenes[scene].nodes) {
            if (ok) buildFrames(model, node, root, clump.get(), &visited, &allowance, &ok);
        }
    }
    if (!ok) {
        fail(error, "malformed model data");
        return nullptr;
    }
    return clump;
}

// --- writing ---

class GlbWriter {
public:
    // Starts with one buffer and one scene, which every buffer view and top-level node go into.
    // write drops whichever of them stays empty.
    GlbWriter() {
        model_.asset.version = "2.0";
        model_.asset.generator = "zephyrail";
        model_.buffers.emplace_back();
        model_.scenes.emplace_back();
        model_.defaultScene = 0;
    }

    int addBufferView(const void* data, size_t bytes, int target) {
        std::vector<unsigned char>& buffer = model_.buffers[0].data;
        while (buffer.size() % 4 != 0) buffer.push_back(0);
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = buffer.size();
        view.byteLength = bytes;
        view.target = target;
        const auto* begin = static_cast<const unsigned char*>(data);
        buffer.insert(buffer.end(), begin, begin + bytes);
        model_.bufferViews.push_back(view);
        return static_cast<int>(model_.bufferViews.size()) - 1;
    }

    // Each accessor gets its own buffer view of count * elementBytes bytes. low and high become
    // the accessor's min and max.
    int addAccessor(const void* data, size_t count, int componentType, int type, size_t elementBytes, int target,
                    bool normalized = false, const std::vector<double>& low = {},
                    const std::vector<double>& high = {}) {
        tinygltf::Accessor accessor;
        accessor.bufferView = addBufferView(data, count * elementBytes, target);
        accessor.componentType = componentType;
        accessor.type = type;
        accessor.count = count;
        accessor.normalized = normalized;
        accessor.minValues = low;
        accessor.maxValues = high;
        model_.accessors.push_back(accessor);
        return static_cast<int>(model_.accessors.size()) - 1;
    }

    int addMaterial(const Material& material) {
        tinygltf::Material out;
        // Colour bytes are scaled to the range 0 to 1, and colourFromFactor reverses this: 128
        // becomes 0.50196 and reads back as 128.
        out.pbrMetallicRoughness.baseColorFactor = {material.colour.r / 255.0, material.colour.g / 255.0,
                                                    material.colour.b / 255.0, material.colour.a / 255.0};
        out.pbrMetallicRoughness.metallicFactor = 0.0;
        out.doubleSided = true;
        // Any alpha below 255 makes the material blended.
        if (material.colour.a < 255) out.alphaMode = "BLEND";
        // Each textured material gets its own image and texture. The image carries both the name
        // and a ".png" uri, and textureNameOf turns either of them back into the name.
        if (!material.textureName.empty()) {
            tinygltf::Image image;
            image.name = material.textureName;
            image.uri = material.textureName + ".png";
            model_.images.push_back(image);
            tinygltf::Texture texture;
            texture.source = static_cast<int>(model_.images.size()) - 1;
            model_.textures.push_back(texture);
            out.pbrMetallicRoughness.baseColorTexture.index = static_cast<int>(model_.textures.size()) - 1;
        }
        model_.materials.push_back(out);
        return static_cast<int>(model_.materials.size()) - 1;
    }

    int addMesh(const Geometry& geometry) {
        tinygltf::Mesh mesh;
        const size_t count = geometry.positions.size();
        // glTF requires min and max on POSITION accessors. An empty geometry leaves both at zero.
        glm::vec3 low = count ? geometry.positions[0] : glm::vec3(0.0f);
        glm::vec3 high = low;
        for (const glm::vec3& p : geometry.positions) {
            low = glm::min(low, p);
            high = glm::max(high, p);
        }
        const int position = addAccessor(geometry.positions.data(), count, TINYGLTF_COMPONENT_TYPE_FLOAT,
                                         TINYGLTF_TYPE_VEC3, 12, TINYGLTF_TARGET_ARRAY_BUFFER, false,
                                         {low.x, low.y, low.z}, {high.x, high.y, high.z});
        // An optional array is written only when it has one entry per position; appendVertices
        // would refuse an array of another length.
        const int normal = geometry.normals.size() == count && count
                               ? addAccessor(geometry.normals.data(), count, TINYGLTF_COMPONENT_TYPE_FLOAT,
                                             TINYGLTF_TYPE_VEC3, 12, TINYGLTF_TARGET_ARRAY_BUFFER)
                               : -1;
        const int uv = geometry.uvs.size() == count && count
                           ? addAccessor(geometry.uvs.data(), count, TINYGLTF_COMPONENT_TYPE_FLOAT,
                                         TINYGLTF_TYPE_VEC2, 8, TINYGLTF_TARGET_ARRAY_BUFFER)
                           : -1;
        const int colour = geometry.prelit.size() == count && count
                               ? addAccessor(geometry.prelit.data(), count, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                                             TINYGLTF_TYPE_VEC4, 4, TINYGLTF_TARGET_ARRAY_BUFFER, true)
                               : -1;
        std::vector<int> materials;
        for (const Material& material : geometry.materials) materials.push_back(addMaterial(material));
        // Every part shares the same vertex accessors and gets its own index accessor. This is
        // what lets readGeometry put the parts back onto a single vertex run.
        for (const Mesh& part : geometry.meshes) {
            tinygltf::Primitive primitive;
            primitive.mode = TINYGLTF_MODE_TRIANGLES;
            primitive.attributes["POSITION"] = position;
            if (normal >= 0) primitive.attributes["NORMAL"] = normal;
            if (uv >= 0) primitive.attributes["TEXCOORD_0"] = uv;
            if (colour >= 0) primitive.attributes["COLOR_0"] = colour;
            primitive.indices = addAccessor(part.indices.data(), part.indices.size(),
                                            TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, 4,
                                            TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
            // A part whose material index is past the geometry's materials is written without a
            // material, and it reads back with a default one.
            primitive.material = part.material < materials.size() ? materials[part.material] : -1;
            mesh.primitives.push_back(primitive);
        }
        model_.meshes.push_back(mesh);
        return static_cast<int>(model_.meshes.size()) - 1;
    }

    int addNode(const std::string& name, const glm::mat4& matrix, const std::map<std::string, int32_t>& integers) {
        tinygltf::Node node;
        node.name = name;
        // An identity matrix is left out, because nodeMatrix reads a node without a matrix or TRS
        // as identity.
        if (matrix != glm::mat4(1.0f)) {
            node.matrix.resize(16);
            for (int i = 0; i < 16; ++i) node.matrix[i] = glm::value_ptr(matrix)[i];
        }
        if (!integers.empty()) {
            tinygltf::Value::Object object;
            // The integers go into the node's extras, where readExtras reads them back.
            for (const auto& [key, value] : integers) object[key] = tinygltf::Value(value);
            node.extras = tinygltf::Value(object);
        }
        model_.nodes.push_back(node);
        return static_cast<int>(model_.nodes.size()) - 1;
    }

    int addLight(const Light& light) {
        tinygltf::Light out;
        out.type = light.kind == LightKind::Directional ? "directional" : "point";
        // The brightest channel becomes the intensity, and the colour is divided by it: (2, 1,
        // 0.5) is written as colour (1, 0.5, 0.25) with intensity 2. The floor of 1e-6 keeps a
        // black light from dividing by zero.
        const float intensity = std::max({light.colour.x, light.colour.y, light.colour.z, 1e-6f});
        out.color = {light.colour.x / intensity, light.colour.y / intensity, light.colour.z / intensity};
        out.intensity = intensity;
        out.range = light.radius;
        model_.lights.push_back(out);
        // The extension is declared once, however many lights are added.
        if (std::find(model_.extensionsUsed.begin(), model_.extensionsUsed.end(), "KHR_lights_punctual") ==
            model_.extensionsUsed.end()) {
            model_.extensionsUsed.push_back("KHR_lights_punctual");
        }
        return static_cast<int>(model_.lights.size()) - 1;
    }

    tinygltf::Model& model() { return model_; }

    bool write(std::vector<uint8_t>* bytes) {
        // A file without data has no buffer and one without nodes no
        // scene: tinygltf refuses an empty buffer and writes an empty scene
        // as null.
        if (model_.buffers[0].data.empty()) model_.buffers.clear();
        if (model_.scenes[0].nodes.empty()) {
            model_.scenes.clear();
            model_.defaultScene = -1;
        }
        // A node with nothing to say would be written as null too: it keeps
        // its identity matrix.
        for (tinygltf::Node& node : model_.nodes) {
            if (node.name.empty() && node.mesh < 0 && node.children.empty() && node.extensions.empty() &&
                !node.extras.IsObject() && node.matrix.empty()) {
                node.matrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            }
        }
        std::ostringstream stream;
        tinygltf::TinyGLTF writer;
        // The two flags ask for no pretty printing and for binary GLB output.
        if (!writer.WriteGltfSceneToStream(&model_, stream, false, true)) return false;
        const std::string_view view = stream.view();
        bytes->assign(view.begin(), view.end());
        return true;
    }

private:
    tinygltf::Model model_;
};

// Writes the frame and its subtree depth-first and returns the frame's node index. Only the first
// atomic on a frame becomes the node's mesh. Each light on the frame is added to the model's
// lights, and the node's extension names the last one added.
int writeFrame(GlbWriter& writer, const Clump& clump, const Frame* frame) {
    const int node = writer.addNode(frame->name, frame->local, frame->integers);
    for (const auto& atomic : clump.atomics()) {
        if (atomic->frame == frame && writer.model().nodes[node].mesh < 0) {
            const int mesh = writer.addMesh(*atomic->geometry);
            writer.model().nodes[node].mesh = mesh;
        }
    }
    for (const auto& light : clump.lights()) {
        if (light->frame == frame) {
            tinygltf::Value::Object object;
            object["light"] = tinygltf::Value(writer.addLight(*light));
            writer.model().nodes[node].extensions["KHR_lights_punctual"] = tinygltf::Value(object);
        }
    }
    for (const Frame* child : frame->children) {
        const int childNode = writeFrame(writer, clump, child);
        // A child's index is known only once its own subtree is written, so it is appended after
        // the recursion returns.
        writer.model().nodes[node].children.push_back(childNode);
    }
    return node;
}

}  // namespace

// Returns nullptr on any failure, with the reason left in error by loadGlb or clumpFromModel.
std::unique_ptr<Clump> readModelMemory(const std::vector<uint8_t>& bytes, FileError* error) {
    tinygltf::Model model;
    if (!loadGlb(bytes, &model, error)) return nullptr;
    return clumpFromModel(model, error);
}

std::unique_ptr<Clump> readModelFile(const std::string& path, FileError* error) {
    std::vector<uint8_t> bytes;
    if (!readWhole(path, &bytes, error)) return nullptr;
    return readModelMemory(bytes, error);
}

bool writeModelMemory(const Clump& clump, std::vector<uint8_t>* bytes) {
    GlbWriter writer;
    const Frame* root = clump.root();
    // A clump without a root frame has nothing to write, so the result is false.
    if (!root) return false;
    // The root frame is the model's own; its children are the scene nodes.
    for (const Frame* child : root->children) {
        writer.model().scenes[0].nodes.push_back(writeFrame(writer, clump, child));
    }
    return writer.write(bytes);
}

bool writeModelFile(const std::string& path, const Clump& clump) {
    std::vector<uint8_t> bytes;
    return writeModelMemory(clump, &bytes) && writeWholeFile(path, bytes);
}

bool readWorldFile(const std::string& path, WorldData* world, FileError* error) {
    std::vector<uint8_t> bytes;
    if (!readWhole(path, &bytes, error)) return false;
    // On failure, " in " and the path are appended to the reason from readWorldMemory.
    if (readWorldMemory(bytes, world, error)) return true;
    if (error) error->text += " in " + path;
    return false;
}

bool readWorldMemory(const std::vector<uint8_t>& bytes, WorldData* world, FileError* error) {
    tinygltf::Model model;
    if (!loadGlb(bytes, &model, error)) return false;
    const int scene = model.defaultScene >= 0 ? model.defaultScene : 0;
    // The world is the first node of the default scene, or of scene 0 when none is set.
    if (static_cast<size_t>(scene) >= model.scenes.size() || model.scenes[scene].nodes.empty()) {
        return fail(error, "no world");
    }
    const int rootIndex = model.scenes[scene].nodes[0];
    if (rootIndex < 0 || static_cast<size_t>(rootIndex) >= model.nodes.size()) return fail(error, "no world node");
    const tinygltf::Node& root = model.nodes[rootIndex];
    // The "world" key marks a world file. Only its presence is checked, not its value.
    if (!root.extras.IsObject() || !root.extras.Has("world")) return fail(error, "not a world file");
    const tinygltf::Value& origin = root.extras.Get("origin");
    // An origin that is not a three-element array leaves world->origin as it was.
    if (origin.IsArray() && origin.ArrayLen() == 3) {
        for (int i = 0; i < 3; ++i) world->origin[i] = static_cast<float>(origin.Get(i).GetNumberAsDouble());
    }
    // The sum is non-finite whenever any part is, so one test covers all three.
    if (!std::isfinite(world->origin.x + world->origin.y + world->origin.z)) return fail(error, "bad world origin");
    const glm::mat4 rootMatrix = nodeMatrix(root);
    Allowance allowance;
    // Sectors are the root's direct children. A child without a mesh, or whose mesh has no
    // triangles, is skipped. All sectors share one allowance.
    for (int child : root.children) {
        if (child < 0 || static_cast<size_t>(child) >= model.nodes.size()) return fail(error, "bad sector");
        const tinygltf::Node& node = model.nodes[child];
        if (node.mesh < 0) continue;
        auto geometry = std::make_unique<Geometry>();
        if (!readGeometry(model, node.mesh, &allowance, geometry.get())) return fail(error, "bad sector geometry");
        if (geometry->meshes.empty()) continue;
        // The root's and the sector's transforms are baked into the vertices, so sectors are held
        // in world coordinates. An identity matrix skips this work.
        const glm::mat4 m = rootMatrix * nodeMatrix(node);
        if (!finite(m)) return fail(error, "bad sector transform");
        if (m != glm::mat4(1.0f)) {
            // Normals go through the inverse transpose of the upper 3×3 so they stay perpendicular
            // under non-uniform scale. They are then renormalised.
            const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(m)));
            for (glm::vec3& p : geometry->positions) p = glm::vec3(m * glm::vec4(p, 1.0f));
            for (glm::vec3& v : geometry->normals) v = glm::normalize(n * v);
            geometry->computeBounds();
        }
        world->sectors.push_back(std::move(geometry));
    }
    return true;
}

bool writeWorldFile(const std::string& path, const WorldData& world) {
    std::vector<uint8_t> bytes;
    return writeWorldMemory(world, &bytes) && writeWholeFile(path, bytes);
}

bool writeWorldMemory(const WorldData& world, std::vector<uint8_t>* bytes) {
    GlbWriter writer;
    // The writer uses an identity root and identity sectors, so reading the file back bakes
    // nothing into the vertices.
    const int root = writer.addNode("world", glm::mat4(1.0f), {});
    tinygltf::Value::Object extras;
    // This is the marker that readWorldMemory looks for. The origin goes beside it as three
    // doubles.
    extras["world"] = tinygltf::Value(1);
    extras["origin"] = tinygltf::Value(tinygltf::Value::Array{tinygltf::Value(static_cast<double>(world.origin.x)),
                                                              tinygltf::Value(static_cast<double>(world.origin.y)),
                                                              tinygltf::Value(static_cast<double>(world.origin.z))});
    writer.model().nodes[root].extras = tinygltf::Value(extras);
    int index = 0;
    for (const auto& sector : world.sectors) {
        // Sectors are named sector0, sector1 and so on.
        const int node = writer.addNode("sector" + std::to_string(index++), glm::mat4(1.0f), {});
        const int mesh = writer.addMesh(*sector);
        writer.model().nodes[node].mesh = mesh;
        writer.model().nodes[root].children.push_back(node);
    }
    writer.model().scenes[0].nodes.push_back(root);
    return writer.write(bytes);
}

bool readAnimationFile(const std::string& path, PathAnimation* animation, FileError* error) {
    std::vector<uint8_t> bytes;
    if (!readWhole(path, &bytes, error)) return false;
    if (readAnimationMemory(bytes, animation, error)) return true;
    if (error) error->text += " in " + path;
    return false;
}

bool readAnimationMemory(const std::vector<uint8_t>& bytes, PathAnimation* animation, FileError* error) {
    tinygltf::Model model;
    if (!loadGlb(bytes, &model, error)) return false;
    // Only the first animation is read.
    if (model.animations.empty()) return fail(error, "no animation");
    const tinygltf::Animation& source = model.animations[0];
    std::vector<float> times;
    std::vector<float> translations;
    std::vector<float> rotations;
    for (const tinygltf::AnimationChannel& channel : source.channels) {
        if (channel.sampler < 0 || static_cast<size_t>(channel.sampler) >= source.samplers.size()) {
            return fail(error, "bad animation sampler");
        }
        const tinygltf::AnimationSampler& sampler = source.samplers[channel.sampler];
        std::vector<float> input;
        if (!readAccessor<float>(model, sampler.input, 1, &input)) return fail(error, "bad key times");
        // Key times come from the translation channel's sampler. A rotation channel's times are
        // used only until a translation channel is seen. A later channel on the same path replaces
        // the earlier one's data.
        if (channel.target_path == "translation") {
            if (!readAccessor<float>(model, sampler.output, 3, &translations)) return fail(error, "bad translations");
            times = input;
        } else if (channel.target_path == "rotation") {
            if (!readAccessor<float>(model, sampler.output, 4, &rotations)) return fail(error, "bad rotations");
            if (times.empty()) times = input;
        }
    }
    const size_t count = times.size();
    // Translations are required, one vec3 per key time. Rotations may be absent; when present,
    // they need one quaternion per key.
    if (count == 0 || translations.size() != count * 3 || (rotations.size() != count * 4 && !rotations.empty())) {
        return fail(error, "animation keys do not match");
    }
    animation->keys.resize(count);
    for (size_t i = 0; i < count; ++i) {
        KeyFrame& key = animation->keys[i];
        key.time = times[i];
        key.translation = glm::vec3(translations[i * 3], translations[i * 3 + 1], translations[i * 3 + 2]);
        // Without rotations, each key keeps its rotation as KeyFrame starts it.
        if (!rotations.empty()) {
            // Stored as x, y, z, w, while glm's constructor takes w first.
            key.rotation = glm::quat(rotations[i * 4 + 3], rotations[i * 4], rotations[i * 4 + 1], rotations[i * 4 + 2]);
        }
    }
    return true;
}

bool writeAnimationFile(const std::string& path, const PathAnimation& animation) {
    std::vector<uint8_t> bytes;
    return writeAnimationMemory(animation, &bytes) && writeWholeFile(path, bytes);
}

// Writes one node named "path" and one animation with a translation channel and a rotation channel
// that share one key-time accessor. Every key's rotation is written. An animation without keys
// gives false.
bool writeAnimationMemory(const PathAnimation& animation, std::vector<uint8_t>* bytes) {
    GlbWriter writer;
    const int node = writer.addNode("path", glm::mat4(1.0f), {});
    writer.model().scenes[0].nodes.push_back(node);
    std::vector<float> times;
    std::vector<float> translations;
    std::vector<float> rotations;
    for (const KeyFrame& key : animation.keys) {
        times.push_back(key.time);
        translations.insert(translations.end(), {key.translation.x, key.translation.y, key.translation.z});
        rotations.insert(rotations.end(), {key.rotation.x, key.rotation.y, key.rotation.z, key.rotation.w});
    }
    if (times.empty()) return false;
    // min and max are the first and last key times.
    const int input = writer.addAccessor(times.data(), times.size(), TINYGLTF_COMPONENT_TYPE_FLOAT,
                                         TINYGLTF_TYPE_SCALAR, 4, 0, false, {times.front()}, {times.back()});
    const int translationOutput = writer.addAccessor(translations.data(), times.size(), TINYGLTF_COMPONENT_TYPE_FLOAT,
                                                     TINYGLTF_TYPE_VEC3, 12, 0);
    const int rotationOutput = writer.addAccessor(rotations.data(), times.size(), TINYGLTF_COMPONENT_TYPE_FLOAT,
                                                  TINYGLTF_TYPE_VEC4, 16, 0);
    tinygltf::Animation out;
    out.name = "path";
    // Makes two sampler and channel pairs, translation first and then rotation, so channel n
    // always uses sampler n.
    for (const auto& [output, target] : {std::pair{translationOutput, "translation"}, {rotationOutput, "rotation"}}) {
        tinygltf::AnimationSampler sampler;
        sampler.input = input;
        sampler.output = output;
        sampler.interpolation = "LINEAR";
        out.samplers.push_back(sampler);
        tinygltf::AnimationChannel channel;
        channel.sampler = static_cast<int>(out.samplers.size()) - 1;
        channel.target_node = node;
        channel.target_path = target;
        out.channels.push_back(channel);
    }
    writer.model().animations.push_back(out);
    return writer.write(bytes);
}

}  // namespace zr::engine
