/*
 * Parses the marker, block headers and file headers of an archive image held in memory, checking
 * lengths before reading. Each block read yields a record whose next offset lets a caller step to
 * the following block. That record goes back in, with the same image, to the CRC check and the
 * file-header parser, which find the header through its start and size. No state is kept between
 * calls.
 */
#include "pack/BlockHeader.h"

#include "pack/Crc32.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vorna::pack {

namespace {

std::uint16_t read16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

std::uint32_t read32(const std::uint8_t* p)
{
    // Each byte is widened before its shift, since shifting a promoted int by 24 could reach the
    // sign bit.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::optional<BlockHeader> readBlock(std::span<const std::uint8_t> image, std::uint64_t offset, std::uint64_t minimum)
{
    // The offset is tested first so that the subtraction cannot wrap. Callers pass a minimum of at
    // least 7, which covers the fixed reads below.
    if (offset > image.size() || image.size() - offset < minimum)
        return std::nullopt;
    const std::uint8_t* p = image.data() + offset;
    BlockHeader h;
    h.start = offset;
    h.type = p[2];
    h.flags = read16(p + 3);
    h.size = read16(p + 5);
    if (h.size < 7)
        return std::nullopt;
    if ((h.flags & block::longBlock) || h.type == block::fileType) {
        if (image.size() - offset < 11)
            return std::nullopt;
        h.dataSize = read32(p + 7);
    }
    // The sum is 64-bit and may point past the image; reading a block there then returns nothing.
    h.next = offset + h.size + h.dataSize;
    return h;
}

// Three bytes suffice because the name decoder produces no value above 0xFFFF. For example, 0xE9
// becomes 0xC3 0xA9.
void appendUtf8(std::string& out, std::uint32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The compact Unicode name that follows the NUL of a name field: a high byte shared by many
// characters, then two-bit opcodes, four to a flag byte.
std::string decodeUnicodeName(std::string_view plain, const std::uint8_t* enc, std::size_t size)
{
    std::vector<std::uint32_t> name;
    // Bounds the output, since a two-byte run can produce up to 129 characters.
    const std::size_t maxLength = 1024;
    std::size_t pos = 0;
    if (size == 0)
        return {};
    const std::uint32_t high = enc[pos++];
    unsigned flags = 0;
    unsigned flagBits = 0;
    auto plainAt = [&](std::size_t i) -> std::uint32_t { return i < plain.size() ? std::uint8_t(plain[i]) : 0; };
    while (pos < size && name.size() < maxLength) {
        if (flagBits == 0) {
            flags = enc[pos++];
            flagBits = 8;
            if (pos >= size)
                break;
        }
        // The top two bits select the opcode, so flag byte 0x1B means, in order, a plain byte, a
        // byte with the shared high byte, a 16-bit character and a run.
        switch (flags >> 6) {
        case 0:
            name.push_back(enc[pos++]);
            break;
        case 1:
            name.push_back(enc[pos++] + (high << 8));
            break;
        case 2:
            if (pos + 1 >= size)
                return {};
            name.push_back(enc[pos] + (std::uint32_t(enc[pos + 1]) << 8));
            pos += 2;
            break;
        default: {
            // A run copies from the plain name at the same index as the output. Length byte 0x03
            // copies 5 characters; 0x83 also covers 5, but adds the correction byte modulo 256 and
            // the shared high byte.
            std::uint32_t length = enc[pos++];
            if (length & 0x80) {
                if (pos >= size)
                    return {};
                const std::uint8_t correction = enc[pos++];
                for (length = (length & 0x7F) + 2; length > 0 && name.size() < maxLength; --length)
                    name.push_back(((plainAt(name.size()) + correction) & 0xFF) + (high << 8));
            } else {
                for (length += 2; length > 0 && name.size() < maxLength; --length)
                    name.push_back(plainAt(name.size()));
            }
            break;
        }
        }
        // The mask drops the used opcode; without it the old bits would stay above bit 7 and spoil
        // the next selection.
        flags = (flags << 2) & 0xFF;
        flagBits -= 2;
    }
    std::string out;
    for (std::uint32_t c : name)
        appendUtf8(out, c);
    return out;
}

}  // namespace

std::optional<Marker> detectMarker(std::span<const std::uint8_t> image)
{
    if (image.size() < block::markerSize)
        return std::nullopt;
    const std::string_view start(reinterpret_cast<const char*>(image.data()), block::markerSize);
    if (start == block::packMarker)
        return Marker::Pack;
    if (start == block::rarMarker)
        return Marker::Rar;
    return std::nullopt;
}

std::optional<BlockHeader> readPackBlock(std::span<const std::uint8_t> image, std::uint64_t offset)
{
    auto header = readBlock(image, offset, block::fileHeaderSize);
    if (header && header->next <= offset)
        return std::nullopt;
    return header;
}

std::optional<BlockHeader> readAnyBlock(std::span<const std::uint8_t> image, std::uint64_t offset)
{
    return readBlock(image, offset, 7);
}

bool headerCrcMatches(std::span<const std::uint8_t> image, const BlockHeader& header)
{
    std::uint64_t covered = header.size;
    if (header.type == block::mainType && (header.flags & block::mainComment))
        covered = block::mainHeaderSize;
    // The name length is read only once the fixed part is known to lie in the image. A 10-byte
    // name gives 42 covered bytes, of which the CRC takes 40, leaving out its own two.
    if (header.type == block::fileType && (header.flags & block::fileComment) && header.size >= block::fileHeaderSize &&
        header.start + block::fileHeaderSize <= image.size())
        covered = block::fileHeaderSize + read16(image.data() + header.start + 26);
    if (covered < 7 || covered > header.size || header.start + covered > image.size())
        return false;
    const std::uint8_t* p = image.data() + header.start;
    const std::uint32_t crc = crc32(std::span<const std::uint8_t>(p + 2, static_cast<std::size_t>(covered - 2)));
    return (crc & 0xFFFF) == read16(p);
}

std::optional<FileHeader> readFileHeader(std::span<const std::uint8_t> image, const BlockHeader& header)
{
    // With the whole header inside the image, the name only has to be checked against the header
    // size.
    const std::uint64_t end = header.start + header.size;
    if (header.size < block::fileHeaderSize || end > image.size() || (header.flags & block::fileHighSize))
        return std::nullopt;
    const std::uint8_t* p = image.data() + header.start;
    FileHeader f;
    f.packSize = read32(p + 7);
    f.unpackedSize = read32(p + 11);
    f.hostOs = p[15];
    f.crc = read32(p + 16);
    f.time = read32(p + 20);
    f.version = p[24];
    f.method = p[25];
    const std::uint16_t nameSize = read16(p + 26);
    f.attributes = read32(p + 28);
    if (block::fileHeaderSize + nameSize > header.size)
        return std::nullopt;
    const char* name = reinterpret_cast<const char*>(p + block::fileHeaderSize);
    f.rawName.assign(name, nameSize);
    if (header.flags & block::fileUnicodeName) {
        const std::size_t nul = f.rawName.find('\0');
        if (nul != std::string::npos) {
            // Points into the image, so shortening rawName leaves it valid. With 12 name bytes and
            // the NUL at index 5, 6 encoded bytes remain.
            const auto* encoded = reinterpret_cast<const std::uint8_t*>(name) + nul + 1;
            f.rawName.resize(nul);
            f.unicodeName = decodeUnicodeName(f.rawName, encoded, nameSize - nul - 1);
        } else {
            f.unicodeName = f.rawName;  // a Unicode name without NUL is plain UTF-8
        }
    }
    // The packed data starts right after the header; its size is not compared with the image here.
    f.dataOffset = end;
    return f;
}

}  // namespace vorna::pack
