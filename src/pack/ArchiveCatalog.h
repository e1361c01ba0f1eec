#pragma once

#include "pack/ArchiveDecoder.h"
#include "pack/BlockHeader.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vorna::pack {

struct CatalogEntry {
    FileHeader file;
    std::uint16_t flags = 0;

    // The name to show and extract to: the Unicode name when present, '\\' turned into '/'.
    std::string displayName() const;
    bool directory() const { return (flags & block::fileDictionaryMask) == block::fileDictionaryMask; }
    bool encrypted() const { return (flags & block::fileEncrypted) != 0; }
    bool continuation() const { return (flags & block::fileContinues) != 0; }
};

// The members of a RAR 1.5-2.x archive of any origin (standard marker or the show's), for tools:
// comments, sub-blocks, recovery records and other blocks are skipped, and members are unpacked
// by index with the same decoder the program uses.
class ArchiveCatalog {
public:
    // The catalog of image (which must outlive it), or nothing with a message in error.
    static std::optional<ArchiveCatalog> open(std::span<const std::uint8_t> image, std::string& error);

    Marker marker() const { return marker_; }
    bool solid() const { return solid_; }
    const std::vector<CatalogEntry>& entries() const { return entries_; }

    // Unpacks entry index into sink. In a solid archive the members before it are decoded first
    // unless they were just unpacked in order. False with a message in error when the member
    // cannot be unpacked; sink may have had part of it by then.
    bool unpack(std::size_t index, ByteSink& sink, std::string& error);
    // The same into output, replacing its content.
    bool unpack(std::size_t index, std::vector<std::uint8_t>& output, std::string& error);
    // Whether every member unpacks on its own: the archive is not solid and no member claims to
    // go on from the one before.
    bool independent() const { return independent_; }
    // Unpacks entry index of an independent archive with the caller's decoder and without
    // touching the catalog, so that threads with a decoder each may unpack members at once.
    // False with a message in error when the archive is not independent.
    bool unpackIndependent(std::size_t index, ArchiveDecoder& decoder, ByteSink& sink, std::string& error) const;

private:
    bool decode(const CatalogEntry& entry, ArchiveDecoder& decoder, ByteSink* sink, std::string& error) const;

    std::span<const std::uint8_t> image_;
    Marker marker_ = Marker::Rar;
    bool solid_ = false;
    bool independent_ = false;
    std::vector<CatalogEntry> entries_;
    std::unique_ptr<ArchiveDecoder> decoder_;
    std::size_t nextInSequence_ = 0;  // solid archives: the decoder holds the state up to here
};

}  // namespace vorna::pack
