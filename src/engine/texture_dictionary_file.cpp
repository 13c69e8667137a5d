// Texture dictionary files on tinygltf: images carried in buffer views as
// PNG (or BMP), decoded with our own readers.
#include "engine/texture_dictionary.h"

#include "engine/glb_file.h"

#include <tiny_gltf.h>

#include <sstream>

namespace zr::engine {
namespace {

// The most pixels one dictionary may hold in all, as many as one picture
// at the readers' limit and some fifty times a generated level's: a small
// file naming one compressed picture many times over must not make the
// reader ask for gigabytes.
constexpr int64_t kMaxDictionaryPixels = kMaxImagePixels;

// Decodes a picture while the dictionary's pixel allowance (user) lasts.
bool decodeGltfImage(tinygltf::Image* image, const int, std::string* error, std::string*, int, int,
                     const unsigned char* bytes, int size, void* user) {
    int64_t& allowance = *static_cast<int64_t*>(user);
    Image decoded;
    if (allowance <= 0 || size <= 0 ||
        !(decodePng(bytes, static_cast<size_t>(size), &decoded) ||
          decodeBmp(bytes, static_cast<size_t>(size), &decoded))) {
        if (error) *error += "unreadable image '" + image->name + "'";
        return false;
    }
    allowance -= int64_t{decoded.width} * decoded.height;
    if (allowance < 0) {
        if (error) *error += "too many pixels at image '" + image->name + "'";
        return false;
    }
    image->width = decoded.width;
    image->height = decoded.height;
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    image->image = std::move(decoded.rgba);
    return true;
}

}  // namespace

bool readTextureDictionaryFile(const std::string& path, std::vector<NamedImage>* images) {
    std::vector<uint8_t> bytes;
    return readFileBytes(path, &bytes) && readTextureDictionaryMemory(bytes, images);
}

bool readTextureDictionaryMemory(const std::vector<uint8_t>& bytes, std::vector<NamedImage>* images) {
    if (bytes.empty()) return false;
    tinygltf::TinyGLTF loader;
    int64_t allowance = kMaxDictionaryPixels;
    loader.SetImageLoader(&decodeGltfImage, &allowance);
    tinygltf::Model model;
    std::string error;
    if (!loadGlbBytes(&loader, bytes, &model, &error)) return false;
    for (tinygltf::Image& source : model.images) {
        if (source.width <= 0 || source.height <= 0 ||
            source.image.size() != static_cast<size_t>(source.width) * source.height * 4) {
            continue;
        }
        Image image;
        image.width = source.width;
        image.height = source.height;
        image.rgba = std::move(source.image);
        images->emplace_back(source.name, std::move(image));
    }
    return true;
}

bool writeTextureDictionaryFile(const std::string& path, const std::vector<NamedImage>& images) {
    std::vector<uint8_t> bytes;
    return writeTextureDictionaryMemory(images, &bytes) && writeWholeFile(path, bytes);
}

bool writeTextureDictionaryMemory(const std::vector<NamedImage>& images, std::vector<uint8_t>* bytes) {
    tinygltf::Model model;
    model.asset.version = "2.0";
    model.asset.generator = "zephyrail";
    model.buffers.emplace_back();
    std::vector<unsigned char>& data = model.buffers[0].data;
    for (const auto& [name, image] : images) {
        std::vector<uint8_t> png;
        if (!encodePng(image, &png)) return false;
        while (data.size() % 4 != 0) data.push_back(0);
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = data.size();
        view.byteLength = png.size();
        data.insert(data.end(), png.begin(), png.end());
        model.bufferViews.push_back(view);
        tinygltf::Image entry;
        entry.name = name;
        entry.mimeType = "image/png";
        entry.bufferView = static_cast<int>(model.bufferViews.size()) - 1;
        model.images.push_back(entry);
    }
    if (data.empty()) model.buffers.clear();  // tinygltf refuses an empty buffer
    std::ostringstream stream;
    tinygltf::TinyGLTF writer;
    if (!writer.WriteGltfSceneToStream(&model, stream, false, true)) return false;
    const std::string_view written = stream.view();
    bytes->assign(written.begin(), written.end());
    return true;
}

}  // namespace zr::engine
