#pragma once

#include <cstdint>
#include <span>

namespace vorna::pack {

// The CRC-32 of zip and RAR (reflected polynomial 0xEDB88320). Pass the previous result to
// continue over more bytes.
std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t previous = 0);

}  // namespace vorna::pack
