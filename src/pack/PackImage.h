#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vorna::pack {

// The archive bytes in memory and the read position of the archive reader.
class PackImage {
public:
    PackImage() = default;
    explicit PackImage(std::vector<std::uint8_t> bytes);

    std::span<const std::uint8_t> bytes() const { return bytes_; }
    std::span<std::uint8_t> mutableBytes() { return bytes_; }
    std::uint32_t size() const { return static_cast<std::uint32_t>(bytes_.size()); }

    std::uint32_t position() const { return position_; }
    void seek(std::uint32_t position) { position_ = position; }

    // Copies count bytes from the read position and advances it. Fails (returns 0, moves
    // nothing) when count is 0 or the bytes run past the end.
    std::uint32_t readBytes(std::uint8_t* destination, std::uint32_t count);

private:
    std::vector<std::uint8_t> bytes_;
    std::uint32_t position_ = 0;
};

}  // namespace vorna::pack
