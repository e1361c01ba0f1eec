#pragma once

#include "pack/BlockHeader.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vorna::packtool {

class Rar20Encoder;

struct WriterOptions {
    pack::Marker marker = pack::Marker::Rar;
    bool solid = false;
    bool store = false;      // every member stored, nothing compressed
    bool multimedia = true;    // blocks may use multimedia (audio) mode
    unsigned chainDepth = 48;  // match search effort
};

struct MemberSummary {
    std::string name;
    std::size_t size = 0;
    std::size_t packed = 0;
    bool stored = false;
};

// Writes a RAR 2.0 archive: marker, main header, then one file header of exactly 32 bytes plus
// the name per member, followed by its data. Checksums are real, so any RAR reader accepts it.
class ArchiveWriter {
public:
    explicit ArchiveWriter(WriterOptions options);
    ~ArchiveWriter();

    // name: the member name ('/' is written as the archive's '\\'); time: modification time.
    MemberSummary add(const std::string& name, std::span<const std::uint8_t> bytes, std::time_t time);

    const std::vector<std::uint8_t>& bytes() const { return archive_; }

private:
    WriterOptions options_;
    std::vector<std::uint8_t> archive_;
    std::unique_ptr<Rar20Encoder> solidEncoder_;
    bool firstCompressed_ = true;
};

}  // namespace vorna::packtool
