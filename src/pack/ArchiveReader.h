#pragma once

#include "pack/PackImage.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vorna::pack {

// Finds one member of the show's pack by name and unpacks it. The pack is a RAR 2.0 archive
// that starts with the show's own marker and whose file headers are exactly 32 bytes plus the
// name. Every lookup starts again at the beginning of the image and allocates its own window,
// so lookups may come in any order.
class ArchiveReader {
public:
    static constexpr std::size_t maxNameLength = 259;

    explicit ArchiveReader(PackImage& image) : image_(image) {}

    // The member's bytes, or nothing when the image is not a pack, the name is not in it, or the
    // member cannot be unpacked (encrypted, unknown version, data cut short, corrupt stream).
    std::optional<std::vector<std::uint8_t>> extract(std::string_view name);

    // 0 when both names mean the same member: ASCII letters match regardless of case and '/',
    // '\\' and '_' match each other. Otherwise -1 or 1 like a byte-wise string comparison.
    // Both names end at their first NUL.
    static int compareNames(std::string_view first, std::string_view second);

private:
    PackImage& image_;
};

}  // namespace vorna::pack
