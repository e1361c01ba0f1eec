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
inline constexpr std::string_view packMarker{"mOb-ZiP", 7};
inline constexpr std::string_view rarMarker{"Rar!\x1a\x07\x00", 7};
inline constexpr std::uint32_t markerSize = 7;
inline constexpr std::uint32_t mainHeaderSize = 13;
inline constexpr std::uint32_t fileHeaderSize = 32;

inline constexpr std::uint8_t mainType = 0x73;
inline constexpr std::uint8_t fileType = 0x74;
inline constexpr std::uint8_t commentType = 0x75;
inline constexpr std::uint8_t subBlockType = 0x77;
inline constexpr std::uint8_t endType = 0x7B;

inline constexpr std::uint16_t mainSolid = 0x08;
inline constexpr std::uint16_t longBlock = 0x8000;  // pack-size bytes of data follow the header
inline constexpr std::uint16_t mainComment = 0x02;  // an archive comment inside the main header
inline constexpr std::uint16_t fileSplitBefore = 0x01;  // the member began in the previous volume
inline constexpr std::uint16_t fileSplitAfter = 0x02;   // the member goes on in the next volume
inline constexpr std::uint16_t fileComment = 0x08;      // a comment inside the file header
inline constexpr std::uint16_t fileContinues = 0x10;
inline constexpr std::uint16_t fileEncrypted = 0x04;
inline constexpr std::uint16_t fileHighSize = 0x100;
inline constexpr std::uint16_t fileUnicodeName = 0x200;
inline constexpr std::uint16_t fileDictionaryMask = 0xE0;  // all bits set: a directory
inline constexpr std::uint8_t storedMethod = 0x30;
}  // namespace block

enum class Marker { Pack, Rar };

// Which marker the image starts with, if any.
std::optional<Marker> detectMarker(std::span<const std::uint8_t> image);

// The fields every block shares, and where the next block starts.
struct BlockHeader {
    std::uint64_t start = 0;
    std::uint8_t type = 0;
    std::uint16_t flags = 0;
    std::uint16_t size = 0;
    std::uint32_t dataSize = 0;  // with block::longBlock, and always the packed size of a file block
    std::uint64_t next = 0;
};

// A file block's packed data always follows its header, flag or not: that is what the decoder
// takes, so the walk must step over exactly those bytes, or a member's data could hide the
// headers after it and be decoded again as theirs.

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

    bool stored() const { return method == block::storedMethod; }
};

// Whether the header's 16-bit CRC (the low half of the CRC-32 from its type byte on) is right.
// For main and file headers that carry an embedded comment it covers only the fixed part (and
// the name), as the archivers of the time wrote it. Other blocks are not checked: old sub-blocks
// were written with CRCs over other ranges.
bool headerCrcMatches(std::span<const std::uint8_t> image, const BlockHeader& header);

// Parses a file block. Nothing when its fixed part or its name does not fit in the header.
// 64-bit sizes (flag 0x100) are refused: no 2.0-era archive needs them.
std::optional<FileHeader> readFileHeader(std::span<const std::uint8_t> image, const BlockHeader& header);

}  // namespace vorna::pack
