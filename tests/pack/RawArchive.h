#pragma once

// Builds archive images block by block, including blocks the tool never writes. Every header
// gets its right CRC; tests that want a damaged one change bytes afterwards.
#include "pack/Crc32.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorna::pack::testing {

class RawArchive {
public:
    explicit RawArchive(std::string_view marker = {"mOb-ZiP", 7}, std::uint16_t mainFlags = 0)
    {
        bytes.assign(marker.begin(), marker.end());
        const std::size_t start = header(0x73, mainFlags, 13);
        put32(0);
        put16(0);
        seal(start);
    }

    // A member of the 32-byte layout; method '0' stores data as it is.
    RawArchive& member(std::string_view name, std::string_view data, std::uint8_t method = 0x30,
                       std::uint16_t flags = 0x8000, std::uint8_t version = 20, std::uint32_t unpacked = ~0u)
    {
        const std::size_t start = header(0x74, flags, static_cast<std::uint16_t>(32 + name.size()));
        put32(static_cast<std::uint32_t>(data.size()));
        put32(unpacked == ~0u ? static_cast<std::uint32_t>(data.size()) : unpacked);
        bytes.push_back(3);
        put32(0);
        put32(0);
        bytes.push_back(version);
        bytes.push_back(method);
        put16(static_cast<std::uint16_t>(name.size()));
        put32(0);
        bytes.insert(bytes.end(), name.begin(), name.end());
        seal(start);
        bytes.insert(bytes.end(), data.begin(), data.end());
        return *this;
    }

    // Any other block, padded to the 32 bytes the pack reader reads, with data after it.
    RawArchive& block(std::uint8_t type, std::string_view data)
    {
        const std::size_t start = header(type, 0x8000, 32);
        put32(static_cast<std::uint32_t>(data.size()));
        bytes.insert(bytes.end(), 21, 0);
        seal(start);
        bytes.insert(bytes.end(), data.begin(), data.end());
        return *this;
    }

    std::vector<std::uint8_t> bytes;

private:
    std::size_t header(std::uint8_t type, std::uint16_t flags, std::uint16_t size)
    {
        const std::size_t start = bytes.size();
        put16(0);
        bytes.push_back(type);
        put16(flags);
        put16(size);
        return start;
    }
    void seal(std::size_t start)
    {
        const std::uint32_t crc = crc32(std::span<const std::uint8_t>(bytes).subspan(start + 2));
        bytes[start] = static_cast<std::uint8_t>(crc);
        bytes[start + 1] = static_cast<std::uint8_t>(crc >> 8);
    }
    void put16(std::uint16_t v)
    {
        bytes.push_back(static_cast<std::uint8_t>(v));
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void put32(std::uint32_t v)
    {
        put16(static_cast<std::uint16_t>(v));
        put16(static_cast<std::uint16_t>(v >> 16));
    }
};

}  // namespace vorna::pack::testing
