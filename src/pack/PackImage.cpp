/*
 * Caps the archive at what 32-bit offsets can address, then serves bounds-checked, all-or-nothing
 * copies from it.
 */
#include "pack/PackImage.h"

#include <cstring>
#include <stdexcept>

namespace vorna::pack {

PackImage::PackImage(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes))
{
    // Offsets inside the archive are 32-bit.
    if (bytes_.size() > 0xFFFFFFFFu)
        throw std::length_error("pack image larger than 4 GiB");
}

std::uint32_t PackImage::readBytes(std::uint8_t* destination, std::uint32_t count)
{
    // Summed in 64 bits, since seek takes any position: 0xFFFFFFFF plus 2 would wrap to 1 and
    // pass.
    if (count == 0 || std::uint64_t(position_) + count > bytes_.size())
        return 0;
    std::memcpy(destination, bytes_.data() + position_, count);
    position_ += count;
    return count;
}

}  // namespace vorna::pack
