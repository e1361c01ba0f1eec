// Decodes prefixes of every compressed member of the archives named on the command line, built
// with AddressSanitizer: cut streams must end cleanly, inside their buffers.
#include "pack/ArchiveCatalog.h"
#include "pack/ArchiveDecoder.h"

#include <cstdio>
#include <fstream>
#include <iterator>

using namespace vorna::pack;

int main(int argc, char** argv)
{
    std::size_t prefixes = 0;
    for (int a = 1; a < argc; ++a) {
        std::ifstream in(argv[a], std::ios::binary);
        const std::vector<std::uint8_t> image{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::string error;
        auto catalog = ArchiveCatalog::open(image, error);
        if (!catalog) {
            std::fprintf(stderr, "%s: %s\n", argv[a], error.c_str());
            return 1;
        }
        for (const CatalogEntry& e : catalog->entries()) {
            if (e.directory() || e.encrypted() || e.file.stored() || e.continuation() ||
                e.file.dataOffset + e.file.packSize > image.size())
                continue;
            const auto packed = std::span<const std::uint8_t>(image).subspan(e.file.dataOffset, e.file.packSize);
            // Every prefix of small members; about two thousand spread over large ones.
            const std::size_t step = std::max<std::size_t>(1, packed.size() / 2000);
            ArchiveDecoder decoder;
            std::vector<std::uint8_t> out;
            for (std::size_t cut = 0; cut <= packed.size(); cut += (cut + 64 >= packed.size() ? 1 : step)) {
                out.clear();
                decoder.unpackMember(packed.first(cut), e.file.unpackedSize, false, &out);
                if (out.size() > e.file.unpackedSize) {
                    std::fprintf(stderr, "%s: '%s' cut at %zu wrote %zu bytes of %u\n", argv[a], e.displayName().c_str(),
                                 cut, out.size(), e.file.unpackedSize);
                    return 1;
                }
                ++prefixes;
            }
        }
    }
    std::printf("decoded %zu truncated streams\n", prefixes);
    return 0;
}
