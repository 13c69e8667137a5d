// The piece list of a block set's blocks.ini: the sections "Blocks" and
// "Features", each with its "total" and the entries "1" .. total, each a
// piece's model path under the set's folder without ".dff".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zr {

class Profile;

// The most entries a section gives, far above the generated sets' sixty
// or so pieces: each entry is a lookup through the file and a model to
// load, so a broken "total" must not ask for billions of them.
constexpr int32_t kMaxCatalogueEntries = 1000;

// A section's entries in order, at most kMaxCatalogueEntries (a larger
// total is held to it); a missing entry is an empty name.
std::vector<std::string> readCatalogueList(const Profile& blocksIni, const char* section);

}  // namespace zr
