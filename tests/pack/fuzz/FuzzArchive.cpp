// libFuzzer entry: the input is an archive image for the catalog and the program's reader, and
// a raw packed stream for the decoder.
#include "pack/ArchiveCatalog.h"
#include "pack/ArchiveDecoder.h"
#include "pack/ArchiveReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>

using namespace vorna::pack;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);

    std::string error;
    if (auto catalog = ArchiveCatalog::open(bytes, error)) {
        std::vector<std::uint8_t> out;
        // Members that claim more than 4 MiB only slow the search down: the decoder's bounds do
        // not depend on the size.
        const auto& entries = catalog->entries();
        const std::size_t count = std::min<std::size_t>(entries.size(), 8);
        if (std::any_of(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(count),
                        [](const CatalogEntry& e) { return e.file.unpackedSize > (4u << 20); }))
            return 0;
        for (std::size_t i = 0; i < count; ++i) {
            // A successful unpack yields the declared size, except for a directory, which has no
            // data whatever its header claims.
            const CatalogEntry& entry = entries[i];
            if (catalog->unpack(i, out, error) && !entry.directory() && out.size() != entry.file.unpackedSize)
                __builtin_trap();
        }
        if (catalog->independent() && count > 1) {
            // packtool's way for independent members: two threads, a decoder each, the same
            // catalog; each member must come out as it did alone.
            auto unpackFrom = [&](std::size_t first, std::vector<std::vector<std::uint8_t>>& outputs) {
                ArchiveDecoder decoder;
                std::string threadError;
                for (std::size_t i = first; i < count; i += 2) {
                    AppendingSink sink(outputs[i]);
                    if (!catalog->unpackIndependent(i, decoder, sink, threadError))
                        outputs[i].clear();
                }
            };
            std::vector<std::vector<std::uint8_t>> outputs(count);
            std::thread other(unpackFrom, 1, std::ref(outputs));
            unpackFrom(0, outputs);
            other.join();
            for (std::size_t i = 0; i < count; ++i) {
                std::vector<std::uint8_t> alone;
                if (catalog->unpack(i, alone, error) && !entries[i].directory() && outputs[i] != alone)
                    __builtin_trap();
            }
        }
        PackImage image(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        ArchiveReader reader(image);
        for (std::size_t i = 0; i < count; ++i)
            reader.extract(catalog->entries()[i].file.rawName);
    }

    if (size >= 4) {
        // First three bytes: the unpacked size (up to 4 MiB, enough to wrap the decoder's ring);
        // the rest is the packed stream, decoded twice, the second time as a continuation of the
        // first.
        const std::uint32_t unpacked =
            (std::uint32_t(data[0]) | std::uint32_t(data[1]) << 8 | std::uint32_t(data[2]) << 16) & 0x3FFFFF;
        ArchiveDecoder decoder;
        std::vector<std::uint8_t> out;
        for (bool continuation : {false, true}) {
            out.clear();
            if (decoder.unpackMember(bytes.subspan(3), unpacked, continuation, &out) ==
                    ArchiveDecoder::Status::Complete &&
                out.size() != unpacked)
                __builtin_trap();
        }
    }
    return 0;
}
