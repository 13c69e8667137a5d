// Fuzzes the world reader (".bsp": GLB whose root node holds the sectors).
// Any input may be refused, but none may crash it; a world it accepts must
// hold sectors the game can draw and collide with, and written by our
// writer and read again it must be the same world. A broken rule stops the
// run with the rule's name.
//
// Seeds: real levels' worlds are megabytes, so each seed is cut from one:
// a few sectors of a generated level, or the first triangles of one sector,
// written again through writeWorldMemory with the level's origin; one with
// a sector transform past a float's range; regression-* are inputs that
// once broke the round trip, replayed by every run.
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
    zr::engine::WorldData world;
    const bool read = zr::engine::readWorldMemory(bytes, &world, &error);
    check(read || !error.text.empty(), "a refusal with a reason");
    if (!read) return 0;
    for (const auto& sector : world.sectors) zr::fuzz::checkGeometry(*sector);

    std::vector<uint8_t> written;
    check(zr::engine::writeWorldMemory(world, &written), "an accepted world can be written");
    zr::engine::WorldData again;
    if (!zr::engine::readWorldMemory(written, &again, &error)) {
        std::fprintf(stderr, "world_file_fuzz: the written world is refused: %s\n", error.text.c_str());
        check(false, "a written world reads again");
    }
    check(std::memcmp(&world.origin, &again.origin, sizeof world.origin) == 0, "the origin kept");
    check(world.sectors.size() == again.sectors.size(), "the sectors kept");
    for (size_t i = 0; i < world.sectors.size(); ++i) zr::fuzz::checkSameGeometry(*world.sectors[i], *again.sectors[i]);
    return 0;
}
