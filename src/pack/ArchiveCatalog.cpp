/*
 * Lists the members of a RAR archive held in memory and unpacks them one at a time. open() walks
 * the chain of blocks and records the file headers; both unpack() forms and unpackIndependent()
 * end in decode(), which checks a member before unpacking it. The catalog keeps a view of the
 * archive, not a copy, so the bytes must outlive it. In a solid archive members depend on earlier
 * ones, so unpack() tracks its place in the sequence.
 */
#include "pack/ArchiveCatalog.h"

#include <algorithm>

namespace vorna::pack {

// Uses the raw name only when there is no Unicode one; a name such as dir\file comes out as
// dir/file.
std::string CatalogEntry::displayName() const
{
    std::string name = file.unicodeName.empty() ? file.rawName : file.unicodeName;
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

namespace {

// Fills a fixed width from the right, so 5 with two digits gives "05" and digits beyond the width
// are dropped.
std::string hex(unsigned value, int digits)
{
    static const char* const digitsOf = "0123456789abcdef";
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = digitsOf[value & 0xF];
    return text;
}

}  // namespace

std::optional<ArchiveCatalog> ArchiveCatalog::open(std::span<const std::uint8_t> image, std::string& error)
{
    ArchiveCatalog catalog;
    catalog.image_ = image;
    const std::optional<Marker> marker = detectMarker(image);
    if (!marker) {
        error = "not a RAR archive (no RAR or pack marker at the start)";
        return std::nullopt;
    }
    catalog.marker_ = *marker;
    const std::optional<BlockHeader> main = readAnyBlock(image, block::markerSize);
    if (!main || main->type != block::mainType || main->size < block::mainHeaderSize || main->next > image.size()) {
        error = "damaged main header";
        return std::nullopt;
    }
    if (!headerCrcMatches(image, *main)) {
        error = "damaged main header at offset " + std::to_string(block::markerSize) + " (its CRC does not match)";
        return std::nullopt;
    }
    catalog.solid_ = (main->flags & block::mainSolid) != 0;

    std::uint64_t offset = block::markerSize + main->size;
    // Ends at an end block, at the end of the image or after a member that overruns it, so an
    // archive without an end block is accepted.
    while (offset < image.size()) {
        const std::optional<BlockHeader> header = readAnyBlock(image, offset);
        if (!header) {
            error = "damaged block header at offset " + std::to_string(offset);
            return std::nullopt;
        }
        if (header->type == block::endType)
            break;
        if (header->type == block::fileType) {
            std::optional<FileHeader> file = readFileHeader(image, *header);
            if (!file) {
                error = "damaged file header at offset " + std::to_string(offset);
                return std::nullopt;
            }
            if (!headerCrcMatches(image, *header)) {
                // The name is shown as evidence only: nothing of a damaged header is used.
                CatalogEntry damaged{std::move(*file), header->flags};
                error = "damaged file header at offset " + std::to_string(offset) + " (member '" +
                        damaged.displayName() + "'): its CRC does not match";
                return std::nullopt;
            }
            catalog.entries_.push_back({std::move(*file), header->flags});
            // A member whose data runs past the end stays listed; unpacking it says so.
            if (header->next > image.size())
                break;
        } else if (header->next > image.size()) {
            // Unlike an overrunning member, any other block that runs past the end makes the whole
            // open fail.
            error = "block of type 0x" + hex(header->type, 2) + " at offset " + std::to_string(offset) +
                    " runs past the end of the archive (" + std::to_string(header->next - offset) + " bytes, " +
                    std::to_string(image.size() - offset) + " left; truncated file?)";
            return std::nullopt;
        }
        offset = header->next;
    }
    // One member that continues from another is enough to rule out unpacking in free order, even
    // without the archive's solid flag.
    catalog.independent_ = !catalog.solid_ && std::none_of(catalog.entries_.begin(), catalog.entries_.end(),
                                                           [](const CatalogEntry& e) { return e.continuation(); });
    catalog.decoder_ = std::make_unique<ArchiveDecoder>();
    return catalog;
}

bool ArchiveCatalog::unpack(std::size_t index, std::vector<std::uint8_t>& output, std::string& error)
{
    output.clear();
    const FileHeader& file = entries_.at(index).file;
    // The header's unpacked size is only a claim, so the reservation is capped by the packed size:
    // 1000 packed bytes reserve at most 20096. The vector can still grow beyond that.
    output.reserve(std::min<std::size_t>(file.unpackedSize, std::size_t(file.packSize) * 16 + 4096));
    AppendingSink sink(output);
    return unpack(index, sink, error);
}

bool ArchiveCatalog::unpack(std::size_t index, ByteSink& sink, std::string& error)
{
    const CatalogEntry& entry = entries_.at(index);
    if (solid_) {
        // With nextInSequence_ at 2, a request for member 4 first decodes 2 and 3 without a sink,
        // then 4, and leaves the position at 5. A request for member 1 after that starts again
        // from 0.
        if (index < nextInSequence_)
            nextInSequence_ = 0;
        for (; nextInSequence_ < index; ++nextInSequence_) {
            const CatalogEntry& earlier = entries_[nextInSequence_];
            // Directories and stored members never reach the decoder, so passing over them leaves
            // its state as it was.
            if (earlier.directory() || earlier.file.stored())
                continue;
            if (!decode(earlier, *decoder_, nullptr, error)) {
                error = "cannot unpack the solid archive up to this member: '" + earlier.displayName() + "': " + error;
                return false;
            }
        }
        // Moved on before the member itself is decoded, so asking for the same member again, even
        // after a failure, starts over from entry 0.
        nextInSequence_ = index + 1;
    }
    return decode(entry, *decoder_, &sink, error);
}

bool ArchiveCatalog::unpackIndependent(std::size_t index, ArchiveDecoder& decoder, ByteSink& sink,
                                       std::string& error) const
{
    // This path uses the caller's decoder and changes neither decoder_ nor nextInSequence_, so it
    // is open only to archives whose members need no predecessor.
    if (!independent_) {
        error = "the members of a solid archive can only be unpacked in order";
        return false;
    }
    return decode(entries_.at(index), decoder, &sink, error);
}

bool ArchiveCatalog::decode(const CatalogEntry& entry, ArchiveDecoder& decoder, ByteSink* sink,
                            std::string& error) const
{
    // A directory succeeds without writing anything, before any check on its data.
    if (entry.directory())
        return true;
    if (entry.encrypted()) {
        error = "encrypted (password-protected) members are not supported";
        return false;
    }
    if (entry.flags & block::fileSplitBefore) {
        error = "the member begins in a previous volume of a multi-volume archive, which is not here";
        return false;
    }
    if (entry.flags & block::fileSplitAfter) {
        error = "the member goes on in a next volume of a multi-volume archive, which is not here";
        return false;
    }
    const FileHeader& file = entry.file;
    // Must come before subspan, whose behaviour is undefined for a range outside the image. open()
    // deliberately lists such a member, so this is where it is refused.
    if (file.dataOffset + file.packSize > image_.size()) {
        error = "the member's data runs past the end of the archive (truncated file?)";
        return false;
    }
    const auto packed = image_.subspan(static_cast<std::size_t>(file.dataOffset), file.packSize);
    if (file.stored()) {
        if (file.packSize != file.unpackedSize) {
            error = "stored member with packed size " + std::to_string(file.packSize) + " but unpacked size " +
                std::to_string(file.unpackedSize);
            return false;
        }
        // A null sink means the member is decoded only to bring the decoder forward, so stored
        // bytes have nowhere to go.
        if (sink)
            sink->write(packed);
        return true;
    }
    // The version is ten times the printed number: 29 is reported as "2.9". Both 20 and 26 go to
    // the same decoder.
    if (file.version != 20 && file.version != 26) {
        error = "compression method of RAR version " + std::to_string(file.version / 10) + "." +
            std::to_string(file.version % 10) + " is not supported (only 2.0)";
        return false;
    }
    if (decoder.unpackMember(packed, file.unpackedSize, entry.continuation(), sink) !=
        ArchiveDecoder::Status::Complete) {
        error = "the compressed data ended early (corrupt or truncated member)";
        return false;
    }
    return true;
}

}  // namespace vorna::pack
