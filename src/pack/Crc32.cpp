#include "pack/Crc32.h"

#include <zlib.h>

namespace vorna::pack {

// zlib's CRC-32 is the same polynomial and works on several words at once.
std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t previous)
{
    uLong crc = previous;
    const std::uint8_t* data = bytes.data();
    std::size_t size = bytes.size();
    // zlib takes a 32-bit length per call.
    constexpr std::size_t kMaxPiece = 1u << 30;
    while (size > 0) {
        const std::size_t piece = size < kMaxPiece ? size : kMaxPiece;
        crc = ::crc32(crc, data, static_cast<uInt>(piece));
        data += piece;
        size -= piece;
    }
    return static_cast<std::uint32_t>(crc);
}

}  // namespace vorna::pack
