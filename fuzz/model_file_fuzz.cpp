// Fuzzes the model reader (".dff": GLB through tinygltf, then our own
// checks). Any input may be refused, but none may crash it; a model it
// accepts must hold only what the game can draw, and written by our writer
// and read again it must be the same model. A broken rule stops the run
// with the rule's name.
//
// Seeds: generated models from data/ (a level's objects and sky, a car, a
// block set piece), each under 64 KiB, and the level's objects with nodes
// given by translation, rotation and scale and an integer, which our writer
// never writes. regression-* are inputs that once broke the reader or the
// round trip (mostly those objects with one number changed), replayed by
// every run.
#include "engine/model_file.h"
#include "model_checks.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

using zr::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    zr::engine::FileError error;
    const auto model = zr::engine::readModelMemory(bytes, &error);
    check(model || !error.text.empty(), "a refusal with a reason");
    if (!model) return 0;
    check(model->root() != nullptr, "a root frame");
    for (const auto& atomic : model->atomics()) zr::fuzz::checkGeometry(*atomic->geometry);

    std::vector<uint8_t> written;
    check(zr::engine::writeModelMemory(*model, &written), "an accepted model can be written");
    const auto again = zr::engine::readModelMemory(written, &error);
    if (!again) std::fprintf(stderr, "model_file_fuzz: the written model is refused: %s\n", error.text.c_str());
    check(again != nullptr, "a written model reads again");
    zr::fuzz::checkSameModel(*model, *again);
    return 0;
}
