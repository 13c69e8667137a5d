// What the engine's GLB readers and writers share (models, worlds, path
// animations, texture dictionaries); seen only inside src/engine/.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tinygltf {
class Model;
class TinyGLTF;
}  // namespace tinygltf

namespace zr::engine {

// Loads a GLB file from its bytes alone: no image or buffer it names by
// uri is looked for on disk. False, with the reason, for a file tinygltf
// refuses, for the few malformed ones it throws on, and for a picture whose
// buffer view is not within its buffer, which it would read past the end.
bool loadGlbBytes(tinygltf::TinyGLTF* loader, const std::vector<uint8_t>& bytes, tinygltf::Model* model,
                  std::string* message);

// Writes a file's bytes in one replacement, as every file the game writes.
bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace zr::engine
