#include "Commands.h"
#include "FileIo.h"
#include "pack/ArchiveCatalog.h"
#include "pack/Crc32.h"
#include "pack/PackScramble.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>

namespace vorna::packtool {

namespace fs = std::filesystem;
using pack::ArchiveCatalog;
using pack::CatalogEntry;

namespace {

struct OpenArchive {
    std::optional<MappedFile> file;
    std::vector<std::uint8_t> unscrambled;
    bool scrambled = false;
    std::optional<ArchiveCatalog> catalog;
};

// Reads a plain archive or a scrambled pack: a file without a marker is tried un-scrambled.
void openArchive(const std::string& path, OpenArchive& archive)
{
    archive.file.emplace(path);
    std::span<const std::uint8_t> bytes = archive.file->bytes();
    if (!pack::detectMarker(bytes)) {
        std::vector<std::uint8_t> plain(bytes.begin(), bytes.end());
        pack::scramble(plain);
        if (pack::detectMarker(plain)) {
            archive.unscrambled = std::move(plain);
            archive.scrambled = true;
            bytes = archive.unscrambled;
        }
    }
    std::string error;
    archive.catalog = ArchiveCatalog::open(bytes, error);
    if (!archive.catalog)
        throw std::runtime_error("'" + path + "': " + error);
}

std::string describe(const OpenArchive& a)
{
    std::string s = a.catalog->marker() == pack::Marker::Pack ? "pack" : "RAR";
    if (a.scrambled)
        s += ", scrambled";
    if (a.catalog->solid())
        s += ", solid";
    return s;
}

const char* methodName(const CatalogEntry& e)
{
    if (e.directory())
        return "dir";
    if (e.encrypted())
        return "encrypted";
    return e.file.stored() ? "stored" : "2.0";
}

// Member names come from the archive: never let one climb out of the destination.
bool safeRelative(const fs::path& p)
{
    if (p.empty() || p.is_absolute() || p.has_root_name())
        return false;
    for (const fs::path& part : p)
        if (part == "..")
            return false;
    return true;
}

// Checks the CRC of a member's bytes as they come and passes them on to a file, if any.
class CheckingSink final : public pack::ByteSink {
public:
    explicit CheckingSink(StagedFile* file) : file_(file) { }
    void write(std::span<const std::uint8_t> bytes) override
    {
        crc_ = pack::crc32(bytes, crc_);
        if (file_ != nullptr)
            file_->write(bytes);
    }
    std::uint32_t crc() const { return crc_; }

private:
    StagedFile* file_;
    std::uint32_t crc_ = 0;
};

// Unpacks entry index into file (or only checks it when file is null); the reason when that
// fails or the bytes do not match their CRC.
std::optional<std::string> unpackVerified(ArchiveCatalog& catalog, std::size_t index, StagedFile* file)
{
    CheckingSink sink(file);
    std::string error;
    if (!catalog.unpack(index, sink, error))
        return error;
    if (sink.crc() != catalog.entries()[index].file.crc)
        return std::string("CRC mismatch");
    return std::nullopt;
}

// Visits the members in archive order; visit returns false for a member that failed. Returns
// the number of failures.
int visitMembers(OpenArchive& a, const std::function<bool(std::size_t, const CatalogEntry&)>& visit)
{
    int failures = 0;
    const auto& entries = a.catalog->entries();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (!visit(i, entries[i]))
            ++failures;
    return failures;
}

std::string requireOne(const std::vector<std::string>& args, const char* command, std::size_t maxArgs)
{
    if (args.empty() || args.size() > maxArgs)
        throw std::runtime_error(std::string(command) + " needs an archive" +
                                 (maxArgs > 1 ? " and optionally a destination folder" : ""));
    return args[0];
}

}  // namespace

int listCommand(const std::vector<std::string>& args)
{
    const std::string path = requireOne(args, "list", 1);
    OpenArchive a;
    openArchive(path, a);
    std::printf("%s (%s)\n%12s %12s  %-9s %-8s  %s\n", path.c_str(), describe(a).c_str(), "size", "packed", "method",
                "crc32", "name");
    for (const CatalogEntry& e : a.catalog->entries())
        std::printf("%12u %12u  %-9s %08x  %s\n", e.file.unpackedSize, e.file.packSize, methodName(e), e.file.crc,
                    e.displayName().c_str());
    return 0;
}

int extractCommand(const std::vector<std::string>& args)
{
    const std::string path = requireOne(args, "extract", 2);
    const fs::path dest = args.size() > 1 ? fs::path(args[1]) : fs::current_path();
    OpenArchive a;
    openArchive(path, a);
    const std::size_t count = a.catalog->entries().size();
    const int failures = visitMembers(a, [&](std::size_t i, const CatalogEntry& e) {
        const fs::path relative = fs::path(e.displayName()).lexically_normal();
        if (!safeRelative(relative)) {
            std::fprintf(stderr, "packtool: '%s': member '%s' has an unsafe path; skipped\n", path.c_str(),
                         e.displayName().c_str());
            return false;
        }
        const fs::path target = dest / relative;
        if (e.directory()) {
            fs::create_directories(target);
            return true;
        }
        fs::create_directories(target.parent_path());
        StagedFile file(target);
        if (const auto problem = unpackVerified(*a.catalog, i, &file)) {
            std::fprintf(stderr, "packtool: '%s': cannot extract '%s': %s\n", path.c_str(), e.displayName().c_str(),
                         problem->c_str());
            return false;
        }
        file.commit();
        std::fprintf(stderr, "packtool: [%zu/%zu] %s\n", i + 1, count, target.c_str());
        return true;
    });
    return failures == 0 ? 0 : 1;
}

int verifyCommand(const std::vector<std::string>& args)
{
    const std::string path = requireOne(args, "verify", 1);
    OpenArchive a;
    openArchive(path, a);
    const int failures = visitMembers(a, [&](std::size_t i, const CatalogEntry& e) {
        if (e.directory())
            return true;
        if (const auto problem = unpackVerified(*a.catalog, i, nullptr)) {
            std::printf("FAILED  %s: %s\n", e.displayName().c_str(), problem->c_str());
            return false;
        }
        std::printf("OK      %s\n", e.displayName().c_str());
        return true;
    });
    std::printf("%s: %s, %zu members, %d failed\n", path.c_str(), describe(a).c_str(), a.catalog->entries().size(),
                failures);
    return failures == 0 ? 0 : 1;
}

}  // namespace vorna::packtool
