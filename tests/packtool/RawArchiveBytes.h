#pragma once

// A plain RAR archive of stored members with arbitrary names, as a hostile archive could carry.
#include "pack/Crc32.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vorna::packtool::testing {

inline std::vector<std::uint8_t> rawRarArchive(const std::vector<std::pair<std::string, std::string>>& members)
{
    std::vector<std::uint8_t> b{'R', 'a', 'r', '!', 0x1a, 0x07, 0x00, 0, 0, 0x73, 0, 0, 13, 0, 0, 0, 0, 0, 0, 0};
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    // Each header's CRC: the low half of the CRC-32 from its type byte on.
    auto seal = [&](std::size_t start) {
        const std::uint32_t crc = vorna::pack::crc32(std::span<const std::uint8_t>(b).subspan(start + 2));
        b[start] = static_cast<std::uint8_t>(crc);
        b[start + 1] = static_cast<std::uint8_t>(crc >> 8);
    };
    seal(7);
    for (const auto& [name, data] : members) {
        const std::vector<std::uint8_t> bytes(data.begin(), data.end());
        const std::size_t start = b.size();
        put(0, 2);
        b.push_back(0x74);
        put(0x8000, 2);
        put(static_cast<std::uint32_t>(32 + name.size()), 2);
        put(static_cast<std::uint32_t>(data.size()), 4);
        put(static_cast<std::uint32_t>(data.size()), 4);
        b.push_back(3);
        put(vorna::pack::crc32(bytes), 4);
        put(0, 4);
        b.push_back(20);
        b.push_back(0x30);
        put(static_cast<std::uint32_t>(name.size()), 2);
        put(0100644, 4);
        b.insert(b.end(), name.begin(), name.end());
        seal(start);
        b.insert(b.end(), bytes.begin(), bytes.end());
    }
    return b;
}

}  // namespace vorna::packtool::testing
