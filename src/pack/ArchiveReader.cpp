/*
 * Walks the pack's block headers from the front until a member's name matches, then returns that
 * member's bytes. The main header decides the route: in a solid pack the compressed members ahead
 * of the match run through one shared decoder, while otherwise they are passed over by header
 * alone. The first matching name settles the lookup, and a failure on the way gives nothing rather
 * than partial bytes.
 */
#include "pack/ArchiveReader.h"

#include "pack/ArchiveDecoder.h"
#include "pack/BlockHeader.h"

#include <algorithm>
#include <array>
#include <memory>

namespace vorna::pack {

namespace {

unsigned char nameKey(unsigned char c)
{
    if (c == '/' || c == '\\')
        return '_';
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 'a' + 'A');
    return c;
}

bool versionSupported(std::uint8_t version) { return version >= 13 && version <= 20; }

}  // namespace

int ArchiveReader::compareNames(std::string_view first, std::string_view second)
{
    // The index needs no bound: past its end a name reads as 0, so the loop stops at the first
    // difference or when both have ended. "a/b" and "A_B" both fold to "A_B" and give 0.
    for (std::size_t i = 0;; ++i) {
        const unsigned char a = nameKey(i < first.size() ? static_cast<unsigned char>(first[i]) : 0);
        const unsigned char b = nameKey(i < second.size() ? static_cast<unsigned char>(second[i]) : 0);
        if (a != b)
            return a < b ? -1 : 1;
        if (a == 0)
            return 0;
    }
}

std::optional<std::vector<std::uint8_t>> ArchiveReader::extract(std::string_view name)
{
    // Cut to the same length as the member names below, so longer names match on their first 259
    // bytes.
    const std::string_view requested = name.substr(0, std::min(name.size(), maxNameLength));
    const std::span<const std::uint8_t> bytes = image_.bytes();

    image_.seek(0);
    std::array<std::uint8_t, block::markerSize + block::mainHeaderSize> start{};
    if (image_.readBytes(start.data(), static_cast<std::uint32_t>(start.size())) == 0)
        return std::nullopt;
    if (detectMarker(start) != Marker::Pack)
        return std::nullopt;
    const std::uint16_t mainFlags = static_cast<std::uint16_t>(start[10] | start[11] << 8);
    const std::uint16_t mainSize = static_cast<std::uint16_t>(start[12] | start[13] << 8);
    if (mainSize < block::mainHeaderSize)
        return std::nullopt;
    const bool solid = (mainFlags & block::mainSolid) != 0;

    auto decoder = std::make_unique<ArchiveDecoder>();
    std::uint64_t offset = block::markerSize + mainSize;
    for (;;) {
        std::optional<BlockHeader> header = readPackBlock(bytes, offset);
        // Blocks other than files are skipped; a sub-block ends the search.
        while (header && header->type != block::fileType && header->type != block::subBlockType)
            header = readPackBlock(bytes, header->next);
        if (!header || header->type == block::subBlockType)
            return std::nullopt;
        std::optional<FileHeader> file = readFileHeader(bytes, *header);
        if (!file)
            return std::nullopt;
        offset = header->next;

        const std::string_view memberName(file->rawName.data(), std::min(file->rawName.size(), maxNameLength));
        const bool found = compareNames(memberName, requested) == 0;
        // A solid member ahead of the match falls through, so an unsupported or encrypted one
        // there also ends the lookup.
        if (!solid && !found)
            continue;
        if (!versionSupported(file->version) || (header->flags & block::fileEncrypted))
            return std::nullopt;

        // Both clamps keep subspan within the image: with 1000 bytes, an offset of 900 and a
        // packed size of 300, packed holds 100 bytes.
        const std::uint64_t available = bytes.size() - std::min<std::uint64_t>(file->dataOffset, bytes.size());
        const auto packed = bytes.subspan(static_cast<std::size_t>(std::min<std::uint64_t>(file->dataOffset, bytes.size())),
                                          static_cast<std::size_t>(std::min<std::uint64_t>(file->packSize, available)));
        std::vector<std::uint8_t> output;
        if (file->stored()) {
            if (found) {
                const std::uint32_t count = std::min(file->unpackedSize, file->packSize);
                if (count > packed.size())
                    return std::nullopt;
                output.assign(packed.begin(), packed.begin() + count);
            }
        } else {
            // Bounds what a header's claimed size can reserve up front: 100 packed bytes reserve
            // at most 5696. The output may still grow beyond that.
            if (found)
                output.reserve(std::min<std::size_t>(file->unpackedSize, std::size_t(file->packSize) * 16 + 4096));
            const bool continuation = (header->flags & block::fileContinues) != 0;
            // Cut-short data is not checked beforehand here; the decoder reports it through its
            // status.
            const auto status = decoder->unpackMember(packed, file->unpackedSize, continuation, found ? &output : nullptr);
            if (status != ArchiveDecoder::Status::Complete)
                return std::nullopt;
        }
        if (found)
            return output;
    }
}

}  // namespace vorna::pack
