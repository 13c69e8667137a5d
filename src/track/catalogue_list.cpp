// Reading a catalogue section's entries.
#include "track/catalogue_list.h"

#include "platform/profile.h"

#include <algorithm>

namespace zr {

std::vector<std::string> readCatalogueList(const Profile& blocksIni, const char* section) {
    // The total is capped at kMaxCatalogueEntries; keys run "1" to total, a missing key reads as
    // empty, and a total of zero or less gives no entries.
    const int32_t total = std::min(blocksIni.getInt(section, "total", 0), kMaxCatalogueEntries);
    std::vector<std::string> entries;
    for (int32_t i = 1; i <= total; ++i) entries.push_back(blocksIni.getString(section, std::to_string(i).c_str(), ""));
    return entries;
}

}  // namespace zr
