// For the fuzz targets that read PNG: a copy of the input with every
// chunk's CRC made right, so that what the fuzzer changes inside a chunk
// reaches the reader rather than stopping at libpng's CRC check.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zr::fuzz {

inline std::vector<uint8_t> withChunkCrcs(const uint8_t* data, size_t size) {
    std::vector<uint8_t> out(data, data + size);
    size_t offset = 8;  // after the signature
    while (offset + 12 <= out.size()) {
        const uint8_t* p = out.data() + offset;
        const size_t length = size_t{p[0]} << 24 | size_t{p[1]} << 16 | size_t{p[2]} << 8 | p[3];
        if (length > out.size() - offset - 12) break;
        const uLong crc = crc32(0, out.data() + offset + 4, static_cast<uInt>(length + 4));
        uint8_t* tail = out.data() + offset + 8 + length;
        for (int i = 0; i < 4; ++i) tail[i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
        offset += 12 + length;
    }
    return out;
}

}  // namespace zr::fuzz
