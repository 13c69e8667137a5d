// What the GLB readers and writers share: loading from the file's own
// bytes, and writing through the one atomic file replacement.
#include "engine/glb_file.h"

#include "platform/file_system.h"

#include <tiny_gltf.h>

#include <exception>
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

}  // namespace

bool loadGlbBytes(tinygltf::TinyGLTF* loader, const std::vector<uint8_t>& bytes, tinygltf::Model* model,
                  std::string* message) {
    loader->SetFsCallbacks(tinygltf::FsCallbacks{&noFile, &samePath, &noRead, &noWrite, nullptr});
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
