// GLB files made from a JSON text and a binary chunk, as the fuzzer's
// inputs are: for tests of what the readers do with files our writers
// would never write.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zr::test {

inline std::vector<uint8_t> glb(std::string json, std::vector<uint8_t> bin = {}) {
    while (json.size() % 4 != 0) json += ' ';
    while (bin.size() % 4 != 0) bin.push_back(0);
    std::vector<uint8_t> out;
    const auto put = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    const auto putText = [&out](const std::string& text) { out.insert(out.end(), text.begin(), text.end()); };
    putText("glTF");
    put(2);
    put(static_cast<uint32_t>(20 + json.size() + (bin.empty() ? 0 : 8 + bin.size())));
    put(static_cast<uint32_t>(json.size()));
    putText("JSON");
    putText(json);
    if (!bin.empty()) {
        put(static_cast<uint32_t>(bin.size()));
        putText(std::string("BIN\0", 4));
        out.insert(out.end(), bin.begin(), bin.end());
    }
    return out;
}

}  // namespace zr::test
