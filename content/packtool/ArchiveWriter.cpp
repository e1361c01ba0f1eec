/*
 * Builds an archive in memory by appending blocks to a single byte vector. The constructor lays
 * down the marker and main header, and each add() appends a file header followed by the member's
 * data. Every header starts with a two-byte gap that sealHeader fills once the remaining fields
 * are in place. In solid mode the encoder and the first-member flag live on between add() calls,
 * so the order of members shapes the compressed stream.
 */
#include "ArchiveWriter.h"

#include "Rar20Encoder.h"
#include "pack/Crc32.h"

#include <algorithm>
#include <stdexcept>

namespace vorna::packtool {

namespace {

using namespace vorna::pack;

constexpr std::uint8_t hostUnix = 3;
constexpr std::uint32_t regularFileMode = 0100644;
constexpr std::uint16_t dictionary1MiB = 0x80;
constexpr std::uint8_t version20 = 20;
constexpr std::uint8_t methodNormal = 0x33;

// Writes the low 16 bits, least significant byte first: 0x1234 becomes 34 12. Higher bits are
// dropped, so callers must keep sizes in range.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// The header CRC is the low half of the CRC-32 of the header from its type byte on.
void sealHeader(std::vector<std::uint8_t>& archive, std::size_t start)
{
    // Skips the two checksum bytes themselves and runs to the end of the archive, so this must be
    // called after the last header field and before any member data is appended.
    const std::uint32_t crc = crc32(std::span<const std::uint8_t>(archive).subspan(start + 2));
    archive[start] = static_cast<std::uint8_t>(crc);
    archive[start + 1] = static_cast<std::uint8_t>(crc >> 8);
}

// Packs local time into DOS fields, so the result depends on the process's time zone. Seconds are
// kept in steps of two: 10:20:31 stores 10, 20 and 15, which reads back as 10:20:30.
std::uint32_t dosTime(std::time_t time)
{
    std::tm t{};
    localtime_r(&time, &t);
    if (t.tm_year < 80)
        return 1u << 21 | 1u << 16;  // 1980-01-01, the earliest DOS date
    return std::uint32_t(t.tm_sec / 2) | std::uint32_t(t.tm_min) << 5 | std::uint32_t(t.tm_hour) << 11 |
           std::uint32_t(t.tm_mday) << 16 | std::uint32_t(t.tm_mon + 1) << 21 | std::uint32_t(t.tm_year - 80) << 25;
}

}  // namespace

ArchiveWriter::ArchiveWriter(WriterOptions options) : options_(options)
{
    const std::string_view marker = options_.marker == Marker::Pack ? block::packMarker : block::rarMarker;
    archive_.assign(marker.begin(), marker.end());
    // Taken after the marker, so the marker stays outside the header checksum.
    const std::size_t start = archive_.size();
    put16(archive_, 0);
    archive_.push_back(block::mainType);
    put16(archive_, options_.solid ? block::mainSolid : 0);
    put16(archive_, block::mainHeaderSize);
    // These six zero bytes complete a 13-byte header: 2 for the checksum, 1 type, 2 flags, 2 size
    // and 6 zero.
    put16(archive_, 0);
    put32(archive_, 0);
    sealHeader(archive_, start);
}

// Defined here, where Rar20Encoder is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
ArchiveWriter::~ArchiveWriter() = default;

MemberSummary ArchiveWriter::add(const std::string& name, std::span<const std::uint8_t> bytes, std::time_t time)
{
    // The header size field has 16 bits and covers the name too, so with a 32-byte header a name
    // can have at most 65503 bytes.
    if (name.empty() || name.size() > 0xFFFF - block::fileHeaderSize)
        throw std::invalid_argument("member name '" + name + "' is empty or too long");
    if (bytes.size() > 0xFFFFFFFFu)
        throw std::invalid_argument("member '" + name + "' is larger than 4 GiB, which RAR 2.0 cannot hold");

    // Outside solid archives empty members are stored. Inside, a stored member would break the
    // chain of continued members for some readers, and an empty continued member makes others
    // decode a stray symbol; so an empty member restarts the stream with a table set only.
    bool stored = options_.store || (bytes.empty() && !options_.solid);
    bool continuation = false;
    std::vector<std::uint8_t> packed;
    if (!stored) {
        if (bytes.empty()) {
            solidEncoder_ = std::make_unique<Rar20Encoder>(options_.chainDepth, options_.multimedia);
            packed = solidEncoder_->encodeMember(bytes, false);
            // The fresh encoder has already begun a stream, so the next non-empty member continues
            // from it rather than starting another.
            firstCompressed_ = false;
        } else if (options_.solid) {
            if (!solidEncoder_)
                solidEncoder_ = std::make_unique<Rar20Encoder>(options_.chainDepth, options_.multimedia);
            // False only for the first compressed member. For members a, b, c this gives false,
            // true, true, and the encoder must see them in that same order.
            continuation = !firstCompressed_;
            firstCompressed_ = false;
            packed = solidEncoder_->encodeMember(bytes, continuation);
        } else {
            // A temporary encoder per member keeps no history, so each member can be unpacked
            // alone.
            packed = Rar20Encoder(options_.chainDepth, options_.multimedia).encodeMember(bytes, false);
            // A member that does not shrink is worth more stored (only outside solid streams,
            // whose later members need this one's decoder state).
            if (packed.size() >= bytes.size())
                stored = true;
        }
    }
    if (stored)
        packed.assign(bytes.begin(), bytes.end());
    if (packed.size() > 0xFFFFFFFFu)
        throw std::runtime_error("member '" + name + "' packs to more than 4 GiB");

    std::string archiveName = name;
    std::replace(archiveName.begin(), archiveName.end(), '/', '\\');
    const std::size_t start = archive_.size();
    put16(archive_, 0);
    archive_.push_back(block::fileType);
    // The continuation flag must match what the encoder was told, since it tells a reader whether
    // to keep its decoder state from the previous member.
    put16(archive_, block::longBlock | dictionary1MiB | (continuation ? block::fileContinues : 0));
    put16(archive_, static_cast<std::uint32_t>(block::fileHeaderSize + archiveName.size()));
    put32(archive_, static_cast<std::uint32_t>(packed.size()));
    put32(archive_, static_cast<std::uint32_t>(bytes.size()));
    archive_.push_back(hostUnix);
    // Covers the original bytes, not the packed ones, so a reader can check its unpacked result.
    put32(archive_, crc32(bytes));
    put32(archive_, dosTime(time));
    archive_.push_back(version20);
    archive_.push_back(stored ? block::storedMethod : methodNormal);
    put16(archive_, static_cast<std::uint32_t>(archiveName.size()));
    put32(archive_, regularFileMode);
    archive_.insert(archive_.end(), archiveName.begin(), archiveName.end());
    // Sealing comes before the data is appended because the checksum runs to the current end of
    // the archive.
    sealHeader(archive_, start);
    archive_.insert(archive_.end(), packed.begin(), packed.end());
    // Returns the caller's spelling of the name, with '/' intact, rather than the converted one.
    return {name, bytes.size(), packed.size(), stored};
}

}  // namespace vorna::packtool
