#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vorna::pack {

// Container layout of RAR 1.5-2.x archives as far as the readers need it. All fields are
// little-endian.
namespace block {
inline constexpr std::string_view kPackMarker{"mOb-ZiP", 7};
inline constexpr std::string_view kRarMarker{"Rar!\x1a\x07\x00", 7};
inline constexpr std::uint32_t kMarkerSize = 7;
inline constexpr std::uint32_t kMainHeaderSize = 13;
inline constexpr std::uint32_t kFileHeaderSize = 32;

inline constexpr std::uint8_t kMainType = 0x73;
inline constexpr std::uint8_t kFileType = 0x74;
inline constexpr std::uint8_t kCommentType = 0x75;
inline constexpr std::uint8_t kSubBlockType = 0x77;
inline constexpr std::uint8_t kEndType = 0x7B;

inline constexpr std::uint16_t kMainSolid = 0x08;
inline constexpr std::uint16_t kLongBlock = 0x8000;  // pack-size bytes of data follow the header
inline constexpr std::uint16_t kFileContinues = 0x10;
inline constexpr std::uint16_t kFileEncrypted = 0x04;
inline constexpr std::uint16_t kFileHighSize = 0x100;
inline constexpr std::uint16_t kFileUnicodeName = 0x200;
inline constexpr std::uint16_t kFileDictionaryMask = 0xE0;  // all bits set: a directory
inline constexpr std::uint8_t kStoredMethod = 0x30;
}  // namespace block

enum class Marker { Pack, Rar };

// Which marker the image starts with, if any.
std::optional<Marker> detectMarker(std::span<const std::uint8_t> image);

// The fields every block shares, and where the next block starts.
struct BlockHeader {
    std::uint32_t start = 0;
    std::uint8_t type = 0;
    std::uint16_t flags = 0;
    std::uint16_t size = 0;
    std::uint32_t dataSize = 0;  // only with block::kLongBlock
    std::uint64_t next = 0;
};

// The block at offset, read through the 32-byte file-header layout as the pack reader does.
// Nothing when fewer than 32 bytes remain, the header size is below 7, or the next block would
// not lie beyond this one.
std::optional<BlockHeader> readPackBlock(std::span<const std::uint8_t> image, std::uint64_t offset);

// The same for archives of any origin: only the 7 common bytes (and the data size of long blocks)
// must be present.
std::optional<BlockHeader> readAnyBlock(std::span<const std::uint8_t> image, std::uint64_t offset);

struct FileHeader {
    std::uint32_t packSize = 0;
    std::uint32_t unpackedSize = 0;
    std::uint8_t hostOs = 0;
    std::uint32_t crc = 0;
    std::uint32_t time = 0;
    std::uint8_t version = 0;
    std::uint8_t method = 0;
    std::uint32_t attributes = 0;
    std::string rawName;       // the name bytes as stored (before any NUL of a Unicode name)
    std::string unicodeName;   // UTF-8, only when the header carries a Unicode name
    std::uint64_t dataOffset = 0;

    bool stored() const { return method == block::kStoredMethod; }
};

// Parses a file block. Nothing when its fixed part or its name does not fit in the header.
// 64-bit sizes (flag 0x100) are refused: no 2.0-era archive needs them.
std::optional<FileHeader> readFileHeader(std::span<const std::uint8_t> image, const BlockHeader& header);

}  // namespace vorna::pack
