// What the GLB readers and writers share: loading from the file's own
// bytes, and writing through the one atomic file replacement.
#include "engine/glb_file.h"

#include "platform/file_system.h"

#include <tiny_gltf.h>
#include <nlohmann/json.hpp>

#include <exception>
#include <optional>
#include <string_view>

namespace zr::engine {
namespace {

bool noFile(const std::string&, void*) {
    return false;
}
std::string samePath(const std::string& path, void*) {
    return path;
}
bool noRead(std::vector<unsigned char>*, std::string*, const std::string&, void*) {
    return false;
}
bool noWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
    return false;
}

using Json = nlohmann::json;

// The member as tinygltf's sizes and indexes are: a whole number of at
// least zero.
std::optional<uint64_t> count(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_unsigned()) return std::nullopt;
    return found->get<uint64_t>();
}

const Json* element(const Json& document, const char* array, std::optional<uint64_t> index) {
    const auto found = document.find(array);
    if (!index || found == document.end() || !found->is_array() || *index >= found->size()) return nullptr;
    const Json& item = (*found)[static_cast<size_t>(*index)];
    return item.is_object() ? &item : nullptr;
}

// tinygltf (2.7.0) hands a picture kept in a buffer view to the image
// loader without checking that the view lies within its buffer, and the
// loader reads past the buffer's end. So before tinygltf reads the file,
// every picture's view is looked up in the JSON and must be found, whole,
// in its buffer; what else is wrong is left to tinygltf.
bool pictureViewsInTheirBuffers(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < 20) return true;
    const size_t length =
        size_t{bytes[12]} | size_t{bytes[13]} << 8 | size_t{bytes[14]} << 16 | size_t{bytes[15]} << 24;
    if (length > bytes.size() - 20) return true;
    const Json document =
        Json::parse(bytes.begin() + 20, bytes.begin() + 20 + static_cast<std::ptrdiff_t>(length), nullptr, false);
    const auto images = document.is_object() ? document.find("images") : document.end();
    if (!document.is_object() || images == document.end() || !images->is_array()) return true;
    for (const Json& image : *images) {
        if (!image.is_object() || !image.contains("bufferView")) continue;
        const Json* view = element(document, "bufferViews", count(image, "bufferView"));
        const Json* buffer = view ? element(document, "buffers", count(*view, "buffer")) : nullptr;
        if (!buffer) return false;
        const uint64_t offset = view->contains("byteOffset") ? count(*view, "byteOffset").value_or(UINT64_MAX) : 0;
        const std::optional<uint64_t> size = count(*view, "byteLength");
        const std::optional<uint64_t> bufferSize = count(*buffer, "byteLength");
        if (!size || !bufferSize || offset > *bufferSize || *size > *bufferSize - offset) return false;
    }
    return true;
}

}  // namespace

bool loadGlbBytes(tinygltf::TinyGLTF* loader, const std::vector<uint8_t>& bytes, tinygltf::Model* model,
                  std::string* message) {
    loader->SetFsCallbacks(tinygltf::FsCallbacks{&noFile, &samePath, &noRead, &noWrite, nullptr});
    if (!pictureViewsInTheirBuffers(bytes)) {
        *message = "a picture's buffer view outside its buffer";
        return false;
    }
    std::string warning;
    try {
        return loader->LoadBinaryFromMemory(model, message, &warning, bytes.data(),
                                            static_cast<unsigned>(bytes.size()));
    } catch (const std::exception& thrown) {
        // A GLB buffer of no bytes beside a BIN chunk, for one.
        *message = thrown.what();
        return false;
    }
}

bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    return fs::replaceFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace zr::engine
