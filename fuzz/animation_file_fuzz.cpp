// Fuzzes the path animation reader (".anm": GLB with one animation of
// LINEAR translation and rotation samplers). Any input may be refused, but
// none may crash it; a path it accepts has key frames, and written by our
// writer and read again it must be the same path. A broken rule stops the
// run with the rule's name.
//
// Seeds: generated path animations of block set pieces from data/ (the
// station, the closing piece, a curve, a loop); regression-* are inputs
// that once broke the reader, replayed by every run.
#include "engine/model_file.h"
#include "model_checks.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

using zr::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    zr::engine::FileError error;
    zr::engine::PathAnimation path;
    const bool read = zr::engine::readAnimationMemory(bytes, &path, &error);
    check(read || !error.text.empty(), "a refusal with a reason");
    if (!read) return 0;
    check(path.count() >= 1, "at least one key frame");

    std::vector<uint8_t> written;
    check(zr::engine::writeAnimationMemory(path, &written), "an accepted path can be written");
    zr::engine::PathAnimation again;
    if (!zr::engine::readAnimationMemory(written, &again, &error)) {
        std::fprintf(stderr, "animation_file_fuzz: the written path is refused: %s\n", error.text.c_str());
        check(false, "a written path reads again");
    }
    check(again.count() == path.count(), "the key frames kept");
    for (size_t i = 0; i < path.count(); ++i) {
        check(std::memcmp(&path.keys[i], &again.keys[i], sizeof path.keys[i]) == 0, "each key frame kept");
    }
    return 0;
}
