#include "pack/Crc32.h"

#include <libdeflate.h>

namespace vorna::pack {

// libdeflate's CRC-32 is the same polynomial and folds whole blocks with carry-less multiplies
// where the processor has them.
std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t previous)
{
    return libdeflate_crc32(previous, bytes.data(), bytes.size());
}

}  // namespace vorna::pack
